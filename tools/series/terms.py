"""Term selection: the VSOP87 frequencies identified as integer combinations of the
evaluators' arguments, grouped, ranked and cut to each table's limits.
"""
import math
import os

import numpy as np

from tools.common import evaluator
from tools.common.evaluator import MEAN_ELEMENTS, RTS, STR
from tools.series.settings import ID_TOL, MERGE_DF, MIN_SIZE, NU_GIVEN, NU_VSOP, SPAN_T, TOL_DEG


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
    # ref: the JSON of dump.mjs
    """All VSOP87 terms of a body as rows (coord, power, amplitude ", phase, freq)."""
    out = []
    s = ref['vsop87b'][body]
    for ci, c in enumerate('LBR'):
        f = RTS if c != 'R' else RTS / rmean
        for k, rows in s[c].items():
            for A, B, C in rows:
                out.append((ci, int(k), abs(A) * f, B, C))
    return np.array(out, dtype=float)


def select_terms(ref, body, cfg, nterms, tol_override=None):
    """Choose the argument combinations and their time degrees for a table (ref: the JSON
    of dump.mjs; tol_override: FitSettings.tol_deg)."""
    tol_deg = tol_override or cfg.get('tol_deg', TOL_DEG)
    kind = 'g3' if body == 'emb' else 'g'
    src = 'earth' if body == 'emb' else body
    terms = vsop_terms(ref, src, cfg['distance'])
    # terms too small to matter anywhere in the span are not looked at
    terms = terms[terms[:, 2] * SPAN_T ** terms[:, 1] >= MIN_SIZE]
    C = terms[:, 4]
    nonzero = C != 0.0
    hs_all = cfg['maxharm']
    slots = [i + 1 for i, h in enumerate(hs_all) if h > 0]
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
