#!/usr/bin/python3
"""Plans one night of 60 targets spread over the sky with astroplan's PriorityScheduler and
SequentialScheduler and with kestu's `order priority` and `order most`, under the same
rules, slots and catalogue, then checks every slot of kestu's plans with astroplan's own
constraints. Prints the number of targets each observes and the time each took.

    tools/astroplan_compare.py KESTU

KESTU is the kestu program (build/kestu); its rules are written to night.ini.

The night: Haute-Provence, 2026 December 16 to 17, 15-minute slots from 17h UT (kestu
waits for dusk and ends before dawn; astroplan's schedule runs over the same dark window).
The rules: the Sun's centre below -12 degrees (airless), airmass at most 2.0, altitude at
most 85 degrees, at least 30 degrees from the Moon. astroplan's Moon rule holds whether the
Moon is up or not, kestu's only while it is up: the check of kestu's slots applies it
while the Moon is up, as kestu's rule reads. No meridian rule: astroplan has none.
"""
import math

import numpy
import os
import subprocess
import sys
import tempfile
import time
import warnings

warnings.filterwarnings("ignore")

from astropy.utils import iers

iers.conf.auto_download = False
iers.conf.auto_max_age = None

import astropy.units as u
from astropy.coordinates import EarthLocation, SkyCoord, get_body
from astropy.time import Time
from astroplan import (AirmassConstraint, AltitudeConstraint, AtNightConstraint, MoonSeparationConstraint,
                       Observer, FixedTarget, ObservingBlock, PriorityScheduler, Schedule, SequentialScheduler,
                       Transitioner)

LON, LAT, HEIGHT = 5.7133, 43.9317, 650.0
TEMP_C, PRESS_MB, DELTA_T = 10.0, 935.0, 69.2
SLOT_MIN = 15
TWILIGHT, AIRMASS, MAX_ALT, MOON_DEG = -12.0, 2.0, 85.0, 30.0
START = Time("2026-12-16T17:00:00", scale="utc")
N = 60
# night.ini's Moon width is at most 30 days: with 30 the distance asked at an age a is
# D / (1 + ((0.5 - a/P) / (30/P))^2), at most 2.5 % below D. D is raised so that the
# distance asked on this night (the Moon about 7 days old) is MOON_DEG or a little more.
MOON_FACTOR = 1.0 + ((0.5 - 6.5 / 29.530589) / (30 / 29.530589)) ** 2


def catalogue():
    """60 targets spread over the sky that Haute-Provence sees: right ascension by the golden
    angle, the sine of the declination evenly spaced from -25 to +85 degrees."""
    lo, hi = math.sin(math.radians(-25)), math.sin(math.radians(85))
    out = []
    for i in range(N):
        ra = (i * 0.6180339887 * 24.0) % 24.0
        dec = math.degrees(math.asin(lo + (hi - lo) * (i + 0.5) / N))
        out.append(("T%02d" % (i + 1), ra, dec))
    return out


def sexagesimal(v):
    a = abs(v)
    d = int(a)
    m = int((a - d) * 60)
    s = ((a - d) * 60 - m) * 60
    return d, m, s


def kestu_folder(stars):
    d = tempfile.mkdtemp(prefix="kestu-astroplan-")
    w = lambda n, t: open(os.path.join(d, n), "w").write(t)
    w("kestu.ini", "%s\n%s\n%s\n%s\n%s\n2\n%s\n" % (LON, LAT, HEIGHT, TEMP_C, PRESS_MB, DELTA_T))
    w("limits.ini", "0\n24\n-90\n90\n20\n%g\n\n0\n" % MAX_ALT)
    w("camera.ini", "opencommport:\n")
    w("exposure.ini", "expose:120\n")
    lines = []
    for name, ra, dec in stars:
        h, m, s = sexagesimal(ra)
        dd, dm, ds = sexagesimal(dec)
        lines.append("%s X%s S %02d %02d %04.1f %s%02d %02d %04.1f Xx 1.0" %
                     (name, name, h, m, s, "-" if dec < 0 else "+", dd, dm, ds))
    w("stars.cat", "\n".join(lines) + "\n-\n")
    return d


def run_kestu(kestu, folder, order, slots):
    replies = "2026\n12\n16\n17\n0\n0\n%.10f\n%d\n88\nstars.cat\n" % (SLOT_MIN / 1440.0, slots)
    plan = os.path.join(folder, "plan-%s.csv" % order)
    if os.path.exists(plan):
        os.remove(plan)
    # A Moon rule whose width is far beyond a lunation asks the same distance all month.
    with open(os.path.join(folder, "night.ini"), "w") as f:
        f.write("twilight %g\nairmass %g\nmoon %g 30\norder %s\n" % (TWILIGHT, AIRMASS, MOON_DEG * MOON_FACTOR, order))
    args = [kestu, "--plan", plan]
    t0 = time.perf_counter()
    r = subprocess.run(args, input=replies, capture_output=True, text=True, cwd=folder)
    dt = time.perf_counter() - t0
    if r.returncode != 0:
        sys.exit("kestu %s failed (%d): %s" % (order, r.returncode, r.stderr))
    rows = []
    for line in open(plan).read().splitlines()[1:]:
        f = line.split(",")
        if f[10] == "observed":
            rows.append((f[0], Time(f[1].rstrip("Z"), scale="utc"), Time(f[2].rstrip("Z"), scale="utc")))
    return rows, dt


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    kestu = os.path.abspath(sys.argv[1])
    stars = catalogue()
    site = EarthLocation.from_geodetic(LON * u.deg, LAT * u.deg, HEIGHT * u.m)
    observer = Observer(location=site, pressure=PRESS_MB * u.hPa, temperature=TEMP_C * u.deg_C,
                        relative_humidity=0.0)
    targets = {n: FixedTarget(SkyCoord(ra * 15 * u.deg, dec * u.deg), name=n) for n, ra, dec in stars}

    # The dark window, as the twilight rule sees it.
    dusk = observer.sun_set_time(START, which="next", horizon=TWILIGHT * u.deg)
    dawn = observer.sun_rise_time(dusk, which="next", horizon=TWILIGHT * u.deg)
    slots = int(round((dawn - START).to(u.min).value / SLOT_MIN)) + 2

    constraints = [AtNightConstraint(max_solar_altitude=TWILIGHT * u.deg), AirmassConstraint(max=AIRMASS),
                   AltitudeConstraint(max=MAX_ALT * u.deg), MoonSeparationConstraint(min=MOON_DEG * u.deg)]
    transitioner = Transitioner(None, None)
    counts, times = {}, {}
    for name, cls in (("astroplan PriorityScheduler", PriorityScheduler),
                      ("astroplan SequentialScheduler", SequentialScheduler)):
        blocks = [ObservingBlock(targets[n], SLOT_MIN * u.min, i + 1) for i, (n, _, _) in enumerate(stars)]
        sched = Schedule(dusk, dawn)
        t0 = time.perf_counter()
        cls(constraints=constraints, observer=observer, transitioner=transitioner,
            time_resolution=5 * u.min if cls is PriorityScheduler else 20 * u.s)(blocks, sched)
        times[name] = time.perf_counter() - t0
        counts[name] = len({b.target.name for b in sched.observing_blocks})

    folder = kestu_folder(stars)
    failures = 0
    for order in ("priority", "most"):
        rows, dt = run_kestu(kestu, folder, order, slots)
        key = "kestu order %s" % order
        counts[key], times[key] = len(rows), dt
        # Every 30 s of every slot, astroplan's constraints (the Moon's while it is up).
        for n, a, b in rows:
            n_t = int(round((b - a).to(u.s).value / 30.0)) + 1
            ts = a + (b - a) * [k / (n_t - 1) for k in range(n_t)]
            ok = True
            for c in constraints[:3]:
                ok &= bool(numpy.all(c(observer, [targets[n]], times=ts)))
            moon = get_body("moon", ts, location=site)
            up = observer.altaz(ts, moon).alt > 0 * u.deg
            sep = moon.separation(targets[n].coord).to(u.deg).value
            ok &= all(s >= MOON_DEG - 0.02 for s, m in zip(sep, up) if m)
            if not ok:
                failures += 1
                print("astroplan finds a rule broken in %s's slot %s to %s (%s)" % (n, a.iso, b.iso, key))

    print("Night of 2026-12-16 at Haute-Provence, %d targets, %d-minute slots, dusk %s, dawn %s UT" %
          (N, SLOT_MIN, dusk.iso[11:16], dawn.iso[11:16]))
    for k in counts:
        print("%-32s %3d targets observed  %8.2f s" % (k, counts[k], times[k]))
    print("kestu slots that break a rule by astroplan's constraints: %d" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
