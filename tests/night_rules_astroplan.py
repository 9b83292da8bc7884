"""The night's rules of an observing list, checked by astroplan and astropy.

Runs kestu on the examples' site and a catalogue of targets spread over the sky, with a
night.ini of twilight, Moon, airmass and Sun rules, in the evening twilight, through the
night and into the dawn. Then, independently of the program:
  - every accepted slot keeps every rule at every minute from its start to its end, as
    astroplan's AtNightConstraint, AirmassConstraint and MoonSeparationConstraint see it
    (the Moon's rule only while the Moon is up);
  - every rejection by one of these rules names an instant at which astroplan finds the
    rule broken.
A small band at each limit covers the two programs' different refraction and ephemerides.

    python3 tests/night_rules_astroplan.py path/to/kestu
"""

import os
import re
import subprocess
import sys
import tempfile
import warnings

warnings.simplefilter("ignore")
from astropy.utils import iers  # noqa: E402

iers.conf.auto_download = False
iers.conf.auto_max_age = None
iers.conf.iers_degraded_accuracy = "ignore"
import astropy.units as u  # noqa: E402
import numpy as np  # noqa: E402
from astropy.coordinates import (EarthLocation, GeocentricTrueEcliptic, SkyCoord,  # noqa: E402
                                 get_body, get_sun)
from astropy.time import Time, TimeDelta  # noqa: E402
from astroplan import (AirmassConstraint, AtNightConstraint, FixedTarget,  # noqa: E402
                       MoonSeparationConstraint, Observer)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TWILIGHT, MOON_D, MOON_W, AIRMASS = -12.0, 60.0, 7.0, 2.0
SYNODIC = 29.530589
NIGHT_INI = f"twilight {TWILIGHT}\nmoon {MOON_D} {MOON_W}\nairmass {AIRMASS}\nsun 20\n"
# Bands at the limits: degrees of the Sun's altitude and the Moon's distance, airmass.
SUN_BAND, MOON_BAND, AIRMASS_BAND = 0.02, 0.05, 0.005


def catalogue():
    """Targets on a grid over the sky north of -30 degrees: RA every 40 minutes."""
    lines = []
    for k in range(36):
        ra_h = (k * 40 / 60.0) % 24
        dec = -30 + (k * 37) % 115
        h = int(ra_h)
        m = int(round((ra_h - h) * 60))
        lines.append(f"T{k:02d} X SA0 {h:02d} {m:02d} 00.0 {'+' if dec >= 0 else '-'}{abs(dec):02d} 00 00 Ori 5.0")
    return "\n".join(lines) + "\n"


def run_kestu(kestu, replies):
    d = tempfile.mkdtemp(prefix="kestu-astroplan-")
    for f in ("kestu.ini", "camera.ini", "exposure.ini"):
        with open(os.path.join(ROOT, "examples", f)) as src, open(os.path.join(d, f), "w") as dst:
            dst.write(src.read())
    with open(os.path.join(d, "limits.ini"), "w") as f:
        f.write("0\n24\n-90\n90\n20\n90\n\n0\n")
    with open(os.path.join(d, "stars.cat"), "w") as f:
        f.write(catalogue())
    with open(os.path.join(d, "night.ini"), "w") as f:
        f.write(NIGHT_INI)
    r = subprocess.run([kestu], input=replies, capture_output=True, text=True, cwd=d)
    if r.returncode != 0:
        sys.exit(f"kestu ended with status {r.returncode}: {r.stderr}")
    return r.stdout


DATE = re.compile(r"^;(\d+) (\w+) (\d+) \w+ +(\d+)h (\d+)m ([\d.]+)s +UT$")
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
AT = re.compile(r" at (\d+)h (\d+)m ([\d.]+)s UT")


def slots(script):
    """(name, ra, dec, start UT as Time, gate line) for every target the gate judged."""
    out = []
    name = ra = dec = start = None
    for line in script.splitlines():
        m = re.match(r"^;(T\d\d) X SA0 (\d\d) (\d\d) ([\d.]+) ([+-])(\d\d) (\d\d) (\d\d)", line)
        if m:
            name = m.group(1)
            ra = (int(m.group(2)) + int(m.group(3)) / 60 + float(m.group(4)) / 3600) * 15
            dec = (1 if m.group(5) == "+" else -1) * (int(m.group(6)) + int(m.group(7)) / 60 + int(m.group(8)) / 3600)
            continue
        m = DATE.match(line)
        if m:
            y, mon, d = int(m.group(1)), MONTHS.index(m.group(2)) + 1, int(m.group(3))
            start = Time(f"{y}-{mon:02d}-{d:02d}T00:00:00", scale="utc") + TimeDelta(
                int(m.group(4)) * 3600 + int(m.group(5)) * 60 + float(m.group(6)), format="sec")
            continue
        if name and (line.startswith(";  REJECTED") or line.startswith(";          OK ALT")):
            out.append((name, ra, dec, start, line))
            name = None
    return out


def new_moon_before(t):
    """The last instant before t at which the Moon's and the Sun's ecliptic longitudes agree."""
    def elong(x):
        m = get_body("moon", x).transform_to(GeocentricTrueEcliptic(equinox=x))
        s = get_sun(x).transform_to(GeocentricTrueEcliptic(equinox=x))
        return (m.lon.deg - s.lon.deg + 180) % 360 - 180

    e = (elong(t) + 360) % 360
    x = t - TimeDelta(e / 360 * SYNODIC * 86400, format="sec")
    for _ in range(8):
        x = x - TimeDelta(elong(x) / 360 * SYNODIC * 86400, format="sec")
    return x


def main():
    kestu = sys.argv[1]
    interval = 30 / 1440
    # A list holds the clock on a rejection: one run in the evening twilight, one through
    # the night, one into the dawn.
    judged = []
    for day, hour, minute in ((16, 17, 0), (16, 18, 0), (17, 4, 0)):
        script = run_kestu(kestu, f"2026\n12\n{day}\n{hour}\n{minute}\n0\n{interval:.9f}\n36\n88\nstars.cat\n")
        run = slots(script)
        if len(run) != 36:
            sys.exit(f"expected 36 judged targets, found {len(run)}")
        judged += run
    site = EarthLocation.from_geodetic(5.7133 * u.deg, 43.9317 * u.deg, 650 * u.m)
    airless = Observer(location=site, pressure=0 * u.hPa)
    weather = Observer(location=site, pressure=935 * u.hPa, temperature=10 * u.deg_C, relative_humidity=0,
                       description="examples")
    start_of_night = judged[0][3]
    new_moon = new_moon_before(start_of_night)
    failures = []
    counts = {"accepted": 0, "TWILIGHT": 0, "AIRMASS": 0, "MOON": 0, "other": 0}
    for name, ra, dec, start, line in judged:
        target = FixedTarget(SkyCoord(ra * u.deg, dec * u.deg, frame="fk5", equinox="J2000"), name=name)
        age = (start - new_moon).to_value(u.day)
        x = (0.5 - age / SYNODIC) / (MOON_W / SYNODIC)
        need = MOON_D / (1 + x * x)
        if line.startswith(";          OK ALT"):
            counts["accepted"] += 1
            times = start + TimeDelta(np.arange(0, 31) * 60.0, format="sec")
            sun_alt = airless.sun_altaz(times).alt.deg
            secz = weather.altaz(times, target).secz
            moon = weather.moon_altaz(times)
            sep = get_body("moon", times, site).separation(target.coord.transform_to("gcrs")).deg
            for k in range(len(times)):
                if sun_alt[k] >= TWILIGHT + SUN_BAND:
                    failures.append(f"{name} kept, Sun at {sun_alt[k]:.3f} at {times[k].iso}")
                if not (0 < secz[k] <= AIRMASS + AIRMASS_BAND):
                    failures.append(f"{name} kept, airmass {secz[k]:.4f} at {times[k].iso}")
                if moon.alt.deg[k] > 0.05 and sep[k] < need - MOON_BAND:
                    failures.append(f"{name} kept, {sep[k]:.3f} deg from the Moon (needs {need:.3f}) at {times[k].iso}")
            # astroplan's own constraints agree at the slot's ends.
            for c in (AtNightConstraint(max_solar_altitude=(TWILIGHT + SUN_BAND) * u.deg),
                      AirmassConstraint(max=AIRMASS + AIRMASS_BAND)):
                ok = c(airless if isinstance(c, AtNightConstraint) else weather, target, times=times[[0, -1]])
                if not np.all(ok):
                    failures.append(f"{name} kept, astroplan's {type(c).__name__} says {ok}")
            continue
        m = AT.search(line)
        rule = next((r for r in ("TWILIGHT", "AIRMASS", "MOON") if f"REJECTED {r}" in line), None)
        if rule is None or m is None:
            counts["other"] += 1
            continue
        counts[rule] += 1
        at_day = start.datetime.replace(hour=0, minute=0, second=0, microsecond=0)
        at = Time(at_day, scale="utc") + TimeDelta(int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3)),
                                                   format="sec")
        if at < start - TimeDelta(1, format="sec"):
            at = at + TimeDelta(1, format="jd")
        if rule == "TWILIGHT":
            alt = airless.sun_altaz(at).alt.deg
            if alt < TWILIGHT - SUN_BAND:
                failures.append(f"{name}: {line} but astropy has the Sun at {alt:.3f}")
            if np.all(AtNightConstraint(max_solar_altitude=(TWILIGHT - SUN_BAND) * u.deg)(airless, target, times=at)):
                failures.append(f"{name}: {line} but astroplan's AtNightConstraint holds")
        elif rule == "AIRMASS":
            secz = weather.altaz(at, target).secz
            if 0 < secz < AIRMASS - AIRMASS_BAND:
                failures.append(f"{name}: {line} but astropy's airmass is {secz:.4f}")
        else:
            sep = get_body("moon", at, site).separation(target.coord.transform_to("gcrs")).deg
            moon_alt = weather.moon_altaz(at).alt.deg
            if moon_alt < -0.05 or sep > need + MOON_BAND:
                failures.append(f"{name}: {line} but astropy has the Moon {sep:.3f} deg away (needs {need:.3f}) "
                                f"at altitude {moon_alt:.2f}")
            ok = MoonSeparationConstraint(min=(need + MOON_BAND) * u.deg)(weather, target, times=at)
            if np.all(ok):
                failures.append(f"{name}: {line} but astroplan's MoonSeparationConstraint holds")
    print("judged:", counts)
    # The night must exercise every rule, or the check shows nothing.
    for key in ("accepted", "TWILIGHT", "AIRMASS", "MOON"):
        if counts[key] == 0:
            failures.append(f"no slot {key.lower()} in the night: the check shows nothing")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("every slot agrees with astroplan")


if __name__ == "__main__":
    main()
