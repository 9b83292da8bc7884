"""Long-span reference orbit of Pluto by numerical integration.

Pluto's heliocentric motion is integrated under the Sun (carrying the masses of
Mercury, Venus, the Earth-Moon system, Mars and Pluto itself) and the direct and
indirect attraction of Jupiter, Saturn, Uranus and Neptune, whose heliocentric
positions come from the full VSOP87 version B series (npm astronomia).  The
integrator is a fixed-step Stoermer-Cowell predictor-corrector of high order on
a uniform grid, started with small classical Runge-Kutta steps.  The initial
state at J2000 is fitted by least squares to astronomia's Pluto series, which
holds for 1885-2099.

All vectors are heliocentric, equatorial J2000 (the VSOP87 frame taken to the
equator by the rotation matrix of the VSOP87 documentation), au and days (TDB).
"""

import json
import os
import subprocess
from fractions import Fraction

import numpy as np

from tools.common.vsop87 import VSOP_TO_EQ, Vsop87

HERE = os.path.dirname(os.path.abspath(__file__))
J2000 = 2451545.0
GAUSS_K = 0.01720209895
MU_SUN = GAUSS_K * GAUSS_K
# Reciprocal masses (Sun / planet) of the JPL DE405 ephemeris.
INV_MASS = {
    "mercury": 6023600.0, "venus": 408523.71, "emb": 328900.5614, "mars": 3098708.0,
    "jupiter": 1047.3486, "saturn": 3497.898, "uranus": 22902.98, "neptune": 19412.24,
    "pluto": 135200000.0,
}
PERTURBERS = ("jupiter", "saturn", "uranus", "neptune")
# Sun plus the inner planets plus Pluto: the central term of Pluto's relative motion.
MU_CENTRAL = MU_SUN * (1.0 + sum(1.0 / INV_MASS[p] for p in ("mercury", "venus", "emb", "mars", "pluto")))
MU_PLANET = {p: MU_SUN / INV_MASS[p] for p in PERTURBERS}

def node(args, dates=None):
    """Runs refdata.mjs and returns its standard output."""
    text = "" if dates is None else "".join("%.17g\n" % d for d in dates)
    res = subprocess.run(["node", os.path.join(HERE, "refdata.mjs")] + list(args),
                         input=text, capture_output=True, text=True, check=True)
    return res.stdout


def node_rows(args, dates):
    return np.array([[float(v) for v in line.split()] for line in node(args, dates).splitlines()])


def spherical_to_rect(lon, lat, r):
    cb = np.cos(lat)
    return np.stack([r * cb * np.cos(lon), r * cb * np.sin(lon), r * np.sin(lat)], axis=-1)


def ecliptic_to_equatorial(v):
    return v @ VSOP_TO_EQ.T


class Vsop:
    """One VSOP87B body (coefficients as packaged in astronomia), summed by
    tools.common.vsop87 with the dates first, as the committed orbit was integrated."""

    def __init__(self, name):
        self.name = name
        self.series = Vsop87(json.loads(node(["vsop", name])))

    def spherical(self, jd):
        tau = (np.asarray(jd, dtype=float) - J2000) / 365250.0
        return np.stack(self.series.lbr(tau, dates_first=True))

    def equatorial(self, jd):
        lon, lat, r = self.spherical(jd)
        return ecliptic_to_equatorial(spherical_to_rect(lon, lat, r))


def astronomia_pluto(jd):
    rows = node_rows(["pluto"], jd)
    return ecliptic_to_equatorial(spherical_to_rect(rows[:, 0], rows[:, 1], rows[:, 2]))


def engine_pluto(jd):
    return node_rows(["pluto-engine"], jd)


def acceleration(y, planets):
    """Heliocentric acceleration of Pluto; y (m,3) states, planets (4,3) positions."""
    r2 = np.einsum("ij,ij->i", y, y)
    acc = -MU_CENTRAL * y / (r2 * np.sqrt(r2))[:, None]
    for k, p in enumerate(PERTURBERS):
        rp = planets[k]
        d = rp[None, :] - y
        d2 = np.einsum("ij,ij->i", d, d)
        acc += MU_PLANET[p] * (d / (d2 * np.sqrt(d2))[:, None] - rp / np.dot(rp, rp) ** 1.5)
    return acc


def series_coefficients(kind, order):
    """Backward-difference coefficients of the second-sum methods.

    y(n+1) - 2 y(n) + y(n-1) = h^2 sum_j c_j nabla^j f(m), with m = n (Stoermer,
    explicit) or m = n + 1 (Cowell, implicit).  Generating functions
    t^2 / ((1-t) log^2(1-t)) and t^2 / log^2(1-t), expanded exactly.
    """
    n = order + 3
    # -log(1-t)/t = sum t^k/(k+1)
    g = [Fraction(1, k + 1) for k in range(n)]
    g2 = [sum(g[i] * g[k - i] for i in range(k + 1)) for k in range(n)]
    inv = [Fraction(0)] * n  # 1 / g2
    inv[0] = 1 / g2[0]
    for k in range(1, n):
        inv[k] = -sum(g2[i] * inv[k - i] for i in range(1, k + 1)) / g2[0]
    if kind == "stormer":
        inv = [sum(inv[: k + 1]) for k in range(n)]  # times 1/(1-t)
    return inv[: order + 1]


def ordinate_weights(coeffs):
    """Turns sum_j c_j nabla^j f(m) into sum_i w_i f(m - i)."""
    from math import comb
    k = len(coeffs) - 1
    w = [Fraction(0)] * (k + 1)
    for j, c in enumerate(coeffs):
        for i in range(j + 1):
            w[i] += c * (-1) ** i * comb(j, i)
    return np.array([float(x) for x in w])


ORDER = 12  # backward differences kept: the methods are of order 13 and 14
W_PRED = ordinate_weights(series_coefficients("stormer", ORDER))
W_CORR = ordinate_weights(series_coefficients("cowell", ORDER))
RK_SUBSTEPS = 32


def rk4_start(y0, v0, h, planets_fine):
    """Positions at steps 0..ORDER of size h by classical RK4 with h/RK_SUBSTEPS steps.

    planets_fine[i] holds the perturbers at t0 + i*h/(2*RK_SUBSTEPS)."""
    hs = h / RK_SUBSTEPS
    y, v = y0.copy(), v0.copy()
    out = [y.copy()]
    for s in range(ORDER * RK_SUBSTEPS):
        p0, pm, p1 = planets_fine[2 * s], planets_fine[2 * s + 1], planets_fine[2 * s + 2]
        k1v = acceleration(y, p0); k1y = v
        k2v = acceleration(y + 0.5 * hs * k1y, pm); k2y = v + 0.5 * hs * k1v
        k3v = acceleration(y + 0.5 * hs * k2y, pm); k3y = v + 0.5 * hs * k2v
        k4v = acceleration(y + hs * k3y, p1); k4y = v + hs * k3v
        y = y + hs / 6.0 * (k1y + 2 * k2y + 2 * k3y + k4y)
        v = v + hs / 6.0 * (k1v + 2 * k2v + 2 * k3v + k4v)
        if (s + 1) % RK_SUBSTEPS == 0:
            out.append(y.copy())
    return out


def integrate_one_way(start, h, planets):
    """Continues from start (positions at steps 0..ORDER) to len(planets) steps.

    planets[n] holds the perturbers at step n.  Returns positions (N, m, 3)."""
    nsteps = len(planets)
    m = start[0].shape[0]
    ys = np.empty((nsteps, m, 3))
    for i, y in enumerate(start):
        ys[i] = y
    h2 = h * h
    f = [acceleration(ys[i], planets[i]) for i in range(ORDER + 1)]  # f[-1] is the newest
    d = ys[ORDER] - ys[ORDER - 1]
    hist = np.array(f[::-1])  # hist[i] = f(n - i)
    for n in range(ORDER, nsteps - 1):
        dp = d + h2 * np.tensordot(W_PRED, hist, axes=1)
        fp = acceleration(ys[n] + dp, planets[n + 1])
        corr = W_CORR[0] * fp + np.tensordot(W_CORR[1:], hist[:-1], axes=1)
        d = d + h2 * corr
        ys[n + 1] = ys[n] + d
        hist = np.roll(hist, 1, axis=0)
        hist[0] = acceleration(ys[n + 1], planets[n + 1])
    return ys


class Integrator:
    """Pluto orbits on the grid t0 + n*h, n = -nback .. nfwd, for several initial states at once."""

    def __init__(self, vsop, h, nback, nfwd, t0=J2000):
        self.h, self.nback, self.nfwd, self.t0 = h, nback, nfwd, t0
        self.times = t0 + h * np.arange(-nback, nfwd + 1)
        self.planets = np.stack([v.equatorial(self.times) for v in vsop], axis=1)  # (N, 4, 3)
        nf = ORDER * RK_SUBSTEPS * 2
        fine = t0 + (h / (2 * RK_SUBSTEPS)) * np.arange(-nf, nf + 1)
        pf = np.stack([v.equatorial(fine) for v in vsop], axis=1)
        self.fine_fwd = pf[nf:]
        self.fine_back = pf[: nf + 1][::-1]

    def run(self, y0, v0):
        """y0, v0 (m,3) at t0; returns positions (N, m, 3) on self.times."""
        i0 = self.nback
        fwd = integrate_one_way(rk4_start(y0, v0, self.h, self.fine_fwd), self.h, self.planets[i0:])
        back = integrate_one_way(rk4_start(y0, v0, -self.h, self.fine_back), -self.h,
                                 self.planets[: i0 + 1][::-1])
        return np.concatenate([back[::-1], fwd[1:]], axis=0)


def fit_initial_state(integ, obs_index, obs, y0, v0, iterations=6, log=print):
    """Gauss-Newton fit of (y0, v0) to observed positions obs at grid indices obs_index.

    Residuals are weighted by 1/r so that the fit minimises angular errors."""
    x = np.concatenate([y0, v0])
    w = 1.0 / np.linalg.norm(obs, axis=1)
    steps = np.array([1e-6] * 3 + [1e-9] * 3)
    for it in range(iterations):
        states = np.repeat(x[None, :], 13, axis=0)
        for k in range(6):
            states[1 + 2 * k, k] += steps[k]
            states[2 + 2 * k, k] -= steps[k]
        ys = integ.run(states[:, :3], states[:, 3:])[obs_index]  # (nobs, 13, 3)
        res = ((obs - ys[:, 0]) * w[:, None]).ravel()
        jac = np.stack([((ys[:, 1 + 2 * k] - ys[:, 2 + 2 * k]) / (2 * steps[k]) * w[:, None]).ravel()
                        for k in range(6)], axis=1)
        dx = np.linalg.lstsq(jac, res, rcond=None)[0]
        x = x + dx
        ang = np.sqrt(((obs - ys[:, 0]) ** 2).sum(axis=1)) * w * 206264.80624709636
        log("  initial-state iteration %d: max %.4f\" rms %.4f\" step %.3e au" %
            (it, ang.max(), np.sqrt((ang ** 2).mean()), np.linalg.norm(dx[:3])))
        if np.linalg.norm(dx[:3]) < 1e-12:
            break
    return x[:3], x[3:]
