#!/usr/bin/env python3
"""Integrates the solar system from a DE405 state, fits the starting state to the DE405
records of 1960-2060, and writes the long integration used as the reference of the
planetary series.

usage (from the repository root, Debian's python3 with numpy and python3-casacore):
  nice -n 19 /usr/bin/python3 tools/de405/integrate.py --work /tmp/kestu-de405 [--iterations 3]

Steps:
  1. builds nbody.cpp (g++ with the program's arithmetic flags, CXX_FLAGS) into the
     work directory;
  2. takes the barycentric states of the Sun, the planets, the Earth-Moon barycentre
     and Pluto from the records at EPOCH, the three asteroids from their elements;
  3. Gauss-Newton: integrates over the records' span (step FIT_STEP) and fits the
     60 barycentric coordinates of the Sun and the nine bodies to the records every
     8 days (finite-difference partials);
  4. integrates the fitted state to -3000 and +3000 (step STEP) and writes
     heliocentric positions (the Sun's barycentric) on fixed grids:
     WORK/long.NAME.npy with WORK/long.json (first date, spacing).
Every figure the README quotes is printed.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
from tools.de405 import de405

EPOCH = 2451545.0
FIT_STEP = 0.5
STEP = 0.25
SAMPLE = 8.0  # days between fitted epochs
PLANETS = ['mercury', 'venus', 'emb', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune', 'pluto']
GM_KEYS = {'sun': 'GMS', 'mercury': 'GM1', 'venus': 'GM2', 'emb': 'GMB', 'mars': 'GM4',
           'jupiter': 'GM5', 'saturn': 'GM6', 'uranus': 'GM7', 'neptune': 'GM8', 'pluto': 'GM9',
           'ceres': 'MA0001', 'pallas': 'MA0002', 'vesta': 'MA0004'}
FITTED = ['sun'] + PLANETS
# Osculating heliocentric elements near J2000 on the ecliptic and equinox J2000
# (a au, e, i, node, perihelion argument, mean anomaly at EPOCH; degrees), rounded
# published values. The asteroids pull the planets by a few thousandths of an arcsecond
# over the records' century; their starting states are not fitted.
ASTEROIDS = {
    'ceres': (2.7670, 0.0789, 10.583, 80.49, 73.92, 6.1),
    'pallas': (2.7730, 0.2300, 34.84, 173.15, 310.26, 353.0),
    'vesta': (2.3616, 0.0900, 7.134, 103.95, 149.59, 341.9),
}
OBLIQUITY = 84381.406 / 206264.80624709636
ECLIPTIC = np.array([[1.0, 0.0, 0.0], [0.0, math.cos(OBLIQUITY), math.sin(OBLIQUITY)],
                     [0.0, -math.sin(OBLIQUITY), math.cos(OBLIQUITY)]])
# The Moon's mean node on the ecliptic and equinox J2000 (degrees, T in Julian centuries
# from J2000): the mean node of date less the general precession in longitude.
LUNAR_NODE = (125.0445479, -1934.1362891 - 1.3969713, 0.0020754 - 0.0003086)
LUNAR_INCLINATION = 5.145396
# The Sun's pole (IAU rotation elements: right ascension 286.13, declination 63.87 degrees).
SUN_POLE = (286.13, 63.87)
# Output grids of the long integration: every so many steps of STEP.
LONG_EVERY = {'sun': 8, 'mercury': 4, 'venus': 8, 'emb': 8, 'mars': 16, 'jupiter': 32,
              'saturn': 64, 'uranus': 64, 'neptune': 64, 'pluto': 64}
YEAR = 365.25
SPAN = (625307.5 - 400.0, 2817152.5 + 400.0)  # -3000 Jan 1 .. 3001 Jan 1, with margins


# The program's own arithmetic flags (CMakeLists.txt): every multiply and add rounded on
# its own (no fused multiply-adds, which some targets and -march settings would otherwise
# use), no fast math, the optimisation of its RelWithDebInfo build, and its warnings.
CXX_FLAGS = ['-O2', '-std=c++20', '-ffp-contract=off', '-Wall', '-Wextra', '-Wshadow']


def build(work):
    exe = os.path.join(work, 'nbody')
    src = os.path.join(HERE, 'nbody.cpp')
    # the flags the executable was built with, so that a change of them rebuilds it
    stamp = exe + '.flags'
    flags = ' '.join(CXX_FLAGS)
    built = open(stamp).read() if os.path.exists(stamp) else None
    if not os.path.exists(exe) or os.path.getmtime(exe) < os.path.getmtime(src) or built != flags:
        subprocess.run(['g++'] + CXX_FLAGS + ['-o', exe, src], check=True)
        with open(stamp, 'w') as fh:
            fh.write(flags)
    return exe


def elements_state(gms, el):
    a, e, i, node, peri, M = el
    i, node, peri, M = (math.radians(x) for x in (i, node, peri, M))
    E = M
    for _ in range(50):
        E = E - (E - e * math.sin(E) - M) / (1 - e * math.cos(E))
    n = math.sqrt(gms / a ** 3)
    xp = a * (math.cos(E) - e)
    yp = a * math.sqrt(1 - e * e) * math.sin(E)
    edot = n / (1 - e * math.cos(E))
    vxp = -a * math.sin(E) * edot
    vyp = a * math.sqrt(1 - e * e) * math.cos(E) * edot

    def rot(x, y):
        cw, sw, cn, sn, ci, si = math.cos(peri), math.sin(peri), math.cos(node), math.sin(node), math.cos(i), math.sin(i)
        x1, y1 = cw * x - sw * y, sw * x + cw * y
        X = cn * x1 - sn * ci * y1
        Y = sn * x1 + cn * ci * y1
        Z = si * y1
        ce, se = math.cos(OBLIQUITY), math.sin(OBLIQUITY)
        return np.array([X, ce * Y - se * Z, se * Y + ce * Z])
    return rot(xp, yp), rot(vxp, vyp)


def tide_tensor(eph):
    """Mean second moment of the Earth-Moon vector over the records (au^2), on the axes
    radial, transverse and normal to the barycentre's heliocentric orbit."""
    jd = np.arange(eph.first + 0.5, eph.last - 0.5, 0.0913)
    rho = eph.position('moon', jd)
    ps, vs = eph.state('sun', jd)
    pb, vb = eph.state('emb', jd)
    s, v = pb - ps, vb - vs
    u = s / np.linalg.norm(s, axis=1)[:, None]
    n = np.cross(s, v)
    n /= np.linalg.norm(n, axis=1)[:, None]
    t = np.cross(n, u)
    local = np.stack([(rho * u).sum(1), (rho * t).sum(1), (rho * n).sum(1)], axis=1)
    # The part that follows the Moon's node: a circular orbit of the mean rho^2 inclined
    # LUNAR_INCLINATION to the barycentre's orbit. The rest, chiefly the lunar orbit's
    # elongation by the Sun's tide (the variation), grows as the Sun's tide, as 1 / r^3:
    # it is kept as its mean times r^3 (au).
    rho2 = float((rho * rho).sum(1).mean())
    T = (jd - EPOCH) / 36525.0
    se = s @ ECLIPTIC.T
    phi = np.radians(LUNAR_NODE[0] + T * (LUNAR_NODE[1] + T * LUNAR_NODE[2])) - np.arctan2(se[:, 1], se[:, 0])
    inc = math.radians(LUNAR_INCLINATION)
    p = np.stack([math.sin(inc) * np.sin(phi), -math.sin(inc) * np.cos(phi),
                  math.cos(inc) * np.ones_like(phi)], axis=1)
    circ = 0.5 * rho2 * (np.eye(3)[None] - p[:, :, None] * p[:, None, :])
    r3 = np.linalg.norm(s, axis=1) ** 3
    rest = ((local[:, :, None] * local[:, None, :] - circ) * r3[:, None, None]).mean(0)
    # The lunar orbit's shape relative to the Sun is symmetric about the Sun-Earth line (the
    # motion reflected in that line and run backwards is a motion too), so its mean moment
    # has no transverse-radial or transverse-normal part. The century of records leaves
    # one of 1e-11 au^2 (2e-4 of the diagonal): a steady pull along the orbit that would
    # take the barycentre's longitude away quadratically, 0.04" T^2 (T in centuries).
    for a, b in ((0, 1), (1, 2)):
        rest[a, b] = rest[b, a] = 0.0
    return rho2, rest


class Model:
    def __init__(self, eph, work):
        self.eph = eph
        self.work = work
        self.exe = build(work)
        k = eph.constants
        self.gm = {b: float(k[GM_KEYS[b]]) for b in GM_KEYS}
        self.c = float(k['CLIGHT']) * 86400.0 / eph.au
        self.j2 = float(k['J2SUN'])
        self.rsun = float(k['ASUN']) / eph.au
        a, d = (math.radians(x) for x in SUN_POLE)
        self.pole = (math.cos(d) * math.cos(a), math.cos(d) * math.sin(a), math.sin(d))
        emrat = float(k['EMRAT'])
        self.tide_q = emrat / (1 + emrat) ** 2 * float(os.environ.get('KESTU_TIDE_SCALE', '1'))
        self.j2 *= float(os.environ.get('KESTU_J2_SCALE', '1'))
        self.tide = tide_tensor(eph)

    def header(self, epoch):
        lines = ['c %.17g' % self.c,
                 'sunj2 %.17g %.17g %.17g %.17g %.17g' % ((self.j2, self.rsun) + self.pole),
                 'epoch %.10f' % epoch]
        rho2, q = self.tide
        tide = 'tide emb %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g' % (
            (self.tide_q, rho2, math.radians(LUNAR_INCLINATION), EPOCH) + LUNAR_NODE + (OBLIQUITY,)
            + (q[0, 0], q[0, 1], q[0, 2], q[1, 1], q[1, 2], q[2, 2]))
        return lines, tide

    def write_input(self, path, epoch, state, particles=()):
        """state: dict body -> (6,) barycentric; asteroids missing from it are added from
        their elements;
        particles: (name, state) of test particles."""
        lines, tide = self.header(epoch)
        sun = state['sun']
        for b in FITTED + list(ASTEROIDS):
            if b in ASTEROIDS and b not in state:
                p, v = elements_state(self.gm['sun'], ASTEROIDS[b])
                s = np.concatenate([p + sun[:3], v + sun[3:]])
            else:
                s = state[b]
            lines.append('body %s %.17g %s' % (b, self.gm[b], ' '.join('%.21g' % x for x in s)))
        for name, st in particles:
            lines.append('body %s 0 %s' % (name, ' '.join('%.21g' % x for x in st)))
        lines.append(tide)
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')

    def run(self, tag, epoch, state, end, step, every, particles=()):
        inp = os.path.join(self.work, tag + '.in')
        self.write_input(inp, epoch, state, particles)
        prefix = os.path.join(self.work, tag)
        args = [self.exe, inp, '%.10f' % end, '%.17g' % step, prefix] + ['%s:%d' % kv for kv in every.items()]
        out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
        res = {b: np.fromfile('%s.%s.bin' % (prefix, b)).reshape(-1, 3) for b in every}
        final = {}
        for line in out.splitlines():
            w = line.split()
            if w[0] == 'body':
                final[w[1]] = np.array([float(x) for x in w[3:9]])
        energy = np.loadtxt(prefix + '.energy.txt', ndmin=2)
        return res, final, energy

    def sampled(self, state, step, particles=()):
        """Heliocentric planets and barycentric Sun every SAMPLE days over the records."""
        every = int(round(SAMPLE / step))
        lo = EPOCH - SAMPLE * math.floor((EPOCH - self.eph.first) / SAMPLE)
        hi = EPOCH + SAMPLE * math.floor((self.eph.last - EPOCH) / SAMPLE)
        names = FITTED + [p[0] for p in particles]
        back, _, eb = self.run('fitb', EPOCH, state, lo, -step, {b: every for b in names}, particles)
        fwd, _, ef = self.run('fitf', EPOCH, state, hi, step, {b: every for b in names}, particles)
        jd = np.concatenate([EPOCH - SAMPLE * np.arange(len(back['sun']))[::-1],
                             EPOCH + SAMPLE * np.arange(1, len(fwd['sun']))])
        pos = {b: np.concatenate([back[b][::-1], fwd[b][1:]]) for b in names}
        self.energy = max(np.abs(eb[:, 1]).max(), np.abs(ef[:, 1]).max())
        return jd, pos


def reference(eph, jd):
    sun = eph.position('sun', jd)
    ref = {'sun': sun}
    for b in PLANETS:
        ref[b] = eph.position(b, jd) - sun
    return ref


def residual_vector(pos, ref):
    """Residuals weighted as angles seen from the Sun (the Sun's own over 1 au)."""
    parts = []
    for b in FITTED:
        d = pos[b] - ref[b]
        w = 1.0 if b == 'sun' else 1.0 / np.linalg.norm(ref[b], axis=1)[:, None]
        parts.append((d * w).ravel())
    return np.concatenate(parts)


def report_residuals(eph, jd, pos, ref, label):
    earth = ref['emb'] - eph.position('moon', jd) / (1 + eph.emrat)
    rows = []
    for b in FITTED:
        d = np.linalg.norm(pos[b] - ref[b], axis=1)
        if b == 'sun':
            rows.append('%-8s barycentric %.3e au' % (b, d.max()))
            continue
        helio = d / np.linalg.norm(ref[b], axis=1) * 206264.806
        rows.append('%-8s heliocentric %.4f"' % (b, helio.max()))
        if b != 'emb':
            geo_want = ref[b] - earth
            geo_got = pos[b] - (pos['emb'] - eph.position('moon', jd) / (1 + eph.emrat))
            g = np.linalg.norm(geo_got - geo_want, axis=1) / np.linalg.norm(geo_want, axis=1) * 206264.806
            rows[-1] += '  geocentric %.4f"' % g.max()
    print('%s: largest differences from the DE405 records, %d epochs 1960-2060' % (label, len(jd)))
    for r in rows:
        print('  ' + r)
    sys.stdout.flush()


def fit(model, eph, iterations, step):
    state = {}
    for b in FITTED:
        p, v = eph.state(b, EPOCH)
        state[b] = np.concatenate([p[0], v[0]])
    for it in range(iterations):
        # Partials of each body's heliocentric path from six test particles started
        # beside it (its pull on the others is left out of them: a second-order
        # effect on a correction of a few kilometres); the Sun's barycentric path from a
        # Galilean shift of the whole system.
        t0 = time.time()
        particles = []
        steps = [1e-7] * 3 + [1e-9] * 3
        for b in PLANETS:
            for k in range(6):
                st = state[b].copy()
                st[k] += steps[k]
                particles.append(('%s~%d' % (b, k), st))
        jd, pos = model.sampled(state, step, particles)
        ref = reference(eph, jd)
        r0 = residual_vector(pos, ref)
        report_residuals(eph, jd, pos, ref, 'iteration %d' % it)
        nb = len(jd) * 3
        cols = []
        for k in range(6):
            col = np.zeros_like(r0)
            unit = np.zeros((len(jd), 3))
            unit[:, k % 3] = 1.0 if k < 3 else (jd - EPOCH)
            col[:nb] = unit.ravel()
            cols.append(col)
        for bi, b in enumerate(PLANETS):
            w = 1.0 / np.linalg.norm(ref[b], axis=1)[:, None]
            for k in range(6):
                col = np.zeros_like(r0)
                col[(bi + 1) * nb:(bi + 2) * nb] = ((pos['%s~%d' % (b, k)] - pos[b]) * w).ravel() / steps[k]
                cols.append(col)
        A = np.column_stack(cols)
        scale = np.linalg.norm(A, axis=0)
        dx, *_ = np.linalg.lstsq(A / scale, -r0, rcond=None)
        dx /= scale
        shift = dx[:6]
        state['sun'] = state['sun'] + shift
        for bi, b in enumerate(PLANETS):
            state[b] = state[b] + shift + dx[6 + 6 * bi:12 + 6 * bi]
        print('  rms %.3e -> predicted %.3e, %.0f s' % (
            np.sqrt(np.mean(r0 ** 2)), np.sqrt(np.mean((r0 + A @ dx) ** 2)), time.time() - t0))
    jd, pos = model.sampled(state, step)
    ref = reference(eph, jd)
    report_residuals(eph, jd, pos, ref, 'fitted')
    return state


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--work', default='/tmp/kestu-de405')
    ap.add_argument('--iterations', type=int, default=3)
    ap.add_argument('--fit-only', action='store_true')
    ap.add_argument('--checks', action='store_true', help='also step doubling and forward-back runs')
    ap.add_argument('--return-trip', action='store_true', help='the forward-back run alone')
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    eph = de405.DE405()
    model = Model(eph, args.work)
    state_file = os.path.join(args.work, 'state.json')
    if os.path.exists(state_file):
        with open(state_file) as f:
            state = {k: np.array(v) for k, v in json.load(f).items()}
        print('fitted state read from', state_file)
    else:
        state = fit(model, eph, args.iterations, FIT_STEP)
        with open(state_file, 'w') as f:
            json.dump({k: list(map(float, v)) for k, v in state.items()}, f)
    if args.fit_only:
        return
    long_run(model, eph, state, args.work, 'return' if args.return_trip else args.checks)


def long_run(model, eph, state, work, checks):
    """Integrates the fitted state to both ends of SPAN and stores the grids; with checks,
    also with twice the step, and back from the +3000 end to the epoch."""
    def run(step, tag):
        parts = {}
        finals = {}
        energy = []
        for end, sign in ((SPAN[0], -1), (SPAN[1], 1)):
            every = {b: int(round(LONG_EVERY[b] * STEP / step)) for b in FITTED}
            t0 = time.time()
            res, final, en = model.run('%s%+d' % (tag, sign), EPOCH, state, end, sign * step, every)
            print('%s: integrated %.0f days in %.0f s, energy change at most %.2e (relative)' % (
                tag, abs(end - EPOCH), time.time() - t0, np.abs(en[:, 1]).max()))
            parts[sign] = res
            finals[sign] = final
            energy.append(en)
        grids, nback = {}, {}
        for b in FITTED:
            back, fwd = parts[-1][b], parts[1][b]
            grids[b] = np.concatenate([back[::-1], fwd[1:]])
            nback[b] = len(back) - 1
        return grids, nback, finals

    meta_file = os.path.join(work, 'long.json')
    if os.path.exists(meta_file):
        # Kept from an earlier run with the same fitted state.
        print('long integration read from', work)
        with open(meta_file) as f:
            meta = json.load(f)
        grids = {b: np.load(os.path.join(work, 'long.%s.npy' % b)) for b in FITTED}
        nback = {b: int(round((EPOCH - meta['first'][b]) / (STEP * LONG_EVERY[b]))) for b in FITTED}
        finals = None
    else:
        grids, nback, finals = run(STEP, 'long')
        meta = {'epoch': EPOCH, 'step': STEP, 'every': LONG_EVERY, 'first': {}}
        for b in FITTED:
            meta['first'][b] = EPOCH - STEP * LONG_EVERY[b] * nback[b]
            np.save(os.path.join(work, 'long.%s.npy' % b), grids[b])
        with open(meta_file, 'w') as f:
            json.dump(meta, f)
    if not checks:
        return
    # Step doubled.
    half, hback, _ = run(2 * STEP, 'double') if checks != 'return' else ({}, {}, None)
    for b in FITTED:
        if b == 'sun' or b not in half:
            continue
        lo = min(hback[b], nback[b])
        hi = min(len(half[b]) - hback[b], len(grids[b]) - nback[b])
        a = half[b][hback[b] - lo:hback[b] + hi]
        c = grids[b][nback[b] - lo:nback[b] + hi]
        d = np.linalg.norm(a - c, axis=1) / np.linalg.norm(c, axis=1) * 206264.806
        print('step %.2f against %.2f: %-8s largest difference %.2e"' % (2 * STEP, STEP, b, d.max()))
    # Forward then back: the +3000 end state integrated back to the epoch.
    if finals is None:
        _, final, _ = model.run('out', EPOCH, state, SPAN[1], STEP, {'sun': 1000000})
    else:
        final = finals[1]
    end_state = dict(final)  # the asteroids' integrated states too
    t_end = EPOCH + round((SPAN[1] - EPOCH) / STEP) * STEP
    _, back, _ = model.run('return', t_end, end_state, EPOCH, -STEP, {'sun': 1000000})
    for b in FITTED:
        d = np.abs(back[b][:3] - state[b][:3]).max()
        print('forward and back: %-8s position returns within %.2e au' % (b, d))


class LongIntegration:
    """The stored grids, interpolated (Lagrange, 12 points)."""
    def __init__(self, work):
        with open(os.path.join(work, 'long.json')) as f:
            self.meta = json.load(f)
        self.grids = {b: np.load(os.path.join(work, 'long.%s.npy' % b), mmap_mode='r') for b in self.meta['first']}

    def position(self, body, jd, points=12):
        """Heliocentric position (the Sun: barycentric), au, ICRF-aligned axes."""
        jd = np.atleast_1d(np.asarray(jd, dtype=float))
        g = self.grids[body]
        h = self.meta['step'] * self.meta['every'][body]
        x = (jd - self.meta['first'][body]) / h
        i0 = np.floor(x).astype(int) - points // 2 + 1
        if np.any(i0 < 0) or np.any(i0 + points > len(g)):
            raise ValueError('date outside the integration')
        u = x - i0
        out = np.zeros((len(jd), 3))
        for k in range(points):
            w = np.ones(len(jd))
            for j in range(points):
                if j != k:
                    w *= (u - j) / (k - j)
            out += w[:, None] * g[i0 + k]
        return out


if __name__ == '__main__':
    main()
