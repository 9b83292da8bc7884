"""Pluto's perturbation series: the evaluator's arguments, term selection and least squares.

The series gives the heliocentric ecliptic longitude L and latitude B (arcseconds) and
the radius through R (r = distance * (1 + STR * R)) as one polynomial term plus periodic
terms A(T) cos(theta) + B(T) sin(theta), theta an integer combination of the linear
mean longitudes of Jupiter, Saturn, Uranus, Neptune and Pluto, T in units of
10000 Julian years from J2000.  The ecliptic is the one the program reaches from the
J2000 equator with its own obliquity at J2000.
"""

import numpy as np

from tools.common import evaluator
from tools.common.evaluator import EPS_J2000, FREQS, STR, TIMESCALE, J2000

DISTANCE = 39.54
NARGS = 9
MAXHARM = [0, 0, 0, 0, 2, 2, 9, 13, 13]
MAXPOW = 7
SLOTS = [4, 5, 6, 7, 8]  # 0-based slots of Jupiter .. Pluto
LIMITS = [MAXHARM[s] for s in SLOTS]


def equatorial_to_program_ecliptic(v):
    c, s = np.cos(EPS_J2000), np.sin(EPS_J2000)
    return np.stack([v[..., 0], c * v[..., 1] + s * v[..., 2], -s * v[..., 1] + c * v[..., 2]], axis=-1)


def program_ecliptic_to_equatorial(v):
    c, s = np.cos(EPS_J2000), np.sin(EPS_J2000)
    return np.stack([v[..., 0], c * v[..., 1] - s * v[..., 2], s * v[..., 1] + c * v[..., 2]], axis=-1)


def targets(pos_eq):
    """Equatorial J2000 positions (N,3), in time order -> L (unwrapped), B, R in arcseconds."""
    e = equatorial_to_program_ecliptic(pos_eq)
    r = np.linalg.norm(e, axis=1)
    lon = np.unwrap(np.arctan2(e[:, 1], e[:, 0]))
    lat = np.arcsin(e[:, 2] / r)
    return lon / STR, lat / STR, (r / DISTANCE - 1.0) / STR


def time_arg(jd):
    return (np.asarray(jd, dtype=float) - J2000) / TIMESCALE


def arguments(T):
    """Mean-longitude arguments (radians) of slots 5..9 as the evaluator forms them, (N,5)."""
    return evaluator.linear_args(T, [s + 1 for s in SLOTS]).T


def frequency(combo):
    return float(np.dot(combo, FREQS[SLOTS]))


def canonical(combo):
    """Sign-normalised combination: the first non-zero multiple is positive."""
    for j in combo:
        if j != 0:
            return tuple(combo) if j > 0 else tuple(-x for x in combo)
    return tuple(combo)


def candidate_library(max_slots=3):
    """All canonical combinations within the harmonic limits with 1..max_slots slots used."""
    import itertools
    ranges = [range(-m, m + 1) for m in LIMITS]
    out = set()
    for combo in itertools.product(*ranges):
        used = sum(1 for j in combo if j != 0)
        if used == 0 or used > max_slots:
            continue
        out.add(canonical(combo))
    return sorted(out)


class Basis:
    """Design-matrix columns at fixed epochs for the polynomial and a list of terms."""

    def __init__(self, T):
        self.T = np.asarray(T, dtype=float)
        self.args = arguments(self.T)
        self.powers = np.stack([self.T ** p for p in range(MAXPOW + 1)], axis=1)

    def angles(self, combos):
        return self.args @ np.array(combos, dtype=float).T

    def matrix(self, terms):
        """terms: list of (combo, nt).  Columns: T^0..T^7, then per term p=0..nt: T^p cos, T^p sin."""
        cols = [self.powers]
        if terms:
            th = self.angles([c for c, _ in terms])
            c, s = np.cos(th), np.sin(th)
            for i, (_, nt) in enumerate(terms):
                for p in range(nt + 1):
                    cols.append((self.powers[:, p] * c[:, i])[:, None])
                    cols.append((self.powers[:, p] * s[:, i])[:, None])
        return np.concatenate(cols, axis=1)


def solve(A, rhs, w):
    """Weighted least squares with column scaling, by Householder QR.

    rhs (N,k) right-hand sides, w (N,) row weights shared by them."""
    Aw = A * w[:, None]
    norms = np.sqrt((Aw * Aw).sum(axis=0))
    norms[norms == 0] = 1.0
    q, r = np.linalg.qr(Aw / norms)
    x = np.linalg.solve(r, q.T @ (rhs * w[:, None]))
    return x / norms[:, None]


def unpack(coef, terms):
    """Coefficient vector of one coordinate -> polynomial (low power first) and per-term (A_p, B_p) lists."""
    poly = coef[: MAXPOW + 1]
    i = MAXPOW + 1
    per = []
    for _, nt in terms:
        pairs = []
        for p in range(nt + 1):
            pairs.append((coef[i], coef[i + 1]))
            i += 2
        per.append(pairs)
    return poly, per


def select_terms(basis, rhs, w, budget, log, per_round=20, promote=True, always=(), min_cycles=1.5):
    """Greedy selection of combinations (and of higher time powers) by residual projection."""
    library = candidate_library()
    terms = [(c, MAXPOW) for c in always]
    chosen = set(c for c in always)
    span = basis.T.max() - basis.T.min()
    # Two combinations whose phases drift apart by less than min_cycles turns over the span
    # are nearly the same column: one of them, with time-polynomial coefficients, carries
    # both (Pluto's 3:2 resonance with Neptune makes such pairs common).  The same holds for
    # a combination of very long period against the polynomial term.
    min_sep = min_cycles * 1296000.0 / span
    freqs_taken = [0.0] + [frequency(c) for c in always]
    while True:
        A = basis.matrix(terms)
        coef = solve(A, rhs, w)
        res = (rhs - A @ coef) * w[:, None]
        log("  %3d terms, %4d columns: weighted residual max %.3f rms %.4f" %
            (len(terms), A.shape[1], np.abs(res).max(), np.sqrt((res ** 2).mean())))
        if len(terms) >= budget:
            return terms, coef
        # Scores of new combinations.
        cands = [c for c in library if c not in chosen]
        scores = np.zeros(len(cands))
        for lo in range(0, len(cands), 800):
            th = basis.angles(cands[lo:lo + 800])
            cs, sn = np.cos(th), np.sin(th)
            for k in range(rhs.shape[1]):
                rk = res[:, k] * w
                scores[lo:lo + 800] += ((rk @ cs) ** 2 + (rk @ sn) ** 2) / (0.5 * (w @ w))
        picks = []
        order = np.argsort(-scores, kind="stable")
        for idx in order:
            if len(picks) >= per_round or len(terms) + len(picks) >= budget:
                break
            f = frequency(cands[idx])
            if any(abs(abs(f) - abs(g)) < min_sep for g in freqs_taken):
                continue
            freqs_taken.append(f)
            picks.append((cands[idx], scores[idx]))
        # Scores of one more time power on the terms already chosen.
        promos = []
        if promote and terms:
            th = basis.angles([c for c, _ in terms])
            cs, sn = np.cos(th), np.sin(th)
            for i, (c, nt) in enumerate(terms):
                if nt >= MAXPOW:
                    continue
                tp = basis.powers[:, nt + 1]
                wc, ws = w * tp * cs[:, i], w * tp * sn[:, i]
                sc = 0.0
                for k in range(rhs.shape[1]):
                    sc += (res[:, k] @ wc) ** 2 / (wc @ wc) + (res[:, k] @ ws) ** 2 / (ws @ ws)
                promos.append((sc, i))
            promos.sort(reverse=True)
        # New combinations and extra time powers compete on the same score.
        pool = [(sc, 0, c) for c, sc in picks] + [(sc, 1, i) for sc, i in promos]
        pool.sort(key=lambda x: -x[0])
        nprom = 0
        added = []
        for sc, kind, item in pool[:per_round]:
            if kind == 1:
                c, nt = terms[item]
                terms[item] = (c, nt + 1)
                nprom += 1
            else:
                added.append(item)
        for c in added:
            terms.append((c, 0))
            chosen.add(c)
        picks = added
        freqs_taken = [0.0] + [frequency(c) for c, _ in terms]
        if not picks and nprom == 0:
            return terms, coef


def fmt(x):
    """Coefficient as printed in the table: 6 decimals (micro-arcseconds), trailing zeros dropped."""
    s = "%.6f" % x
    s = s.rstrip("0")
    if s.endswith("."):
        s += "0"
    if s == "-0.0":
        s = "0.0"
    return s


def encode(terms, coefs):
    """Table streams from the fitted terms.  coefs: (ncols, 3) for L, B, R.

    Returns (argbytes, [lon, lat, rad] lists of printed values, term order)."""
    args = [0, MAXPOW]
    tabs = [[], [], []]
    for k in range(3):
        poly, _ = unpack(coefs[:, k], terms)
        tabs[k].extend(fmt(poly[p]) for p in range(MAXPOW, -1, -1))
    per_all = [unpack(coefs[:, k], terms)[1] for k in range(3)]
    for i, (combo, nt) in enumerate(terms):
        pairs = [(j, SLOTS[n] + 1) for n, j in enumerate(combo) if j != 0]
        args.append(len(pairs))
        for j, m in pairs:
            args.extend([j, m])
        args.append(nt)
        for k in range(3):
            for p in range(nt, -1, -1):
                a, b = per_all[k][i][p]
                tabs[k].extend([fmt(a), fmt(b)])
    args.append(-1)
    return args, tabs


def table(args, tabs):
    """The table as the evaluator's emulation reads it (values as printed)."""
    return dict(name='plu404', nargs=NARGS, maxharm=MAXHARM, maxpow=MAXPOW, args=args,
                tabs=[[float(x) for x in t] for t in tabs], distance=DISTANCE,
                timescale=TIMESCALE, scale=1.0)


def gplan_emulate(jd, args, tabs):
    """The program's series evaluator (tools.common.evaluator): longitude, latitude
    (radians) and radius (au)."""
    return evaluator.gplan(table(args, tabs), jd)


def polar_to_equatorial(lon, lat, r):
    cb = np.cos(lat)
    e = np.stack([r * cb * np.cos(lon), r * cb * np.sin(lon), r * np.sin(lat)], axis=-1)
    return program_ecliptic_to_equatorial(e)
