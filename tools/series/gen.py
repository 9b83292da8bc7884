"""Generator of the planetary series tables and of the planets reference fixture.

Reads the reference theories written by dump.mjs (full VSOP87 version B and
ELP/MPP02 from npm astronomia), moves them into the program's ecliptic frame,
identifies the VSOP87 frequencies as integer combinations of the mean longitudes
the evaluators use, keeps the combinations that matter most within each table's
harmonic limits, and re-fits every kept coefficient by linear least squares
against the full reference, evaluated through an exact emulation of the
program's evaluators (gplan, g3plan with mean_elements, kepler's rotation).

usage (from the repository root; tools/regenerate.sh series runs it):
  python3 -m tools.series.gen --ref REF.json --root REPO [--bodies mercury,venus,...]
                 [--fixture] [--report FILE]

Run with OPENBLAS_NUM_THREADS=1 so that a rerun gives the same digits. The reference of
the fit is pluggable: reference_eq() is the one place that says what the tables follow.
"""
import argparse
import json
import math
import os
import sys

import numpy as np

from tools.common import evaluator, tablewriter
from tools.common.elp import Elp
from tools.common.evaluator import (FREQS, MEAN_ELEMENTS, PHASES, RTS, STR, J2000, TIMESCALE,
                                    TURN, ecl_to_eq, eq_to_ecl, lbr_to_xyz)
from tools.common.vsop87 import VSOP_TO_EQ, Vsop87, millennia

EMRAT = 81.300585
AU_KM = 149597870.691

# Rates in rad per Julian millennium, as the evaluators use them ...
NU_GIVEN = FREQS * STR / 10.0
# ... and as VSOP87 itself uses them (Jupiter and Saturn differ); used to identify terms.
NU_VSOP = NU_GIVEN.copy()
NU_VSOP[4] = 529.6909650946
NU_VSOP[5] = 213.2990954380

# Table descriptors: evaluator, slot limits, highest power, mean distance, coefficient scale,
# number of periodic terms to keep, fixed rows.
BODIES = {
    'mercury': dict(table='mer404', nargs=9, maxharm=[11, 14, 10, 11, 4, 5, 2], maxpow=6,
                    distance=0.3870983098, nterms=190),
    'venus': dict(table='ven404', nargs=9, maxharm=[5, 14, 13, 8, 4, 5, 1], maxpow=5,
                  distance=0.72332982, nterms=160),
    'emb': dict(table='ear404', nargs=12, maxharm=[2, 11, 14, 19, 6, 10, 2, 2, 0, 1, 1, 4],
                maxpow=3, distance=1.000139872959708, scale=0.0001, nterms=300),
    'mars': dict(table='mar404', nargs=9, maxharm=[0, 5, 12, 24, 9, 7, 3, 2], maxpow=5,
                 distance=1.53033488271, nterms=300, tol_deg=0.01),
    'jupiter': dict(table='jup404', nargs=9, maxharm=[0, 0, 1, 0, 9, 16, 7, 5], maxpow=6,
                    distance=5.2026032092, nterms=211),
    'saturn': dict(table='sat404', nargs=9, maxharm=[0, 0, 1, 0, 8, 18, 9, 5], maxpow=7,
                   distance=9.55758135486, nterms=240, tol_deg=0.01),
    'uranus': dict(table='ura404', nargs=9, maxharm=[0, 0, 0, 0, 5, 10, 9, 12], maxpow=6,
                   distance=19.2184460618, nterms=264),
    'neptune': dict(table='nep404', nargs=9, maxharm=[0, 0, 0, 0, 3, 8, 7, 9], maxpow=3,
                    distance=30.1103868694, nterms=87),
}
# Settings of the fit to the DE405 integration (--integration), per body, where they differ
# from the defaults: periodic terms (nterms), rounds of term swaps and the most terms
# swapped in a round (swap), Mercury's secular part fitted as the reference's own
# (own_secular), the size below which a time power is neglected (tol_deg, arcsec), extra
# weighted fit dates (era: first year, last year, number, weight). Options given on the
# command line replace them all, for every body of the run.
DE405_FIT = {
    'emb': dict(),
    'mercury': dict(own_secular=True),
    'venus': dict(nterms=176, swap=(3, 20), tol_deg=0.001),
    'mars': dict(nterms=330, swap=(4, 30), tol_deg=0.005, era=(1900.0, 2100.0, 2000, 2.0)),
    'jupiter': dict(nterms=232, swap=(3, 30)),
    'saturn': dict(nterms=264, swap=(3, 30)),
    'uranus': dict(nterms=290, swap=(3, 20)),
    'neptune': dict(nterms=95),
}
ORDER = ['emb', 'mercury', 'venus', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune']
NAMES = {'mercury': 'Mercury', 'venus': 'Venus', 'emb': 'Earth-Moon barycentre',
         'mars': 'Mars', 'jupiter': 'Jupiter', 'saturn': 'Saturn', 'uranus': 'Uranus',
         'neptune': 'Neptune'}

# Rows held fixed: Mercury's polynomial term (all three tables) and first periodic term.
MER_POLY = dict(nt=3, L=[35.85255, -163.26379, 53810162857.56026, 908082.18475],
                B=[68.33369, 422.77623, -2057.26405, -2522.29068],
                R=[-8.3049, -11.68232, 86.5488, 4361.05018])
MER_FIRST = dict(pairs=((1, 1), (-10, 3), (11, 4)), nt=0,
                 L=[0.05214, -0.07712], B=[-0.0003, -0.00009], R=[0.00002, -0.00001])
# The barycentre's polynomial term (all three tables) and the longitude of its first
# periodic term, in units of 0.0001 arcsec.
EMB_POLY = dict(nt=3, L=[-242809, -178223, -6154, -6547], B=[-428091, -488399, 746850, 6],
                R=[14575, -26192, -144864, 2])
EMB_FIRST = dict(pairs=((4, 3), (-8, 4), (3, 5)), nt=1, L=[15526, -79460, 66185, -19531])

DAYS_PER_YEAR = 365.25


def year_to_jd(y):
    return J2000 + (np.asarray(y, dtype=float) - 2000.0) * DAYS_PER_YEAR


def kronecker(n, lo, hi, offset):
    """n deterministic, evenly spread, non-periodic dates in [lo, hi)."""
    i = np.arange(n, dtype=float)
    u = np.mod(offset + i * 0.6180339887498949, 1.0)
    return lo + (hi - lo) * u


# ---------------------------------------------------------------- references

_THEORIES = {}


def vsop(ref, body):
    """The VSOP87 series of a body from the dump, evaluated by tools.common.vsop87."""
    key = ('vsop', body)
    if key not in _THEORIES:
        _THEORIES[key] = Vsop87(ref['vsop87b'][body])
    return _THEORIES[key]


def vsop_lbr(ref, body, jd):
    return vsop(ref, body).lbr(millennia(jd))


def xyz_to_lbr(v):
    r = np.sqrt((v * v).sum(0))
    return np.mod(np.arctan2(v[1], v[0]), 2 * np.pi), np.arcsin(v[2] / r), r


def elp_moon_xyz(ref, jd):
    """Geocentric Moon, km, inertial mean ecliptic and equinox J2000 (Laskar's P, Q)."""
    if 'elp' not in _THEORIES:
        _THEORIES['elp'] = Elp(ref['elp'])
    return _THEORIES['elp'].xyz(np.asarray(jd, dtype=float), dates_first=True).T


CACHE_DIR = None
# Set by --integration: a numerically integrated reference (tools/de405) instead of VSOP87.
INTEGRATION = None


def reference_eq(ref, body, jd):
    """Cached wrapper of reference_eq_full (the cache only saves time between runs)."""
    if CACHE_DIR is None:
        return reference_eq_full(ref, body, jd)
    import hashlib
    tag = body if INTEGRATION is None else 'integration:' + body
    key = hashlib.sha1(tag.encode() + np.ascontiguousarray(jd, dtype=float).tobytes()).hexdigest()
    path = os.path.join(CACHE_DIR, key + '.npy')
    if os.path.exists(path):
        return np.load(path)
    v = reference_eq_full(ref, body, jd)
    np.save(path, v)
    return v


# A replacement reference, 'module:function' taking (body, jd) and returning the heliocentric
# equatorial J2000 positions (3, n) in au (--reference); None: VSOP87 and ELP/MPP02.
REFERENCE_HOOK = None


def reference_eq_full(ref, body, jd):
    """Heliocentric equatorial J2000 position (au) of a body from the references.

    Planets: VSOP87 through the VSOP87 documentation's rotation to the equator.
    'emb': VSOP87 Earth + ELP/MPP02 Moon / (1 + emrat); the Moon's J2000 ecliptic is
    turned to the equator with the program's J2000 obliquity (its frame offsets, about
    0.1 arcsec, change the barycentre by less than 1e-5 arcsec).
    """
    if REFERENCE_HOOK is not None:
        return REFERENCE_HOOK(body, jd)
    if INTEGRATION is not None:
        # The integration carries the barycentre; the Earth is it less the ELP/MPP02 Moon.
        if body == 'earth':
            m = ecl_to_eq(elp_moon_xyz(ref, jd) / AU_KM)
            return INTEGRATION.equatorial('emb', jd) - m / (1.0 + INTEGRATION.emrat)
        return INTEGRATION.equatorial(body, jd)
    if body == 'emb':
        e = reference_eq(ref, 'earth', jd)
        m = ecl_to_eq(elp_moon_xyz(ref, jd) / AU_KM)
        return e + m / (1.0 + EMRAT)
    return VSOP_TO_EQ @ lbr_to_xyz(*vsop_lbr(ref, body, jd))


def check_reference(ref):
    """Our sums of the series against the package's own positions."""
    worst_p = worst_m = 0.0
    for row in ref['checks']:
        jd = np.array([float(row['jde'])])
        for b, (lon, lat, rng) in row['planets'].items():
            L, B, R = vsop_lbr(ref, b, jd)
            d = max(abs(math.remainder(L[0] - lon, 2 * math.pi)), abs(B[0] - lat), abs(R[0] - rng) / rng)
            worst_p = max(worst_p, d)
        m = elp_moon_xyz(ref, jd)[:, 0]
        mm = np.array(row['moon'])
        worst_m = max(worst_m, np.linalg.norm(m - mm) / np.linalg.norm(mm))
    if worst_p > 1e-9 or worst_m > 1e-9:
        sys.exit('reference evaluation disagrees with the package: %g %g' % (worst_p, worst_m))
    return worst_p, worst_m


# ---------------------------------------------------------------- evaluators

def slot_args(kind, jd):
    """The arguments (radians) the fit's columns are built on: gplan's (kind 'g') or
    mean_elements' slots 1-8, 10-12 (the barycentre's, kind 'g3')."""
    if kind == 'g':
        a = evaluator.gplan_args(jd)
        return {s: a[s - 1] for s in range(1, 10)}
    return {slot: STR * v for slot, v in evaluator.mean_elements(jd).items() if slot <= 12}


def term_angle(pairs, A):
    th = 0.0
    for j, m in pairs:
        th = th + j * A[m]
    return th


def model_eq(tab, jd):
    """The written table as the program evaluates it (kepler: gplan, or g3plan for the
    barycentre, then the rotation to the equator)."""
    if tab['name'] == 'ear404':
        polar = evaluator.g3plan(tab, jd, 3)
    else:
        polar = evaluator.gplan(tab, jd)
    return ecl_to_eq(lbr_to_xyz(*polar))


# ---------------------------------------------------------------- identification

def box_combos(slots, hs, nu):
    """All integer vectors with |n_i| <= hs[i] over the given slots; returns (mult, freq)."""
    grids = np.meshgrid(*[np.arange(-h, h + 1) for h in hs], indexing='ij')
    mult = np.stack([g.ravel() for g in grids], axis=1).astype(np.int64)
    freq = mult @ np.array([nu[s] for s in slots])
    return mult, freq


def nearest_combos(C, slots, hs, nu):
    """For each frequency C, the combination within the box whose frequency is nearest
    (meet in the middle: the box is split into two halves of similar size)."""
    sizes = [2 * h + 1 for h in hs]
    total = float(np.prod(sizes, dtype=float))
    best_cut, best_cost = 1, None
    for cut in range(1, len(slots)):
        a = float(np.prod(sizes[:cut], dtype=float))
        cost = abs(math.log(a) - math.log(total / a))
        if best_cost is None or cost < best_cost:
            best_cut, best_cost = cut, cost
    ia, ib = list(range(best_cut)), list(range(best_cut, len(slots)))
    ma, fa = box_combos([slots[i] for i in ia], [hs[i] for i in ia], nu)
    mb, fb = box_combos([slots[i] for i in ib], [hs[i] for i in ib], nu)
    if len(fb) > len(fa):
        ia, ib, ma, fa, mb, fb = ib, ia, mb, fb, ma, fa
    srt = np.argsort(fa, kind='stable')
    fa_s, ma_s = fa[srt], ma[srt]
    n = len(C)
    best_d = np.full(n, np.inf)
    best_a = np.zeros(n, dtype=np.int64)
    best_b = np.zeros(n, dtype=np.int64)
    if n <= len(fb):
        for i in range(n):
            x = C[i] - fb
            idx = np.searchsorted(fa_s, x)
            for cand in (np.clip(idx - 1, 0, len(fa_s) - 1), np.clip(idx, 0, len(fa_s) - 1)):
                d = np.abs(fa_s[cand] - x)
                k = int(np.argmin(d))
                if d[k] < best_d[i]:
                    best_d[i], best_a[i], best_b[i] = d[k], cand[k], k
    else:
        for k in range(len(fb)):
            x = C - fb[k]
            idx = np.searchsorted(fa_s, x)
            for cand in (np.clip(idx - 1, 0, len(fa_s) - 1), np.clip(idx, 0, len(fa_s) - 1)):
                d = np.abs(fa_s[cand] - x)
                better = d < best_d
                best_d[better] = d[better]
                best_a[better] = cand[better]
                best_b[better] = k
    mult = np.zeros((n, len(slots)), dtype=np.int64)
    mult[:, ia] = ma_s[best_a]
    mult[:, ib] = mb[best_b]
    return mult, best_d


LEVELS = (1, 2, 3, 4, 6, 9, 13, 19, 31)


def identify(C, slots, hs, nu, tol):
    """Combination of each frequency, searched in boxes of growing multiples so that the
    smallest multiples that match within tol win; returns (multiples, |difference|) of the
    first match, or of the nearest combination of the full box when none matches."""
    n = len(C)
    mult = np.zeros((n, len(slots)), dtype=np.int64)
    dist = np.full(n, np.inf)
    todo = np.arange(n)
    for lev in LEVELS:
        if not len(todo):
            break
        cap = [min(h, lev) for h in hs]
        mm, dd = nearest_combos(C[todo], slots, cap, nu)
        better = dd < dist[todo]
        mult[todo[better]] = mm[better]
        dist[todo[better]] = dd[better]
        todo = todo[dist[todo] >= tol]
        if all(c == h for c, h in zip(cap, hs)):
            break
    return mult, dist


def vsop_terms(ref, body, rmean):
    """All VSOP87 terms of a body as rows (coord, power, amplitude ", phase, freq)."""
    out = []
    s = ref['vsop87b'][body]
    for ci, c in enumerate('LBR'):
        f = RTS if c != 'R' else RTS / rmean
        for k, rows in s[c].items():
            for A, B, C in rows:
                out.append((ci, int(k), abs(A) * f, B, C))
    return np.array(out, dtype=float)


# ---------------------------------------------------------------- term selection

SPAN_T = 5.0      # largest |t| of the fit span, Julian millennia
MIN_SIZE = 0.0005  # arcsec
ID_TOL = 2e-9  # rad per millennium: a frequency is that combination
MERGE_DF = 0.15  # rad per millennium
RIDGE = 1e-6
TOL_DEG = 0.002   # arcsec: size below which a time power or a phase drift is neglected
TOL_DEG_OVERRIDE = None  # --tol-deg, or the body's fit settings


def select_terms(ref, body, cfg, nterms):
    """Choose the argument combinations and their time degrees for a table."""
    tol_deg = TOL_DEG_OVERRIDE or cfg.get('tol_deg', TOL_DEG)
    kind = 'g3' if body == 'emb' else 'g'
    src = 'earth' if body == 'emb' else body
    terms = vsop_terms(ref, src, cfg['distance'])
    # terms too small to matter anywhere in the span are not looked at
    terms = terms[terms[:, 2] * SPAN_T ** terms[:, 1] >= MIN_SIZE]
    C = terms[:, 4]
    nonzero = C != 0.0
    hs_all = cfg['maxharm']
    slots = [i + 1 for i, h in enumerate(hs_all) if h > 0]
    hs = [hs_all[s - 1] for s in slots]
    if kind == 'g':
        nu_id = {s: NU_VSOP[s - 1] for s in range(1, 10)}
        nu_fit = {s: NU_GIVEN[s - 1] for s in range(1, 10)}
    else:
        nu_id = {s: (NU_VSOP[s - 1] if s <= 8 else MEAN_ELEMENTS[s][1] * STR * 10) for s in slots}
        nu_fit = {s: (NU_GIVEN[s - 1] if s <= 8 else MEAN_ELEMENTS[s][1] * STR * 10) for s in slots}
    keep = nonzero.copy()
    idx = np.nonzero(nonzero)[0]
    # planetary slots of the table (the barycentre's series uses no lunar argument)
    pslots = [s for s in slots if s not in (10, 11)]
    phs = [cfg['maxharm'][s - 1] for s in pslots]
    if kind == 'g3':
        # The Earth's terms in the lunar arguments (D, F, l) are what separates the Earth
        # from the barycentre: recognise them (small multiples). Those in l cannot be
        # represented and are left out. Those in D and F (first multiples) are kept as
        # candidates: VSOP87 carries them on linear arguments while the lunar theory's D
        # and F bend quadratically, so the barycentre keeps small residual terms there,
        # growing towards the ends of the span.
        lslots = [3, 12, 10, 11, 13]
        lnu = dict(nu_id)
        lnu[10] = MEAN_ELEMENTS[10][1] * STR * 10
        lnu[11] = MEAN_ELEMENTS[11][1] * STR * 10
        lnu[13] = 1717915922.8846793 * STR * 10
        lm, ld = nearest_combos(C[idx], lslots, [2, 2, 2, 2, 2], lnu)
        lunar = (ld < 1e-3) & (np.abs(lm[:, 2:]).sum(1) > 0)
        usable = lunar & (lm[:, 4] == 0) & (np.abs(lm[:, 2]) <= 1) & (np.abs(lm[:, 3]) <= 1)
        if os.environ.get('SERIES_DEBUG'):
            for i in np.argsort(-terms[idx[lunar], 2])[:8]:
                print('lunar', terms[idx[lunar]][i], lm[lunar][i])
        keep[idx[lunar & ~usable]] = False
        lunar_idx = idx[usable]
        lunar_mult = np.zeros((len(lunar_idx), len(slots)), dtype=np.int64)
        for col, s in enumerate(lslots[:4]):
            lunar_mult[:, slots.index(s)] = lm[usable][:, col]
        idx = idx[~lunar]
    mult_p, d_id = identify(C[idx], pslots, phs, nu_id, ID_TOL)
    ident = d_id < ID_TOL
    # terms whose exact combination lies outside the limits: put them on the allowed
    # combination of nearest frequency (smallest multiples first), if its phase stays
    # within half a radian of theirs over the span; otherwise they are left to the fit.
    out = np.nonzero(~ident)[0]
    if len(out):
        mm, dd = identify(C[idx[out]], pslots, phs, nu_fit, 0.5 / SPAN_T)
        ok = dd < 0.5 / SPAN_T
        mult_p[out[ok]] = mm[ok]
        mult_p[out[~ok]] = 0
        if os.environ.get('SERIES_DEBUG'):
            for i in np.argsort(-terms[idx[out], 2])[:8]:
                print('outside', terms[idx[out]][i], mm[i], dd[i])
    pos = [pslots.index(s) if s in pslots else None for s in slots]
    mult = np.stack([mult_p[:, p] if p is not None else np.zeros(len(idx), dtype=np.int64)
                     for p in pos], axis=1)
    if kind == 'g3':
        idx = np.concatenate([idx, lunar_idx])
        mult = np.concatenate([mult, lunar_mult])
    # canonical sign: first non-zero multiple positive
    first = np.array([row[np.nonzero(row)[0][0]] if row.any() else 1 for row in mult])
    mult = mult * np.sign(first)[:, None]
    fit_freq = mult @ np.array([nu_fit[s] for s in slots])
    delta = np.abs(np.abs(C[idx]) - np.abs(fit_freq))
    amp = terms[idx, 2]
    power = terms[idx, 1].astype(int)
    size = amp * SPAN_T ** power
    # extra time degree needed to follow the phase drift between the reference frequency
    # and the evaluator's argument over the span
    drift = delta * SPAN_T
    if kind == 'g3':
        # mean_elements' quadratic terms bend the arguments: up to |c0| (50 centuries)^2
        quad = np.abs(mult) @ np.array([abs(MEAN_ELEMENTS[s][2][0]) * 2500 * STR for s in slots])
        drift = drift + quad
    extra = np.zeros(len(idx), dtype=int)
    for e in range(1, 8):
        need = size * drift ** e / math.factorial(e) > tol_deg
        extra[need] = e
    groups = {}
    for i in range(len(idx)):
        key = tuple(int(x) for x in mult[i])
        if not any(key):
            continue
        g = groups.setdefault(key, [0.0, 0])
        g[0] += size[i]
        if size[i] > tol_deg:
            g[1] = max(g[1], power[i] + extra[i])
    ranked = sorted(groups.items(), key=lambda kv: (-kv[1][0], kv[0]))
    chosen = []
    # Over the span, two combinations whose frequencies differ by less than MERGE_DF cannot
    # be told apart (the least squares would trade huge opposite amplitudes between them):
    # the less important one is carried by the other, whose time degree grows to follow
    # the phase drift.
    nuv = np.array([nu_fit[s] for s in slots])
    acc_f = []
    for key, (imp, deg) in ranked:
        f = abs(float(np.array(key) @ nuv))
        if f < MERGE_DF:
            # as slow as the polynomial term: left to it
            continue
        near = [i for i, g in enumerate(acc_f) if abs(g - f) < MERGE_DF]
        if near:
            i = near[0]
            d = abs(acc_f[i] - f) * SPAN_T
            e = 0
            while e < 6 and imp * d ** (e + 1) / math.factorial(e + 1) > tol_deg:
                e += 1
            chosen[i]['nt'] = min(cfg['maxpow'], max(chosen[i]['nt'], deg + e))
            continue
        if len(chosen) == nterms:
            continue
        pairs = tuple((j, slots[i]) for i, j in enumerate(key) if j != 0)
        chosen.append(dict(pairs=pairs, nt=min(deg, cfg['maxpow']), importance=imp))
        acc_f.append(f)
    return chosen, groups, slots


# ---------------------------------------------------------------- fit

# Extra fit dates (first year, last year, number, weight of each), or None (--era).
ERA = None


def fit_epochs(n, seed):
    """Fit dates and their weights: three quarters spread at random over -3000..+3000, one
    quarter over 1500..2300, all of weight 1, and the ERA dates if set. A fixed seed of
    numpy's legacy generator keeps them the same on every run; random rather than regular
    spacing keeps the short-period terms from aliasing."""
    rs = np.random.RandomState(seed)
    lo, hi = year_to_jd(-3000.0), year_to_jd(3000.0)
    mlo, mhi = year_to_jd(1500.0), year_to_jd(2300.0)
    n_mod = n // 4
    jd = np.concatenate([rs.uniform(lo, hi, n - n_mod), rs.uniform(mlo, mhi, n_mod)])
    w = np.ones(len(jd))
    if ERA is not None:
        # extra dates over the years the tables are used most, weighted more
        elo, ehi, n_era, weight = ERA
        jd = np.concatenate([jd, rs.uniform(year_to_jd(elo), year_to_jd(ehi), n_era)])
        w = np.concatenate([w, np.full(n_era, weight)])
    return jd, w


def reference_lbr_program(ref, body, jd):
    """Reference in the program's ecliptic: equatorial J2000 turned back by epsiln(J2000)."""
    return xyz_to_lbr(eq_to_ecl(reference_eq(ref, body, jd)))


def unwrap_to(x, near):
    """x (radians) shifted by whole turns to lie within half a turn of near."""
    return near + np.remainder(x - near + np.pi, 2 * np.pi) - np.pi

# Mercury's periodic terms fitted beside a secular part of the reference's own rather than
# to the reference less VSOP87's secular part (--own-secular).
OWN_SECULAR = False
# Rounds of term swapping and the most terms swapped in a round (--swap); (0, 0): the terms
# are the largest of the reference theory's, as select_terms ranks them.
SWAP = (0, 0)
# Candidates for a swap: this many of the next combinations of select_terms' ranking.
SWAP_POOL = 400


def term_columns(t, T, A):
    """The columns of a periodic term: T^p cos, T^p sin, highest power first."""
    th = term_angle(t['pairs'], A)
    cs, sn = np.cos(th), np.sin(th)
    cols = []
    for p in range(t['nt'], -1, -1):
        tp = T ** p
        cols.append(tp * cs)
        cols.append(tp * sn)
    return cols


def design(chosen, T, A, poly_nt, sw):
    """Design matrix (rows scaled by sw): polynomial columns then periodic columns, and
    for each column (term index or -1 for the polynomial, which coefficient)."""
    cols = []
    colinfo = []
    for p in range(poly_nt, -1, -1):
        cols.append(T ** p)
        colinfo.append((-1, p))
    for ti, t in enumerate(chosen):
        cols.extend(term_columns(t, T, A))
        for p in range(t['nt'], -1, -1):
            colinfo.append((ti, 2 * p))
            colinfo.append((ti, 2 * p + 1))
    X = np.stack(cols, axis=1)
    del cols
    X *= sw[:, None]
    return X, colinfo


def solve(X, colinfo, targets, body, first, poly_nt, free_poly=False):
    """Least squares of every coordinate; returns the coefficients and, per set of free
    columns, (free mask, Q, R, column norms, coordinates) for swap_terms. Mercury's and the
    barycentre's polynomial term is held at its given value unless free_poly."""
    kind = 'g3' if body == 'emb' else 'g'
    masks = {}
    for c in 'LBR':
        fixed = np.zeros(X.shape[1], dtype=bool)
        fixed_val = np.zeros(X.shape[1])
        if body in ('mercury', 'emb') and not free_poly:
            src = MER_POLY if body == 'mercury' else EMB_POLY
            fixed[:poly_nt + 1] = True
            fixed_val[:poly_nt + 1] = src[c]
        if first is not None and c in first:
            k0 = poly_nt + 1
            n0 = 2 * (first['nt'] + 1)
            fixed[k0:k0 + n0] = True
            fixed_val[k0:k0 + n0] = first[c]
        masks.setdefault(fixed.tobytes(), (fixed, []))[1].append((c, fixed_val))
    results = {}
    fits = []
    for fixed, group in masks.values():
        Xf = X[:, ~fixed]
        norms = np.sqrt((Xf * Xf).sum(0))
        # A faint ridge on the periodic columns (not on the polynomial ones) keeps
        # combinations that the span can hardly tell apart from trading huge opposite
        # amplitudes.
        free_periodic = np.array([colinfo[k][0] >= 0 for k in range(X.shape[1])])[~fixed]
        ridge = np.diag(RIDGE * free_periodic.astype(float))[free_periodic]
        Xa = np.concatenate([Xf / norms, ridge])
        del Xf
        Q, Rm = np.linalg.qr(Xa)
        Q = Q[:X.shape[0]]
        del Xa
        for c, fixed_val in group:
            yy = targets[c] - X[:, fixed] @ fixed_val[fixed]
            sol = np.linalg.solve(Rm, Q.T @ yy) / norms
            coef = fixed_val.copy()
            coef[~fixed] = sol
            if kind == 'g3':
                coef = np.rint(coef)
            results[c] = coef
        fits.append((~fixed, Q if SWAP[0] else None, Rm, norms, [c for c, _ in group]))
        del Q
    return results, fits


def swap_terms(chosen, nfixed, groups, X, colinfo, results, fits, targets, T, A, sw, cfg, slots,
               count=None):
    """Swaps the terms that the fit needs least for the candidates that would lower its
    residual most, judged on the reference itself (the fit's weighted residual), not on
    the reference theory's term sizes. A term's worth is the rise of the residual's sum of
    squares (L, B and R together) without it; a candidate's, the fall with it alone added.
    Returns the new list and the number of terms swapped."""
    resid = {c: targets[c] - X @ results[c] for c in 'LBR'}
    info = np.array([ti for ti, _ in colinfo])
    # worth of the chosen terms
    worth = np.zeros(len(chosen))
    for free, _, Rm, norms, coords in fits:
        ti_free = info[free]
        Rinv = np.linalg.solve(Rm, np.eye(Rm.shape[0]))
        for ti in range(nfixed, len(chosen)):
            k = np.nonzero(ti_free == ti)[0]
            if not len(k):
                continue
            cov = Rinv[k] @ Rinv[k].T
            for c in coords:
                cn = results[c][free][k] * norms[k]
                worth[ti] += float(cn @ np.linalg.solve(cov, cn))
    # candidates: the next combinations of the ranking, apart in frequency from the chosen
    nuv = np.array([NU_GIVEN[s - 1] if s <= 9 else MEAN_ELEMENTS[s][1] * STR * 10 for s in slots])
    key_of = lambda pairs: tuple(dict((m, j) for j, m in pairs).get(s, 0) for s in slots)
    taken = [abs(float(np.array(key_of(t['pairs'])) @ nuv)) for t in chosen]
    ranked = sorted(groups.items(), key=lambda kv: (-kv[1][0], kv[0]))
    cands = []
    for key, (imp, deg) in ranked:
        f = abs(float(np.array(key) @ nuv))
        if f < MERGE_DF or any(abs(g - f) < MERGE_DF for g in taken):
            continue
        pairs = tuple((j, slots[i]) for i, j in enumerate(key) if j != 0)
        cands.append(dict(pairs=pairs, nt=min(deg, cfg['maxpow']), importance=imp, freq=f))
        if len(cands) == SWAP_POOL:
            break
    # their gain, on the fit's residual made orthogonal to the fit's columns
    free, Q = fits[0][0], fits[0][1]
    gain = np.zeros(len(cands))
    for k0 in range(0, len(cands), 40):
        part = cands[k0:k0 + 40]
        cols, owner = [], []
        for i, t in enumerate(part):
            cc = term_columns(t, T, A)
            cols.extend(cc)
            owner.extend([i] * len(cc))
        Z = np.stack(cols, axis=1) * sw[:, None]
        del cols
        before = np.sqrt((Z * Z).sum(0))
        Z -= Q @ (Q.T @ Z)
        owner = np.array(owner)
        # a candidate the fit's columns nearly reproduce would only trade huge opposite
        # amplitudes with them
        apart = np.sqrt((Z * Z).sum(0)) / before
        for i in range(len(part)):
            if apart[owner == i].min() < 0.05:
                gain[k0 + i] = -np.inf
                continue
            Zi = Z[:, owner == i]
            G = Zi.T @ Zi
            for c in 'LBR':
                b = Zi.T @ resid[c]
                try:
                    gain[k0 + i] += float(b @ np.linalg.solve(G, b))
                except np.linalg.LinAlgError:
                    pass
        del Z
    # Any column lowers the sum of squares by about the residual's variance even where it
    # fits nothing but noise: worth and gain are counted net of that, so that a term of many
    # time powers does not win by its powers alone.
    var = sum(float(resid[c] @ resid[c]) for c in 'LBR') / (X.shape[0] - X.shape[1])
    size = lambda t: 2 * (t['nt'] + 1)
    worth = worth - var * np.array([size(t) for t in chosen])
    gain = gain - var * np.array([size(t) for t in cands])
    weak = [ti for ti in np.argsort(worth, kind='stable') if ti >= nfixed]
    strong = list(np.argsort(-gain, kind='stable'))
    out = list(chosen)
    swapped = 0
    added = []
    for ti, ci in zip(weak, strong):
        if swapped == (SWAP[1] if count is None else count) or gain[ci] <= worth[ti]:
            break
        f = cands[ci]['freq']
        if any(abs(g - f) < MERGE_DF for g in added):
            continue
        t = dict(cands[ci])
        t.pop('freq')
        out[ti] = t
        added.append(f)
        swapped += 1
    return out, swapped


def fit_targets(ref, body, cfg, kind, jd, poly_nt, own_secular):
    """The fit's times, arguments and targets (in coefficient units) at the dates."""
    T = (jd - J2000) / TIMESCALE
    A = slot_args(kind, jd)
    L, B, R = reference_lbr_program(ref, body, jd)
    d = cfg['distance']
    sc = cfg.get('scale', 1.0)
    # targets in coefficient units
    if kind == 'g':
        # unwrapped longitude following the planet's mean longitude
        slot = {'mercury': 1, 'venus': 2, 'mars': 4, 'jupiter': 5, 'saturn': 6,
                'uranus': 7, 'neptune': 8}[body]
        lmean = STR * (FREQS[slot - 1] * T + PHASES[slot - 1])
        yL = unwrap_to(L, lmean) / STR
        yB = B / STR
        yR = (R / d - 1.0) / STR
    else:
        yL = np.remainder(L - A[3] + np.pi, 2 * np.pi) - np.pi
        yL = yL / (STR * sc)
        yB = B / (STR * sc)
        yR = (R / d - 1.0) / (STR * sc)
    targets = {'L': yL, 'B': yB, 'R': yR}
    if body == 'mercury' and not own_secular:
        # Mercury's fixed polynomial differs from VSOP87's own secular part (mostly in T^2
        # and T^3): the periodic terms are fitted to the reference less VSOP87's secular
        # part, so that they do not chase that difference.
        t = millennia(jd)
        secular = vsop(ref, body).secular()
        sec = {c: secular.coordinate(c, t) for c in 'LBR'}
        poly_cols = np.stack([T ** p for p in range(poly_nt, -1, -1)], axis=1)
        targets = {'L': yL - sec['L'] / STR, 'B': yB - sec['B'] / STR,
                   'R': yR - (sec['R'] / d - 1.0) / STR}
        for c in 'LBR':
            # the fixed polynomial is replaced by VSOP87's secular part in these targets
            targets[c] = targets[c] + poly_cols @ np.array(MER_POLY[c])
    return T, A, targets


def build_table(ref, body, cfg, nterms, nfit=None, log=print):
    kind = 'g3' if body == 'emb' else 'g'
    chosen, groups, slots = select_terms(ref, body, cfg, nterms)
    # fixed first periodic term
    if body == 'mercury':
        first = MER_FIRST
    elif body == 'emb':
        first = EMB_FIRST
    else:
        first = None
    if first is not None:
        fk = tuple(sorted(first['pairs'], key=lambda p: p[1]))
        chosen = [t for t in chosen if tuple(sorted(t['pairs'], key=lambda p: p[1])) != fk
                  and tuple(sorted(((-j, m) for j, m in t['pairs']), key=lambda p: p[1])) != fk]
        chosen = chosen[:nterms - 1]
        chosen.insert(0, dict(pairs=first['pairs'], nt=first['nt'], importance=0.0))
    if body == 'mercury':
        poly_nt = 3
    elif body == 'emb':
        poly_nt = 3
    else:
        poly_nt = min(cfg['maxpow'], 6)
    ncols = (poly_nt + 1) + sum(2 * (t['nt'] + 1) for t in chosen)
    if nfit is None:
        nfit = max(12000, 5 * ncols)
    jd, weight = fit_epochs(nfit, 20000101)
    own_secular = body == 'mercury' and OWN_SECULAR
    T, A, targets = fit_targets(ref, body, cfg, kind, jd, poly_nt, own_secular)
    # weighted least squares: rows scaled by the square roots of the weights
    sw = np.sqrt(weight)
    targets = {c: targets[c] * sw for c in 'LBR'}
    nfixed = 1 if first is not None else 0
    if SWAP[0]:
        # dates the fit does not see: a round of swaps stands only if it lowers the
        # residual there too
        jd_h = np.random.RandomState(20000102).uniform(year_to_jd(-3000.0), year_to_jd(3000.0), 4000)
        T_h, A_h, targets_h = fit_targets(ref, body, cfg, kind, jd_h, poly_nt, own_secular)

        def held_out(chosen, results):
            Xh, _ = design(chosen, T_h, A_h, poly_nt, np.ones(len(jd_h)))
            return sum(float(((targets_h[c] - Xh @ results[c]) ** 2).sum()) for c in 'LBR')
    rnd = 0
    best = None
    count = SWAP[1]
    while True:
        X, colinfo = design(chosen, T, A, poly_nt, sw)
        results, fits = solve(X, colinfo, targets, body, first, poly_nt, own_secular)
        if SWAP[0]:
            score = held_out(chosen, results)
            if best is not None and score >= best[0]:
                # undone; tried again with half as many swaps
                log('%s: round %d undone (held-out sum of squares %.6g, before %.6g)'
                    % (body, rnd, score, best[0]), flush=True)
                chosen, results, X, colinfo, fits = best[1:]
                count //= 2
                if not count:
                    break
            else:
                best = (score, chosen, results, X, colinfo, fits)
        if rnd == SWAP[0]:
            break
        rnd += 1
        chosen, swapped = swap_terms(chosen, nfixed, groups, X, colinfo, results, fits, targets,
                                     T, A, sw, cfg, slots, count)
        log('%s: round %d, %d terms swapped' % (body, rnd, swapped), flush=True)
        if not swapped:
            break
    del X, fits, best
    if own_secular:
        # the periodic terms were fitted beside a secular part of the reference's own; the
        # table keeps the given one
        for c in 'LBR':
            results[c][:poly_nt + 1] = MER_POLY[c]
    # assemble the table
    terms = []
    poly = dict(pairs=None, nt=poly_nt)
    for c in 'LBR':
        poly[c] = list(results[c][:poly_nt + 1])
    terms.append(poly)
    k = poly_nt + 1
    for t in chosen:
        n = 2 * (t['nt'] + 1)
        tt = dict(pairs=t['pairs'], nt=t['nt'])
        for c in 'LBR':
            tt[c] = list(results[c][k:k + n])
        terms.append(tt)
        k += n
    tab = dict(body=body, terms=terms)
    tab.update(cfg)
    return tab


# ---------------------------------------------------------------- accuracy

def accuracy(ref, tab, body, jd, earth_eq=None):
    """Max heliocentric and geocentric angular errors (arcsec) over the dates."""
    ref_eq = reference_eq(ref, body, jd)
    mod_eq = model_eq(tab, jd)
    dr = np.sqrt(((mod_eq - ref_eq) ** 2).sum(0))
    r = np.sqrt((ref_eq ** 2).sum(0))
    helio = dr / r * RTS
    if earth_eq is None:
        earth_eq = reference_eq(ref, 'earth', jd)
    delta = np.sqrt(((ref_eq - earth_eq) ** 2).sum(0))
    geo = dr / delta * RTS
    return helio.max(), geo.max()


# ---------------------------------------------------------------- output

def fmt_double(x):
    s = '%.14g' % x
    if 'e' not in s and '.' not in s:
        s += '.0'
    return s


def fmt_poly(x):
    s = repr(float(x))
    return s


ASTRONOMIA = 'npm astronomia 4.3.0'


def header(tab):
    """The stamp of a planetary table."""
    nper = len(tab['terms']) - 1
    if tab['body'] == 'emb':
        what = ('Earth-Moon barycentre: heliocentric ecliptic longitude, latitude and radius '
                'series for g3plan, %d periodic terms on the fundamental arguments of '
                'mean_elements.' % nper)
        units = ('longitude relative to the Earth\'s mean longitude (slot 3) and latitude in '
                 'units of 0.0001", radius r = distance * (1 + STR * 0.0001 * R)')
        reference = ('VSOP87 version B Earth (full) + ELP/MPP02 Moon (DE405 fit, full) / '
                     '(1 + 81.300585), both from %s' % ASTRONOMIA)
    else:
        what = ('%s: heliocentric ecliptic longitude, latitude and radius series for gplan, '
                '%d periodic terms on the linear mean longitudes of gplan.'
                % (NAMES[tab['body']], nper))
        units = 'longitude and latitude in arcseconds, radius r = distance * (1 + STR * R)'
        reference = 'VSOP87 version B (full) from %s' % ASTRONOMIA
    route = 'VSOP87 reaches it through the FK5 equator'
    if INTEGRATION is not None:
        reference = ('the numerical integration of the solar system fitted to JPL DE405\'s '
                     'records of 1960-2060 (tools/de405)%s; the terms chosen from VSOP87 '
                     'version B (full) from %s' % (
                         ', its Earth-Moon barycentre' if tab['body'] == 'emb' else '',
                         ASTRONOMIA))
        route = ('the integration reaches it from its ICRF axes through the IAU 2006 frame '
                 'bias')
    return tablewriter.stamp(
        what,
        'the ecliptic and equinox of J2000 that kepler turns to the equator by the obliquity '
        '84381.406173" (%s); %s; time in 10000 Julian years from J2000 (TDT taken as the '
        'references\' TDB).' % (route, units),
        reference,
        'years -3000 to +3000.',
        'tools/series/README.md, section "Tables and accuracy".',
        'tools/regenerate.sh series')


def write_table(tab, root):
    name = tab['table']
    integer = 'scale' in tab
    args = []
    lon, lat, rad = [], [], []
    for t in tab['terms']:
        if t['pairs'] is None:
            args.append('0, %d,' % t['nt'])
            f = (lambda v: '%d' % int(v)) if integer else fmt_poly
        else:
            s = '%d, ' % len(t['pairs']) + ', '.join('%d, %d' % p for p in t['pairs'])
            args.append(s + ', %d,' % t['nt'])
            f = (lambda v: '%d' % int(v)) if integer else fmt_double
        for arr, c in ((lon, 'L'), (lat, 'B'), (rad, 'R')):
            arr.append(', '.join(f(v) for v in t[c]) + ',')
    mh = list(tab['maxharm']) + [0] * (18 - len(tab['maxharm']))
    ctype = 'std::int32_t' if integer else 'double'
    arrays = [tablewriter.array('signed char', 'args', args + ['-1'], close_on_last=True)]
    for nm, arr in (('tabl', lon), ('tabb', lat), ('tabr', rad)):
        arrays.append(tablewriter.array(ctype, nm, arr))
    scale = tab.get('scale', 1.0)
    descriptor = 'const sertab %s = {%d, {%s}, %d, args, tabl, tabb, tabr, %s, %s, %s};' % (
        name, tab['nargs'], ', '.join(str(x) for x in mh), tab['maxpow'],
        repr(tab['distance']), repr(TIMESCALE), repr(scale))
    path = os.path.join(root, 'src', 'orbits', name + '.cpp')
    return tablewriter.write_table(path, header(tab), arrays, descriptor, integer)


def reparse_check(tab):
    """Sizes of the table as written: (periodic terms, values per table, argument bytes)."""
    nvals = 0
    nbytes = 1
    for t in tab['terms']:
        nvals += len(t['L'])
        nbytes += 2 if t['pairs'] is None else 2 + 2 * len(t['pairs'])
    return len(tab['terms']) - 1, nvals, nbytes


def check_invariant(tab):
    mh = tab['maxharm']
    for t in tab['terms']:
        if t['pairs'] is None:
            continue
        for j, m in t['pairs']:
            assert 1 <= m <= tab['nargs'], (tab['table'], m)
            assert abs(j) <= mh[m - 1], (tab['table'], j, m)
        assert t['nt'] <= tab['maxpow']
    if 'scale' in tab:
        for t in tab['terms']:
            for c in 'LBR':
                assert all(abs(v) < 2 ** 31 for v in t[c])


# ---------------------------------------------------------------- fixture

FIX_BODIES = ['mercury', 'venus', 'earth', 'emb', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune']


def fixture_dates():
    near = year_to_jd(kronecker(450, 1600.0, 2200.0, 0.377))
    far = year_to_jd(kronecker(450, -3000.0, 3000.0, 0.731))
    return np.round(near, 4), np.round(far, 4)


def write_fixture(ref, root):
    near, far = fixture_dates()
    path = os.path.join(root, 'tests', 'fixtures', 'planets_reference.txt')
    if INTEGRATION is None:
        lines = ['# Heliocentric positions from the reference theories: full VSOP87 version B',
                 '# (Mercury to Neptune, the Earth) turned to the FK5 equator by the VSOP87',
                 '# documentation matrix, and the Earth-Moon barycentre = VSOP87 Earth + ELP/MPP02',
                 '# Moon / (1 + 81.300585). Mean equator and equinox J2000, au.',
                 '# Generated by tools/series/gen.py --fixture (see tools/series/README.md).']
    else:
        lines = ['# Heliocentric positions from the numerical integration fitted to JPL DE405',
                 '# (tools/de405), turned from its ICRF axes by the IAU 2006 frame bias; the Earth',
                 '# is the integrated Earth-Moon barycentre less the ELP/MPP02 Moon / (1 + 81.30056).',
                 '# Mean equator and equinox J2000, au.',
                 '# Generated by tools/series/gen.py --integration DIR --fixture (see tools/series/README.md).']
    lines += ['# columns: span jd then x y z of ' + ' '.join(FIX_BODIES),
              '# span 0: 1600..2200, span 1: -3000..+3000']
    for span, jd in ((0, near), (1, far)):
        vals = [reference_eq(ref, b, jd) if b != 'earth' else
                reference_eq(ref, 'earth', jd) for b in FIX_BODIES]
        for i in range(len(jd)):
            row = ['%d' % span, '%.4f' % jd[i]]
            for v in vals:
                row.extend('%.15e' % v[k, i] for k in range(3))
            lines.append(' '.join(row))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as fh:
        fh.write('\n'.join(lines) + '\n')
    return path


# ---------------------------------------------------------------- main

def fit_settings(body, integration, given):
    """The settings of a body's fit: those of the command line if any were given, else the
    body's own for a fit to the integration, else the defaults; applied to the module's
    switches, which build_table reads."""
    global ERA, SWAP, OWN_SECULAR, TOL_DEG_OVERRIDE
    settings = dict(given) if given else dict(DE405_FIT[body] if integration else {})
    OWN_SECULAR = settings.get('own_secular', False)
    SWAP = settings.get('swap', (0, 0))
    ERA = settings.get('era')
    TOL_DEG_OVERRIDE = settings.get('tol_deg')
    return settings


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--ref', required=True, help='JSON written by dump.mjs')
    ap.add_argument('--root', required=True, help='repository root')
    ap.add_argument('--bodies', default=','.join(ORDER))
    ap.add_argument('--fixture', action='store_true', help='also write the reference fixture')
    ap.add_argument('--report', help='write the accuracy table to this file')
    ap.add_argument('--nterms', type=int, help='override the number of periodic terms')
    ap.add_argument('--cache', help='directory that keeps reference evaluations between runs')
    ap.add_argument('--reference', help="another reference theory: 'module:function' taking "
                    "(body, jd) and returning heliocentric equatorial J2000 positions (3, n), au")
    ap.add_argument('--swap', help='ROUNDS:COUNT: rounds of swapping at most COUNT terms judged '
                    'on the residual of the fit to the reference')
    ap.add_argument('--own-secular', action='store_true', help="fit Mercury's periodic terms "
                    "beside a secular part of the reference's own (the table keeps the given one)")
    ap.add_argument('--era', help='FIRST:LAST:N:WEIGHT: N more fit dates over the years FIRST..LAST, '
                    'each of that weight')
    ap.add_argument('--tol-deg', type=float, help='arcsec: size below which a time power or '
                    'a phase drift is neglected (default: the table\'s own)')
    ap.add_argument('--integration', help='work directory of tools.de405.integrate: fit to '
                    'that integration instead of VSOP87 (the terms are still chosen from VSOP87)')
    args = ap.parse_args()
    global CACHE_DIR, REFERENCE_HOOK, INTEGRATION
    given = {}
    if args.nterms:
        given['nterms'] = args.nterms
    if args.own_secular:
        given['own_secular'] = True
    if args.swap:
        rounds, count = args.swap.split(':')
        given['swap'] = (int(rounds), int(count))
    if args.era:
        lo, hi, n, w = args.era.split(':')
        given['era'] = (float(lo), float(hi), int(n), float(w))
    if args.tol_deg:
        given['tol_deg'] = args.tol_deg
    if args.reference:
        import importlib
        mod, fn = args.reference.split(':')
        REFERENCE_HOOK = getattr(importlib.import_module(mod), fn)
    if args.integration:
        from tools.de405.reference import IntegrationReference
        INTEGRATION = IntegrationReference(args.integration)
    if args.cache:
        os.makedirs(args.cache, exist_ok=True)
        CACHE_DIR = args.cache
    with open(args.ref) as fh:
        ref = json.load(fh)
    wp, wm = check_reference(ref)
    print('reference sums agree with the package: planets %.1e, Moon %.1e' % (wp, wm))
    if args.fixture:
        print('fixture', write_fixture(ref, args.root))
    report = ['| Body | table | periodic terms | values per table | argument bytes | '
              '1600-2200 helio / geo (") | -3000..+3000 helio / geo (") |',
              '|---|---|---|---|---|---|---|']
    chk_near = year_to_jd(kronecker(3000, 1600.0, 2200.0, 0.9))
    chk_far = year_to_jd(kronecker(6000, -3000.0, 3000.0, 0.55))
    e_near = reference_eq(ref, 'earth', chk_near)
    e_far = reference_eq(ref, 'earth', chk_far)
    for body in [b for b in args.bodies.split(',') if b]:
        cfg = BODIES[body]
        settings = fit_settings(body, bool(args.integration), given)
        print('%s: %s' % (body, settings or 'defaults'), flush=True)
        tab = build_table(ref, body, cfg, settings.get('nterms', cfg['nterms']))
        check_invariant(tab)
        path = write_table(tab, args.root)
        # accuracy of the table as written, through the evaluator's emulation
        written = evaluator.parse_table(path)
        hn, gn = accuracy(ref, written, body, chk_near, e_near)
        hf, gf = accuracy(ref, written, body, chk_far, e_far)
        np_, nv, nb = reparse_check(tab)
        if body == 'emb':
            # heliocentric only: seen from the Earth the barycentre's error means nothing
            line = '| %s | %s | %d | %d | %d | %.3f / - | %.3f / - |' % (
                NAMES[body], cfg['table'], np_, nv, nb, hn, hf)
        else:
            line = '| %s | %s | %d | %d | %d | %.3f / %.3f | %.3f / %.3f |' % (
                NAMES[body], cfg['table'], np_, nv, nb, hn, gn, hf, gf)
        report.append(line)
        print(line, path, flush=True)
    if args.report:
        with open(args.report, 'w') as fh:
            fh.write('\n'.join(report) + '\n')


if __name__ == '__main__':
    main()
