"""The fit: every kept coefficient re-fitted by weighted linear least squares against
the reference, through the evaluators' own arguments, with optional rounds of term
swaps judged on the fit's residual.
"""
import numpy as np

from tools.common.evaluator import FREQS, MEAN_ELEMENTS, PHASES, STR, J2000, TIMESCALE
from tools.common.vsop87 import millennia
from tools.series.settings import (EMB_FIRST, EMB_POLY, MER_FIRST, MER_POLY, MERGE_DF, NU_GIVEN,
                                   RIDGE, SWAP_POOL, FitSettings, year_to_jd)
from tools.series.terms import select_terms, slot_args, term_angle


def fit_epochs(n, seed, era=None):
    """Fit dates and their weights: three quarters spread at random over -3000..+3000, one
    quarter over 1500..2300, all of weight 1, and the era's dates if given. A fixed seed of
    numpy's legacy generator keeps them the same on every run; random rather than regular
    spacing keeps the short-period terms from aliasing."""
    rs = np.random.RandomState(seed)
    lo, hi = year_to_jd(-3000.0), year_to_jd(3000.0)
    mlo, mhi = year_to_jd(1500.0), year_to_jd(2300.0)
    n_mod = n // 4
    jd = np.concatenate([rs.uniform(lo, hi, n - n_mod), rs.uniform(mlo, mhi, n_mod)])
    w = np.ones(len(jd))
    if era is not None:
        # extra dates over the years the tables are used most, weighted more
        elo, ehi, n_era, weight = era
        jd = np.concatenate([jd, rs.uniform(year_to_jd(elo), year_to_jd(ehi), n_era)])
        w = np.concatenate([w, np.full(n_era, weight)])
    return jd, w


def unwrap_to(x, near):
    """x (radians) shifted by whole turns to lie within half a turn of near."""
    return near + np.remainder(x - near + np.pi, 2 * np.pi) - np.pi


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


def solve(X, colinfo, targets, body, first, poly_nt, free_poly=False, keep_q=False):
    """Least squares of every coordinate; returns the coefficients and, per set of free
    columns, (free mask, Q (kept if keep_q, for swapping), R, column norms, coordinates)
    for swap_terms. Mercury's and the barycentre's polynomial term is held at its given
    value unless free_poly."""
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
        fits.append((~fixed, Q if keep_q else None, Rm, norms, [c for c, _ in group]))
        del Q
    return results, fits


def swap_terms(chosen, nfixed, groups, X, colinfo, results, fits, targets, T, A, sw, cfg, slots,
               count, pool=SWAP_POOL):
    """Swaps the terms that the fit needs least for the candidates that would lower its
    residual most, judged on the reference itself (the fit's weighted residual), not on
    the reference theory's term sizes. A term's worth is the rise of the residual's sum of
    squares (L, B and R together) without it; a candidate's, the fall with it alone added.
    At most count terms are swapped, among pool candidates. Returns the new list and the
    number of terms swapped."""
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
        if len(cands) == pool:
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
        if swapped == count or gain[ci] <= worth[ti]:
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


def fit_targets(reference, body, cfg, kind, jd, poly_nt, own_secular):
    """The fit's times, arguments and targets (in coefficient units) at the dates
    (reference: a reference.Reference)."""
    T = (jd - J2000) / TIMESCALE
    A = slot_args(kind, jd)
    L, B, R = reference.lbr_program(body, jd)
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
        sec = reference.secular(body, t)
        poly_cols = np.stack([T ** p for p in range(poly_nt, -1, -1)], axis=1)
        targets = {'L': yL - sec['L'] / STR, 'B': yB - sec['B'] / STR,
                   'R': yR - (sec['R'] / d - 1.0) / STR}
        for c in 'LBR':
            # the fixed polynomial is replaced by VSOP87's secular part in these targets
            targets[c] = targets[c] + poly_cols @ np.array(MER_POLY[c])
    return T, A, targets


def build_table(reference, body, cfg, nterms, fit=FitSettings(), nfit=None, log=print):
    """The table of a body (cfg: its BODIES entry), fitted to the reference with the fit
    settings."""
    kind = 'g3' if body == 'emb' else 'g'
    chosen, groups, slots = select_terms(reference.ref, body, cfg, nterms, fit.tol_deg)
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
    jd, weight = fit_epochs(nfit, 20000101, fit.era)
    own_secular = body == 'mercury' and fit.own_secular
    T, A, targets = fit_targets(reference, body, cfg, kind, jd, poly_nt, own_secular)
    # weighted least squares: rows scaled by the square roots of the weights
    sw = np.sqrt(weight)
    targets = {c: targets[c] * sw for c in 'LBR'}
    nfixed = 1 if first is not None else 0
    rounds, count = fit.swap
    if rounds:
        # dates the fit does not see: a round of swaps stands only if it lowers the
        # residual there too
        jd_h = np.random.RandomState(20000102).uniform(year_to_jd(-3000.0), year_to_jd(3000.0), 4000)
        T_h, A_h, targets_h = fit_targets(reference, body, cfg, kind, jd_h, poly_nt, own_secular)

        def held_out(chosen, results):
            Xh, _ = design(chosen, T_h, A_h, poly_nt, np.ones(len(jd_h)))
            return sum(float(((targets_h[c] - Xh @ results[c]) ** 2).sum()) for c in 'LBR')
    rnd = 0
    best = None
    while True:
        X, colinfo = design(chosen, T, A, poly_nt, sw)
        results, fits = solve(X, colinfo, targets, body, first, poly_nt, own_secular, bool(rounds))
        if rounds:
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
        if rnd == rounds:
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
