"""Fits the lunar series tables mlr404 (longitude and distance) and mlat404 (latitude).

Reference: ELP/MPP02 fitted to DE405, full version, from npm astronomia (see README.md).
Usage: python3 -m tools.moon.moonfit ELP_JSON OUTPUT_SOURCE_DIR
Run it through tools/regenerate.sh moon, which pins the thread count so reruns give the
same digits.
"""
import os
import pickle
import sys
import numpy as np

from tools.common import elp as elpmod
from tools.common import evaluator, frames, tablewriter
from tools.moon import ident

STR = frames.STR
J2000 = frames.J2000
DIST_AU = 0.00257356868953           # moonlr.distance
AU_KM = 149597870.691
TSCALE = 3652500.0                   # days in the series' time unit
UNIT = 1e-4                          # arcseconds per coefficient unit
YEAR = 365.25
SPAN = (J2000 + (-3000 - 2000) * YEAR, J2000 + (3000 - 2000) * YEAR)
MODERN = (J2000 + (1600 - 2000) * YEAR, J2000 + (2200 - 2000) * YEAR)

# Highest multiple allowed per slot (index = slot number).
MAXHARM_LR = [0, 3, 26, 29, 23, 5, 10, 0, 0, 0, 8, 4, 4, 6, 2]
MAXHARM_LAT = [0, 0, 26, 29, 8, 3, 5, 0, 0, 0, 6, 5, 3, 5, 1]
# Order in which the pairs of a term are written.
PAIR_ORDER = [10, 12, 13, 11, 14, 1, 2, 3, 4, 5, 6, 7, 8]

# Rows of the tables that are fixed (coefficients as stored, highest power first).
FIXED_LR_POLY = ([175667, 66453, 5249, -42], [-5422, -2120, 1077, 772])
FIXED_LR = [
    ([(1, 13)], 3, [14071, 5280, 5614, 3026, 488, 1576, -2, 226395859],
     [-2411, 7074, -1529, 2828, -1335, 247, -112000844, -1]),
    ([(-1, 10), (2, 13), (-1, 11), (3, 3), (-7, 4)], 0, [232, -289], [1, 3]),
]
FIXED_LAT_POLY = [-3, -4]
FIXED_LAT = [([(1, 11)], 3, [3140, 39, 1221, 120, 96, -30, -1, 184612405])]

MODERN_WEIGHT = float(os.environ.get('MOONFIT_MODERN_WEIGHT', '4.0'))  # weight of 1600-2200 epochs
POOL = float(os.environ.get('MOONFIT_POOL', '2.0'))  # candidate pool, times the term count
N_LR = int(os.environ.get('MOONFIT_N_LR', '631'))     # periodic terms of moonlr
N_LAT = int(os.environ.get('MOONFIT_N_LAT', '400'))   # periodic terms of moonlat
N_WIDE = 8000                                          # fit epochs over the whole span
N_MODERN = int(os.environ.get('MOONFIT_N_MODERN', '6000'))  # extra fit epochs in 1600-2200
# Final re-weighting towards the smallest largest error (Lawson's iteration) on a denser
# sampling; the aims weigh each epoch (errors relative to the aim of its span).
IRLS = int(os.environ.get('MOONFIT_IRLS', '6'))
N_IRLS_WIDE = int(os.environ.get('MOONFIT_IRLS_WIDE', '48000'))
N_IRLS_MODERN = int(os.environ.get('MOONFIT_IRLS_MODERN', '8000'))
# Aims per component: 1600-2200, whole span (arcsec; km for the distance), and the size
# of one arcsecond of the series in those units.
AIMS = {'lon': (0.4, 0.8, 1.0), 'lat': (0.3, 0.8, 1.0),
        'dist': (0.4, 0.8, STR * DIST_AU * AU_KM)}


def log(*a):
    print(*a, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- reference
def reference(elp, J):
    """Moon on the mean ecliptic and equinox of date: series targets in coefficient units."""
    xyz = elp.xyz(J) / AU_KM
    eq = xyz @ frames.elp_to_j2000_matrix().T
    date = frames.precess_to_date(eq, J)
    ecl = frames.equator_to_ecliptic_of_date(date, J)
    r = np.sqrt((ecl ** 2).sum(-1))
    lon = np.arctan2(ecl[:, 1], ecl[:, 0]) / STR
    lat = np.arcsin(ecl[:, 2] / r) / STR
    LP = evaluator.mean_elements(J)[14]
    dl = lon - LP
    dl = dl - 1296000.0 * np.round(dl / 1296000.0)
    dr = (r / DIST_AU - 1.0) / STR
    return dl / UNIT, lat / UNIT, dr / UNIT


# ---------------------------------------------------------------- terms
def key_of(mult):
    """Canonical pair list of a multiple vector (first used pair positive); sign flip."""
    pairs = [(int(mult[s]), s) for s in PAIR_ORDER if mult[s] != 0]
    if not pairs:
        return None, 1
    sgn = 1 if pairs[0][0] > 0 else -1
    return tuple((j * sgn, s) for j, s in pairs), sgn


def allowed(key, maxharm):
    return all(abs(j) <= maxharm[s] for j, s in key)


def angles(J, keys):
    a = evaluator.mean_elements(J)
    th = np.zeros((len(keys), len(J)))
    for n, key in enumerate(keys):
        for j, s in key:
            th[n] += j * (STR * a[s])
    return th


def columns(J, keys, nts):
    """Design columns for periodic terms: per term, for p = nt..0: T^p cos, T^p sin."""
    T = (J - J2000) / TSCALE
    th = angles(J, keys)
    cols = []
    for n, nt in enumerate(nts):
        c, s = np.cos(th[n]), np.sin(th[n])
        for p in range(nt, -1, -1):
            tp = T ** p
            cols.append(tp * c)
            cols.append(tp * s)
    return np.array(cols).T


def fixed_sum(J, poly, terms, which):
    T = (J - J2000) / TSCALE
    v = np.zeros_like(J)
    for c in poly:
        v = v * T + c
    for pairs, nt, *tabs in terms:
        tab = tabs[which]
        key = tuple(pairs)
        th = angles(J, [key])[0]
        A = np.zeros_like(J)
        B = np.zeros_like(J)
        for p in range(nt + 1):
            A = A * T + tab[2 * p]
            B = B * T + tab[2 * p + 1]
        v += A * np.cos(th) + B * np.sin(th)
    return v


def term_importance(rows, slots, known, series, maxharm, unit_of):
    """Size of each identified argument over the fit span, per series name."""
    imp = {}
    for (c, k, r), m, ok in zip(rows, slots, known):
        if not ok or c not in series:
            continue
        key, _ = key_of(m)
        if key is None:
            continue
        w = abs(r[0]) * 50.0 ** k * unit_of[c]
        imp[key] = imp.get(key, 0.0) + w
    return imp


def solve(X, Y):
    scale = np.sqrt((X ** 2).sum(0))
    scale[scale == 0] = 1.0
    # singular directions (slow arguments against polynomial coefficients) are cut
    # rather than carried with huge cancelling coefficients
    sol, *_ = np.linalg.lstsq(X / scale, Y, rcond=1e-7)
    return sol / scale[:, None] if sol.ndim == 2 else sol / scale


def fit_table(name, J, Ys, fixed_vals, keys, nts, n_target, Jcheck, Ycheck, fixed_check):
    """Least squares with pruning to n_target periodic terms (plus the fixed ones)."""
    keys = list(keys)
    nts = list(nts)
    while True:
        X = columns(J, keys, nts)
        Y = np.stack([y - f for y, f in zip(Ys, fixed_vals)], axis=1)
        w = np.where((J >= MODERN[0]) & (J <= MODERN[1]), MODERN_WEIGHT, 1.0)[:, None]
        sol = solve(X * w, Y * w)
        excess = len(keys) - n_target
        log('%s: %d terms, %d columns, rms %s' % (name, len(keys), X.shape[1],
            np.sqrt(((X @ sol - Y) ** 2).mean(0)) * UNIT))
        if excess <= 0:
            break
        # size of each term over the span: its coefficients at the span's ends
        size = np.zeros(len(keys))
        col = 0
        for n, nt in enumerate(nts):
            ncol = 2 * (nt + 1)
            blk = sol[col:col + ncol]
            Tm = 0.5
            mag = 0
            for q in range(nt + 1):
                mag = mag + np.abs(blk[2 * q]) * Tm ** (nt - q) + np.abs(blk[2 * q + 1]) * Tm ** (nt - q)
            size[n] = np.max(mag)
            col += ncol
        drop = np.argsort(size)[:max(1, min(excess, max(excess // 2, 40)))]
        keep = np.setdiff1d(np.arange(len(keys)), drop)
        keys = [keys[i] for i in keep]
        nts = [nts[i] for i in keep]
    return keys, nts, sol


def lawson(name, X, y, aim, J, iters, Xv, yv, Jv):
    """Coefficients that bring the largest of |error| / aim down: weighted least squares
    whose weights grow where the error is large relative to its aim (Lawson's iteration
    towards the minimax fit). The errors are sums of many short periods, so the sampled
    extremes only stand for the largest error in between; of the iterations the one with
    the smallest largest error at other epochs (Xv, yv at Jv) is kept."""
    def gain(T):
        modern = (T >= MODERN[0]) & (T <= MODERN[1])
        return modern, np.where(modern, 1.0 / aim[0], 1.0 / aim[1]) * aim[2]
    modern, g = gain(J)
    _, gv = gain(Jv)
    v = np.full(len(J), 1.0 / len(J))
    best = None
    for it in range(iters + 1):
        w = (np.sqrt(v) * g)[:, None]
        sol = solve(X * w, (y * w[:, 0]))
        e = np.abs(X @ sol - y) * UNIT * g
        ev = (np.abs(Xv @ sol - yv) * UNIT * gv).max()
        log('%s reweighting %d: max %.3f (1600-2200 %.3f, whole %.3f of the aims), other epochs %.3f'
            % (name, it, e.max(), e[modern].max(), e[~modern].max(), ev))
        if best is None or ev < best[0]:
            best = (ev, sol)
        v = v * e
        v /= v.sum()
    return best[1]


def irls_refine(name, keys, nts, comps, fixed_list, Ys, iters, Jv, Yv):
    """Re-fits the kept terms of one table at a denser sampling, towards minimax."""
    rng = np.random.default_rng(7301)
    J = np.sort(np.concatenate([rng.uniform(*SPAN, N_IRLS_WIDE),
                                rng.uniform(*MODERN, N_IRLS_MODERN)]))
    X = columns(J, keys, nts)
    Xv = columns(Jv, keys, nts)
    sols = []
    for comp, y, fixed, yv, fv in zip(comps, Ys(J), fixed_list(J), Yv, fixed_list(Jv)):
        sols.append(lawson('%s %s' % (name, comp), X, y - fixed, AIMS[comp], J, iters,
                           Xv, yv - fv, Jv))
    return np.stack(sols, axis=1)


def to_int(sol, keys, nts, ncomp):
    tabs = []
    for c in range(ncomp):
        tabs.append(np.round(sol[:, c]).astype(np.int64))
    for t in tabs:
        if not np.all(np.abs(t) < 2 ** 31 - 1):
            i = int(np.argmax(np.abs(t)))
            col = 0
            for key, nt in zip(keys, nts):
                if col + 2 * (nt + 1) > i:
                    raise RuntimeError('coefficient %d of term %s beyond 32 bits' % (t[i], key))
                col += 2 * (nt + 1)
    return tabs


def nt_for(imp):
    """Degree in time of a term's coefficients from its size at the span's ends (arcsec).
    D, F and l of mean_elements drift from the theory's by about 47" after the best
    straight line (the secular accelerations differ), so a term of 1" already moves by
    2e-4" quadratically with time across the span: the coefficients must follow."""
    if imp > 10.0:
        return 3
    if imp > 1.0:
        return 2
    if imp > 0.1:
        return 1
    return 0


def candidates(imp_main, imp_other, maxharm, fixed_keys, extra, n_pool):
    """Pool of periodic terms: the theory's largest allowed arguments, the same arguments
    moved by the Moon's mean longitude L (the ecliptic of date turns under the orbit), and
    the slow companions `extra`."""
    pool = {}
    for key, w in sorted(imp_main.items(), key=lambda kv: -kv[1]):
        if key in fixed_keys or not allowed(key, maxharm):
            continue
        pool[key] = nt_for(w)
        if len(pool) >= n_pool:
            break

    def add(mult, nt):
        key, _ = key_of(mult)
        if key is None or key in fixed_keys or key in pool or not allowed(key, maxharm):
            return
        pool[key] = nt

    def mult_of(key):
        m = np.zeros(15, int)
        for j, s in key:
            m[s] = j
        return m
    base = [k for k, _ in sorted(imp_other.items(), key=lambda kv: -kv[1])[:60]]
    base += [k for k, _ in sorted(imp_main.items(), key=lambda kv: -kv[1])[:30]]
    for key in base:
        m = mult_of(key)
        for dL in (1, -1):
            mm = m.copy()
            mm[14] += dL
            add(mm, 2)
    for L in (1, 2):
        mm = np.zeros(15, int)
        mm[14] = L
        add(mm, 3)
    for key, nt in extra:
        if key not in pool and allowed(key, maxharm):
            pool[key] = nt
    return list(pool.keys()), list(pool.values())


def main():
    elp_json, outdir = sys.argv[1], sys.argv[2]
    elp = elpmod.Elp(elp_json)
    cache = os.environ.get('MOONFIT_IDENT_CACHE')
    if cache and os.path.exists(cache):
        rows = ident.all_terms(elp)
        slots, known = pickle.load(open(cache, 'rb'))
    else:
        rows, slots, known = ident.identify(elp, n_planetary=1000, log=log)
        if cache:
            pickle.dump((slots, known), open(cache, 'wb'))
    km = 1.0
    imp_lr = term_importance(rows, slots, known, 'LR', MAXHARM_LR, {'L': 1.0, 'R': km})
    imp_lat = term_importance(rows, slots, known, 'B', MAXHARM_LAT, {'B': 1.0})

    rng = np.random.default_rng(1955)
    Jfit = np.sort(np.concatenate([rng.uniform(*SPAN, N_WIDE), rng.uniform(*MODERN, N_MODERN)]))
    rng2 = np.random.default_rng(2024)
    Jchk = np.sort(np.concatenate([rng2.uniform(*SPAN, 4000), rng2.uniform(*MODERN, 2000)]))
    log('reference at %d + %d epochs' % (len(Jfit), len(Jchk)))
    # the sampled reference is kept beside the dumped series, one file per sampling
    refcache = os.path.join(os.path.dirname(os.path.abspath(elp_json)),
                            'moonref-%d-%d.npz' % (N_WIDE, N_MODERN))
    if os.path.exists(refcache):
        z = np.load(refcache)
        ylon, ylat, ydist, clon, clat, cdist = (z[k] for k in ('a', 'b', 'c', 'd', 'e', 'f'))
    else:
        ylon, ylat, ydist = reference(elp, Jfit)
        clon, clat, cdist = reference(elp, Jchk)
        np.savez(refcache, a=ylon, b=ylat, c=ydist, d=clon, e=clat, f=cdist)

    # Slow arguments that carry what the fixed rows cannot: the difference between the
    # theory's mean longitude and L grows like T^2 (the two differ in the secular
    # acceleration), and so do the phase differences of l and F under the fixed l and F
    # terms.  2(L - D - Earth) turns with twice the precession (about 3 radians over the
    # fit span), slow enough to act as a polynomial and fast enough to stay well
    # conditioned; l and F ride on it as side bands.
    def mk(**kw):
        m = np.zeros(15, int)
        for k, v in kw.items():
            m[int(k[1:])] = v
        return key_of(m)[0]
    extra_lr = [(mk(s14=2, s10=-2, s3=-2), 3),
                (mk(s13=1, s14=2, s10=-2, s3=-2), 3), (mk(s13=1, s14=-2, s10=2, s3=2), 3)]
    extra_lat = [(mk(s11=1, s14=1, s10=-1, s3=-1), 3), (mk(s11=1, s14=-1, s10=1, s3=1), 3)]
    fixed_lr_keys = {tuple(p) for p, *_ in FIXED_LR}
    fixed_lat_keys = {tuple(p) for p, *_ in FIXED_LAT}
    stage = os.environ.get('MOONFIT_STAGE_CACHE')  # kept term sets, for reruns
    if stage and os.path.exists(stage):
        keys_lr, nts_lr, sol_lr, keys_lat, nts_lat, sol_lat = pickle.load(open(stage, 'rb'))
    else:
        keys, nts = candidates(imp_lr, imp_lat, MAXHARM_LR, fixed_lr_keys, extra_lr, int(N_LR * POOL))
        fl = fixed_sum(Jfit, FIXED_LR_POLY[0], FIXED_LR, 0)
        fd = fixed_sum(Jfit, FIXED_LR_POLY[1], FIXED_LR, 1)
        keys_lr, nts_lr, sol_lr = fit_table('moonlr', Jfit, [ylon, ydist], [fl, fd], keys, nts,
                                            N_LR - len(FIXED_LR), None, None, None)
        keys, nts = candidates(imp_lat, imp_lr, MAXHARM_LAT, fixed_lat_keys, extra_lat, int(N_LAT * POOL))
        fb = fixed_sum(Jfit, FIXED_LAT_POLY, FIXED_LAT, 0)
        keys_lat, nts_lat, sol_lat = fit_table('moonlat', Jfit, [ylat], [fb], keys, nts,
                                               N_LAT - len(FIXED_LAT), None, None, None)
        if stage:
            pickle.dump((keys_lr, nts_lr, sol_lr, keys_lat, nts_lat, sol_lat), open(stage, 'wb'))
    if IRLS > 0:
        irefcache = os.path.join(os.path.dirname(os.path.abspath(elp_json)),
                                 'moonref-irls-%d-%d.npz' % (N_IRLS_WIDE, N_IRLS_MODERN))
        ref = {}

        def dense(J):
            if not ref:
                if os.path.exists(irefcache):
                    z = np.load(irefcache)
                    ref['v'] = (z['a'], z['b'], z['c'])
                else:
                    ref['v'] = reference(elp, J)
                    np.savez(irefcache, a=ref['v'][0], b=ref['v'][1], c=ref['v'][2])
            return ref['v']
        sol_lr = irls_refine('moonlr', keys_lr, nts_lr, ('lon', 'dist'),
                             lambda J: (fixed_sum(J, FIXED_LR_POLY[0], FIXED_LR, 0),
                                        fixed_sum(J, FIXED_LR_POLY[1], FIXED_LR, 1)),
                             lambda J: (dense(J)[0], dense(J)[2]), IRLS, Jchk, (clon, cdist))
        sol_lat = irls_refine('moonlat', keys_lat, nts_lat, ('lat',),
                              lambda J: (fixed_sum(J, FIXED_LAT_POLY, FIXED_LAT, 0),),
                              lambda J: (dense(J)[1],), IRLS, Jchk, (clat,))
    ilon, idist = to_int(sol_lr, keys_lr, nts_lr, 2)
    (ilat,) = to_int(sol_lat.reshape(len(sol_lat), -1), keys_lat, nts_lat, 1)
    paths = write_tables(outdir, keys_lr, nts_lr, ilon, idist, keys_lat, nts_lat, ilat)
    # From here on the tables are checked as written, through the evaluator's emulation.
    lr, lat = (evaluator.parse_table(p) for p in paths)

    for label, (a, b) in (('1600-2200', MODERN), ('-3000..+3000', SPAN)):
        m = (Jchk >= a) & (Jchk <= b)
        J = Jchk[m]
        lon, blat, r = evaluator.gmoon(lr, lat, J)
        el = lon / STR - evaluator.mean_elements(J)[14] - clon[m] * UNIT
        el = el - 1296000.0 * np.round(el / 1296000.0)
        eb = blat / STR - clat[m] * UNIT
        ed = ((r / DIST_AU - 1.0) / STR - cdist[m] * UNIT) * STR * DIST_AU * AU_KM
        if os.environ.get('MOONFIT_RESIDUALS'):
            np.savez(os.environ['MOONFIT_RESIDUALS'] + label[:2] + '.npz', J=J, l=el, b=eb, d=ed)
        log('%s: max |dlon| %.3f"  |dlat| %.3f"  |ddist| %.3f km  (check epochs, integer tables)'
            % (label, np.abs(el).max(), np.abs(eb).max(), np.abs(ed).max()))
    fixture = os.environ.get('MOONFIT_FIXTURE')
    if fixture:
        check_fixture(fixture, lr, lat)


def check_fixture(path, lr, lat):
    """Maxima against a file of J x y z lines (J2000 equator, au), as the accuracy test
    measures them."""
    z = np.loadtxt(path, comments='#')
    J, eq = z[:, 0], z[:, 1:4]
    ecl = frames.equator_to_ecliptic_of_date(frames.precess_to_date(eq, J), J)
    r = np.sqrt((ecl ** 2).sum(-1))
    lon = np.arctan2(ecl[:, 1], ecl[:, 0]) / STR
    lat_ref = np.arcsin(ecl[:, 2] / r) / STR
    mlon, mlat, mr = evaluator.gmoon(lr, lat, J)
    el = mlon / STR - lon
    el = el - 1296000.0 * np.round(el / 1296000.0)
    eb = mlat / STR - lat_ref
    ed = (mr - r) * AU_KM
    for label, (a, b) in (('1600-2200', MODERN), ('-3000..+3000', SPAN)):
        m = (J >= a) & (J <= b)
        log('%s: max |dlon| %.3f"  |dlat| %.3f"  |ddist| %.3f km  (%s, %d epochs)'
            % (label, np.abs(el[m]).max(), np.abs(eb[m]).max(), np.abs(ed[m]).max(),
               os.path.basename(path), m.sum()))


def emit_terms(terms):
    """terms: list of (pairs or None for the polynomial, nt, [coefficient lists]).
    Returns the argument bytes and the coefficient tables."""
    args = []
    tabs = [[] for _ in terms[0][2]]
    for pairs, nt, coefs in terms:
        if pairs is None:
            args += [0, nt]
        else:
            args.append(len(pairs))
            for j, s in pairs:
                args += [j, s]
            args.append(nt)
        for t, c in zip(tabs, coefs):
            t += [int(x) for x in c]
    args.append(-1)
    return args, tabs


def split_terms(keys, nts, *flat):
    out = []
    col = 0
    for key, nt in zip(keys, nts):
        n = 2 * (nt + 1)
        out.append((key, nt, [list(f[col:col + n]) for f in flat]))
        col += n
    return out


MOON_FRAME = ('the mean ecliptic and equinox of date, reached from the theory\'s J2000 frame '
              'through the IAU 2000 frame bias and the program\'s own precession and obliquity; '
              '%s; time in 10000 Julian years from J2000 (TDT taken as the theory\'s TDB).')
MOON_REFERENCE = 'ELP/MPP02 fitted to DE405, full series, from npm astronomia 4.3.0'
MOON_ACCURACY = 'tools/moon/README.md, section "Result".'


def header(desc_name, nper):
    """The stamp of a lunar table."""
    if desc_name == 'moonlr':
        what = ('Lunar longitude and distance series (moonlr, read by g2plan in gmoon), %d '
                'periodic terms on the fundamental arguments of mean_elements.' % nper)
        units = ('longitude as a correction to the mean longitude L in units of 0.0001"; '
                 'distance r = distance * (1 + STR * 0.0001 * R)')
    else:
        what = ('Lunar latitude series (moonlat, read by g1plan in gmoon), %d periodic terms '
                'on the fundamental arguments of mean_elements.' % nper)
        units = 'latitude in units of 0.0001", held in the table lontab points to'
    return tablewriter.stamp(what, MOON_FRAME % units, MOON_REFERENCE, 'years -3000 to +3000.',
                             MOON_ACCURACY, 'tools/regenerate.sh moon')


def write_source(path, header, desc_name, maxharm, maxpow, distance, args, tabl, tabr, tabb):
    maxh = ', '.join(str(v) for v in maxharm[1:15]) + ', 0, 0, 0, 0'
    arrays = [tablewriter.array('signed char', 'args', tablewriter.rows_of([str(v) for v in args], 24))]
    for name, vals in (('tabl', tabl), ('tabb', tabb), ('tabr', tabr)):
        arrays.append(tablewriter.array('std::int32_t', name,
                                        tablewriter.rows_of([str(v) for v in vals], 8)))
    descriptor = ('const sertab %s = {\n    14, {%s}, %d,\n    args, tabl, tabb, tabr,\n'
                  '    %s, 3652500.0, 0.0001};\n' % (desc_name, maxh, maxpow, distance))
    return tablewriter.write_table(path, header, arrays, descriptor, True)


def write_tables(outdir, keys_lr, nts_lr, ilon, idist, keys_lat, nts_lat, ilat):
    terms = [(None, 3, [FIXED_LR_POLY[0], FIXED_LR_POLY[1]])]
    fixed = [(tuple(p), nt, [l, d]) for p, nt, l, d in FIXED_LR]
    fitted = split_terms(keys_lr, nts_lr, ilon, idist)
    terms += [fixed[0]] + fitted[:1] + [fixed[1]] + fitted[1:]
    check_harm(terms, MAXHARM_LR)
    args, (tabl, tabr) = emit_terms(terms)
    hdr = header('moonlr', len(terms) - 1)
    maxpow = max(nt for _, nt, _ in terms)
    paths = [write_source(outdir + '/mlr404.cpp', hdr, 'moonlr', MAXHARM_LR, maxpow,
                          '0.00257356868953', args, tabl, tabr, [-1])]
    log('moonlr: %d periodic terms, %d values per table, %d argument bytes'
        % (len(terms) - 1, len(tabl), len(args)))
    terms = [(None, 1, [FIXED_LAT_POLY])]
    fixed = [(tuple(p), nt, [b]) for p, nt, b in FIXED_LAT]
    terms += fixed + split_terms(keys_lat, nts_lat, ilat)
    check_harm(terms, MAXHARM_LAT)
    args, (tabb,) = emit_terms(terms)
    hdr = header('moonlat', len(terms) - 1)
    maxpow = max(nt for _, nt, _ in terms)
    paths.append(write_source(outdir + '/mlat404.cpp', hdr, 'moonlat', MAXHARM_LAT, maxpow,
                              '0.0', args, tabb, [-1], [-1]))
    log('moonlat: %d periodic terms, %d values per table, %d argument bytes'
        % (len(terms) - 1, len(tabb), len(args)))
    return paths


def check_harm(terms, maxharm):
    for pairs, nt, _ in terms:
        for j, s in pairs or ():
            assert 1 <= s <= 14 and abs(j) <= maxharm[s], (pairs, maxharm)


if __name__ == '__main__':
    main()
