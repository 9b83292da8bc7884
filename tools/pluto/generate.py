"""Generates Pluto's series table src/orbits/plu404.cpp and its reference fixtures.

Usage (from the repository root; tools/regenerate.sh pluto runs it):
    (cd tools && npm ci) && python3 -m tools.pluto.generate [--work DIR]

Steps: integrate Pluto's orbit (reference.py) from a state fitted to astronomia's
Pluto, select and fit the series terms by least squares (series.py), write the table,
the fixtures tests/fixtures/pluto_astronomia.txt and pluto_integrated.txt, and print
the accuracy reached.  The integrated orbit is cached in the work directory.
"""

import os

os.environ["OPENBLAS_NUM_THREADS"] = "1"
os.environ["OMP_NUM_THREADS"] = "1"

import argparse  # noqa: E402

import numpy as np  # noqa: E402

from tools.common import tablewriter  # noqa: E402
from tools.pluto import reference as ref  # noqa: E402
from tools.common.evaluator import RTS  # noqa: E402
from tools.pluto import series as ser  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
STEP = 16.0                      # integration step, days
ARC = (2409542.5, 2488069.5)     # astronomia's Pluto: 1885 January 1.0 .. 2100 January 1.0
SPAN = (625307.5, 2817152.5)     # fit span: -3000 January 1.0 (Julian calendar) .. 3001 January 1.0
MARGIN = 64                      # extra steps integrated beyond each end of the span
FIT_EVERY = 16                   # fit on every 16th integration step (256 days)
MODERN = (2378496.5, 2524593.5)  # 1800-2200: weighted more, the era of the observations
MODERN_WEIGHT = 4.0
BUDGET = 275                     # periodic terms
ALWAYS = [(0, 0, 0, 0, k) for k in range(1, 14)]  # Pluto's own harmonics


def log(*a):
    print(*a, flush=True)


def angle_arcsec(a, b, origin=None):
    """Angle between the directions to a and b seen from origin (default the Sun), arcsec."""
    if origin is not None:
        a, b = a - origin, b - origin
    d = np.linalg.norm(a - b, axis=-1) / np.linalg.norm(a, axis=-1)
    return d * RTS


def build_reference(work):
    # The cache is named after everything that shapes the integrated orbit.
    path = os.path.join(work, "reference-%g-%.1f-%.1f-%.1f-%.1f-%d.npz" % ((STEP,) + ARC + SPAN + (MARGIN,)))
    if os.path.exists(path):
        log("reference: cached %s" % path)
        z = np.load(path)
        return {k: z[k] for k in z.files}
    vsop = [ref.Vsop(p) for p in ref.PERTURBERS]
    log("reference: initial state from astronomia's Pluto 1885-2099")
    nb = int(np.ceil((ref.J2000 - ARC[0]) / STEP))
    nf = int(np.ceil((ARC[1] - ref.J2000) / STEP))
    arc = ref.Integrator(vsop, STEP, nb, nf)
    inside = (arc.times >= ARC[0]) & (arc.times <= ARC[1])
    idx = np.nonzero(inside)[0]
    obs = ref.astronomia_pluto(arc.times[idx])
    y0 = ref.astronomia_pluto([ref.J2000])[0]
    pm = ref.astronomia_pluto([ref.J2000 - 1.0, ref.J2000 + 1.0])
    y0, v0 = ref.fit_initial_state(arc, idx, obs, y0, (pm[1] - pm[0]) / 2.0, log=log)
    log("reference: integrating %.1f .. %.1f" % (SPAN[0], SPAN[1]))
    out = {"y0": y0, "v0": v0}
    for h in (STEP, 2 * STEP):
        nb = int(np.ceil((ref.J2000 - SPAN[0]) / STEP)) + MARGIN
        nf = int(np.ceil((SPAN[1] - ref.J2000) / STEP)) + MARGIN
        nb, nf = (nb + 1) // 2 * 2, (nf + 1) // 2 * 2
        integ = ref.Integrator(vsop, h, int(nb * STEP / h), int(nf * STEP / h))
        pos = integ.run(y0[None, :], v0[None, :])[:, 0]
        out["times%g" % h], out["pos%g" % h] = integ.times, pos
    np.savez(path, **out)
    return out


def from_integration(work):
    """Pluto of the solar-system integration fitted to DE405's records (tools/de405, its work
    directory) on the grid of STEP days from J2000 that the own orbit uses, over the dates
    that integration covers."""
    from tools.de405.reference import IntegrationReference
    integ = IntegrationReference(work)
    meta = integ.long.meta
    h = meta["step"] * meta["every"]["pluto"]
    first = meta["first"]["pluto"]
    last = first + h * (len(integ.long.grids["pluto"]) - 1)
    nb = int(np.ceil((ref.J2000 - SPAN[0]) / STEP)) + MARGIN
    nf = int(np.ceil((SPAN[1] - ref.J2000) / STEP)) + MARGIN
    t = ref.J2000 + STEP * np.arange(-nb, nf + 1)
    # the interpolation takes 12 points about the date
    t = t[(t >= first + 6 * h) & (t <= last - 6 * h)]
    if t[0] > SPAN[0] or t[-1] < SPAN[1]:
        raise SystemExit("the integration in %s does not cover the years -3000..+3000" % work)
    return {"times%g" % STEP: t, "pos%g" % STEP: integ.equatorial("pluto", t).T}


def describe_reference(r):
    t, p = r["times%g" % STEP], r["pos%g" % STEP]
    if "pos%g" % (2 * STEP) in r:
        t2, p2 = r["times%g" % (2 * STEP)], r["pos%g" % (2 * STEP)]
        sub = np.searchsorted(t, t2)
        log("integration: step %g d against step %g d: max %.2e\"" %
            (STEP, 2 * STEP, angle_arcsec(p[sub], p2).max()))
    inside = (t >= ARC[0]) & (t <= ARC[1])
    a = ref.astronomia_pluto(t[inside])
    log("integration against astronomia 1885-2099: max %.3f\"" % angle_arcsec(a, p[inside]).max())
    sample = np.arange(0, t.size, 457)  # every 20 years: astronomy-engine is slow far from 2000
    sample = sample[(t[sample] >= SPAN[0]) & (t[sample] <= SPAN[1])]
    e = ref.engine_pluto(t[sample])
    d = angle_arcsec(e, p[sample])
    years = 2000.0 + (t[sample] - ref.J2000) / 365.25
    for lo, hi in ((-3000, -1000), (-1000, 0), (0, 1000), (1000, 1500), (1500, 1800), (1800, 1885),
                   (1885, 2100), (2100, 2500), (2500, 3001)):
        m = (years >= lo) & (years < hi)
        log("integration against astronomy-engine %5d..%5d: max %8.2f\" mean %8.2f\"" %
            (lo, hi, d[m].max(), d[m].mean()))


def fit(r):
    t, p = r["times%g" % STEP], r["pos%g" % STEP]
    inspan = (t >= SPAN[0]) & (t <= SPAN[1])
    L, B, R = ser.targets(p)
    sel = np.nonzero(inspan)[0]
    fit_idx = sel[sel % FIT_EVERY == 0]
    T = ser.time_arg(t[fit_idx])
    basis = ser.Basis(T)
    rhs = np.stack([L[fit_idx], B[fit_idx], R[fit_idx]], axis=1)
    wrow = np.where((t[fit_idx] >= MODERN[0]) & (t[fit_idx] <= MODERN[1]), MODERN_WEIGHT, 1.0)
    w = wrow
    log("fit: %d epochs, %d candidate combinations" % (fit_idx.size, len(ser.candidate_library())))
    terms, _ = ser.select_terms(basis, rhs, w, BUDGET, log, always=ALWAYS)
    A = basis.matrix(terms)
    coefs = ser.solve(A, rhs, w)
    # Larger terms first in the table.
    amp = []
    for i in range(len(terms)):
        s = 0.0
        for k in range(3):
            pairs = ser.unpack(coefs[:, k], terms)[1][i]
            s = max(s, np.hypot(*pairs[0]))
        amp.append(s)
    order = sorted(range(len(terms)), key=lambda i: (-amp[i], terms[i]))
    cols = list(range(ser.MAXPOW + 1))
    starts = []
    c = ser.MAXPOW + 1
    for _, nt in terms:
        starts.append(c)
        c += 2 * (nt + 1)
    for i in order:
        cols.extend(range(starts[i], starts[i] + 2 * (terms[i][1] + 1)))
    terms = [terms[i] for i in order]
    coefs = coefs[cols]
    return terms, coefs


def write_table(args, tabs, terms, path, source):
    argl = ["%d, %d," % (args[0], args[1])]
    i = 2
    while args[i] >= 0:
        n = args[i]
        seg = args[i:i + 2 * n + 2]
        argl.append(", ".join(str(x) for x in seg) + ",")
        i += 2 * n + 2
    argl.append("-1,")
    nvals = len(tabs[0])
    header = tablewriter.stamp(
        "Pluto: heliocentric ecliptic longitude, latitude and radius series for gplan, %d "
        "periodic terms on the mean longitudes of Jupiter, Saturn, Uranus, Neptune and Pluto "
        "(%d values per coefficient table, %d argument bytes)." % (len(terms), nvals, len(args)),
        "the ecliptic and equinox of J2000 that kepler turns to the equator by the obliquity "
        "84381.406173\"; longitude and latitude in arcseconds, radius r = 39.54 * (1 + STR * R) "
        "au; time in 10000 Julian years from J2000 (TDT taken as TDB).",
        source,
        "years -3000 to +3000.",
        'tools/pluto/README.md, section "Accuracy".',
        "tools/regenerate.sh pluto")
    arrays = [tablewriter.array("signed char", "args", argl)]
    for name, vals in zip(("tabl", "tabb", "tabr"), tabs):
        arrays.append(tablewriter.array("double", name, tablewriter.rows_of(vals, 4)))
    descriptor = ("const sertab plu404 = {9, {0, 0, 0, 0, 2, 2, 9, 13, 13}, 7, args, tabl, tabb, tabr,\n"
                  "                       39.54, 3652500.0, 1.0};")
    tablewriter.write_table(path, header, arrays, descriptor, False)


def earth_equatorial(jd):
    rows = ref.node_rows(["vsop-eval", "earth"], jd)
    return ref.ecliptic_to_equatorial(ref.spherical_to_rect(rows[:, 0], rows[:, 1], rows[:, 2]))


def write_fixture(path, title, jd, pluto, earth):
    with open(path, "w") as f:
        f.write("# %s\n" % title)
        f.write("# Heliocentric positions, au, mean equator and equinox of J2000 (VSOP87 frame).\n")
        f.write("# columns: Julian date (TDB), Pluto x y z, Earth x y z (VSOP87 Earth)\n")
        for i in range(len(jd)):
            f.write("%.17g %s %s\n" % (jd[i], " ".join("%.17g" % v for v in pluto[i]),
                                        " ".join("%.17g" % v for v in earth[i])))


def report(name, jd, truth, args, tabs, earth):
    lon, lat, rad = ser.gplan_emulate(jd, args, tabs)
    model = ser.polar_to_equatorial(lon, lat, rad)
    helio = angle_arcsec(truth, model)
    geo = angle_arcsec(truth, model, earth) if earth is not None else None
    log("accuracy %-34s max helio %.3f\"%s" %
        (name, helio.max(), "" if geo is None else ", geocentric %.3f\"" % geo.max()))
    return helio, geo


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--work", default=os.path.join("/tmp", "kestu-pluto-work"))
    ap.add_argument("--integration", help="work directory of tools.de405.integrate: fit to "
                    "that integration's Pluto rather than to the orbit fitted to astronomia's")
    opt = ap.parse_args()
    os.makedirs(opt.work, exist_ok=True)
    if opt.integration:
        r = from_integration(opt.integration)
        source = ("the numerical integration of the solar system fitted to JPL DE405's records of "
                  "1960-2060 (tools/de405), on the mean equator and equinox J2000 (IAU 2006 frame bias).")
        title = "Pluto from the integration of the solar system fitted to DE405 (tools/de405), years -3000..3000"
    else:
        r = build_reference(opt.work)
        log("initial state at J2000 (au, au/day): %r %r" % (list(r["y0"]), list(r["v0"])))
        source = ("an orbit integrated numerically under the Sun and the VSOP87 version B giant planets "
                  "(npm astronomia 4.3.0), its initial state fitted to astronomia's Pluto (1885-2099).")
        title = "Pluto from the numerical integration of tools/pluto, years -3000..3000"
    describe_reference(r)
    terms, coefs = fit(r)
    args, tabs = ser.encode(terms, coefs)
    write_table(args, tabs, terms, os.path.join(ROOT, "src", "orbits", "plu404.cpp"), source)
    log("table: %d periodic terms, %d values per coefficient table, %d argument bytes, max power %d" %
        (len(terms), len(tabs[0]), len(args), max(nt for _, nt in terms)))

    t, p = r["times%g" % STEP], r["pos%g" % STEP]
    inspan = np.nonzero((t >= SPAN[0]) & (t <= SPAN[1]))[0]
    check = inspan[inspan % FIT_EVERY == FIT_EVERY // 2]
    report("integration, unfitted epochs", t[check], p[check], args, tabs, None)
    # Fixtures: epochs never used by the fit.
    fx = inspan[inspan % FIT_EVERY == 2]
    fx = fx[np.linspace(0, fx.size - 1, 450).round().astype(int)]
    jd_i = t[fx]
    earth_i = earth_equatorial(jd_i)
    report("integration -3000..3000 (fixture)", jd_i, p[fx], args, tabs, earth_i)
    jd_a = ARC[0] + 0.3125 + (ARC[1] - ARC[0] - 1.0) * np.arange(430) / 429.0
    pl_a = ref.astronomia_pluto(jd_a)
    earth_a = earth_equatorial(jd_a)
    report("astronomia 1885-2099 (fixture)", jd_a, pl_a, args, tabs, earth_a)
    fixdir = os.path.join(ROOT, "tests", "fixtures")
    os.makedirs(fixdir, exist_ok=True)
    write_fixture(os.path.join(fixdir, "pluto_astronomia.txt"),
                  "Pluto from the npm astronomia series (valid 1885-2099)", jd_a, pl_a, earth_a)
    write_fixture(os.path.join(fixdir, "pluto_integrated.txt"),
                  title,
                  jd_i, p[fx], earth_i)


if __name__ == "__main__":
    main()
