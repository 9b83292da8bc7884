"""Identification of the lunar theory's terms as integer combinations of the arguments.

Every term of the theory is A*sin(p0 + p1*T + ... + p4*T^4).  The higher phase
coefficients p2..p4 come only from the lunar arguments D, F, l', l and the mean
longitude W1 (the planetary longitudes of the theory are linear in time), so they fix
those multiples exactly; the rest of the rate p1 is then a combination of the eight
planetary mean longitudes, found by a meet-in-the-middle search with rates that are
themselves refined from the identified terms.  The result is expressed in the slots
of the program's fundamental arguments: 1-8 planets, 10 D, 11 F, 12 l', 13 l,
14 L (the theory's W1 counted with the precession of the equinox, as L is)."""
import itertools
import numpy as np

STR = 4.84813681109536e-06
# The theory's own planetary mean motions ("/century). A least-squares refinement of the
# program's rates over the theory's unambiguous small-multiple terms lands on these
# values; Uranus and Neptune keep the program's rates (their terms are not used).
PLANET_RATES_THEORY = np.array([538101628.66888, 210664136.45777, 129597742.29300, 68905077.65936,
                                10925660.57335, 4399609.33632, 1542481.19393, 786550.32074]) * STR


def lunar_basis(elp):
    """Phase polynomials (p0..p4) of D, F, l', l and W1 as the theory uses them."""
    L0 = elp.series['L'][0]
    B0 = elp.series['B'][0]

    def find(rows, rate):
        i = np.argmin(np.abs(rows[:, 2] - rate))
        assert abs(rows[i, 2] - rate) < 1e-6
        return rows[i, 1:]
    l = L0[0, 1:]                       # 22639" sin l
    F = B0[0, 1:]                       # 18461" sin F
    D = find(L0, 7771.377144990897)     # the variation's companion term sin D
    lp = find(L0, 628.3019552140604)    # sin l'
    return np.array([D, F, lp, l, elp.W1])


def all_terms(elp):
    rows = []
    for c in 'LBR':
        for k, v in elp.series[c].items():
            for r in v:
                rows.append((c, k, r))
    return rows


def identify(elp, n_planetary=6000, log=print):
    rows = all_terms(elp)
    P = np.array([r[2][1:] for r in rows])
    A = np.array([r[2][0] for r in rows])
    basis = lunar_basis(elp)
    rng = [range(-14, 15), range(-8, 9), range(-8, 9), range(-10, 11), range(-4, 5)]
    combos = np.array(list(itertools.product(*rng)))
    hi = combos @ basis[:, 2:]
    order = np.argsort(hi[:, 0])
    hs = hi[order]
    lun = np.zeros((len(rows), 5), int)
    for i in range(len(rows)):
        t = P[i, 2:]
        lo = np.searchsorted(hs[:, 0], t[0] - 1e-14)
        up = np.searchsorted(hs[:, 0], t[0] + 1e-14)
        cand = [j for j in range(lo, up)
                if abs(hs[j, 1] - t[1]) < 1e-17 + 1e-9 * abs(t[1]) and abs(hs[j, 2] - t[2]) < 1e-19 + 1e-9 * abs(t[2])]
        if len(cand) != 1:
            raise RuntimeError('term %d: %d candidates for the lunar multiples' % (i, len(cand)))
        lun[i] = combos[order[cand[0]]]
    # precession rate carried by W1 terms: the rate of p1 left over by a lone W1 term
    res = P[:, 1] - lun @ basis[:, 1]
    only_w = np.where((np.abs(lun[:, :4]).sum(1) == 0) & (lun[:, 4] == 1))[0]
    prec = res[only_w[0]]
    r = res - lun[:, 4] * prec
    plan = np.zeros((len(rows), 8), int)
    isplan = np.abs(r) > 1e-7
    sel = np.where(isplan)[0]
    # ranked by size at the ends of the fit span (T = -50 centuries): a term of the
    # theory's T^k series grows like 50^k there
    K = np.array([r[1] for r in rows])
    sel = sel[np.argsort(-np.abs(A[sel]) * 50.0 ** K[sel])][:n_planetary]
    rA = [range(-6, 7), range(-30, 31), range(-30, 31), range(-30, 31)]
    rB = [range(-12, 13), range(-14, 15), range(-8, 9), range(-8, 9)]
    cA = np.array(list(itertools.product(*rA)), dtype=np.int16)
    cB = np.array(list(itertools.product(*rB)), dtype=np.int16)

    def search(rates, tol, idx):
        fA = cA @ rates[:4]
        fB = cB @ rates[4:]
        oA = np.argsort(fA)
        fAs = fA[oA]
        out = {}
        for i in idx:
            tgt = r[i] - fB
            lo = np.searchsorted(fAs, tgt - tol)
            hi_ = np.searchsorted(fAs, tgt + tol)
            nb = hi_ - lo
            if nb.sum() == 0:
                out[i] = None
                continue
            bi = np.repeat(np.arange(len(fB)), nb)
            ai = oA[np.concatenate([np.arange(a, b) for a, b in zip(lo[nb > 0], hi_[nb > 0])])]
            k = np.concatenate([cA[ai], cB[bi]], axis=1).astype(int)
            err = fA[ai] + fB[bi] - r[i]
            nrm = np.abs(k).sum(1)
            o = np.lexsort((np.abs(err), nrm))
            out[i] = (k[o[0]], err[o[0]], nrm[o[0]], nrm[o[1]] if len(o) > 1 else 999)
        return out

    rates = PLANET_RATES_THEORY
    out = search(rates, 1e-8, sel)
    miss = [i for i in sel if out[i] is None]
    log('planetary rates of the theory ("/cy): ' + ' '.join('%.5f' % x for x in rates / STR))
    log('planetary terms identified: %d of %d searched; largest unidentified %.2e" at -3000'
        % (len(sel) - len(miss), len(sel), max([abs(A[i]) * 50.0 ** K[i] for i in miss], default=0.0)))
    known = np.zeros(len(rows), bool)
    known[~isplan] = True
    for i in sel:
        if out[i] is not None:
            plan[i] = out[i][0]
            known[i] = True
    # slots: 1-8 planets, 10 D, 11 F, 12 l', 13 l, 14 L
    slots = np.zeros((len(rows), 15), int)
    slots[:, 1:9] = plan
    slots[:, 10:15] = lun
    return rows, slots, known
