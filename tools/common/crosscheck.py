"""Cross-check of the committed tables: reads each generated C++ table back, evaluates it
with the emulation of the program's evaluator (tools.common.evaluator) and compares with
what the program itself computes through the query tool (kestu-eph 'helio BODY JD' for the
planets and Pluto, 'moonpolar JD' for the Moon).

usage: python3 -m tools.common.crosscheck --eph BUILD/kestu-eph [--root REPO]
                                          [--tables mer404,ven404,...]
Prints the largest difference per table (radians, or relative for the distances) and
fails when one exceeds 1e-9.
"""
import argparse
import os
import subprocess
import sys

import numpy as np

from tools.common import evaluator

# table -> kestu-eph body of 'helio'; the lunar pair is checked through 'moonpolar'.
PLANETS = {'mer404': 'mercury', 'ven404': 'venus', 'ear404': 'emb', 'mar404': 'mars',
           'jup404': 'jupiter', 'sat404': 'saturn', 'ura404': 'uranus', 'nep404': 'neptune',
           'plu404': 'pluto'}
MOON = ('mlr404', 'mlat404')
ALL = list(PLANETS) + list(MOON)
LIMIT = 1e-9


def query(eph, lines):
    out = subprocess.run([eph], input=''.join(lines), capture_output=True, text=True,
                         check=True).stdout
    return np.array([[float(x) for x in line.split()] for line in out.strip().split('\n')]).T


def dates():
    return evaluator.J2000 + (np.linspace(-3000.0, 3000.0, 61) - 2000.0) * 365.25


def check_planet(root, eph, name):
    tab = evaluator.parse_table(os.path.join(root, 'src', 'orbits', name + '.cpp'))
    jd = dates()
    if name == 'ear404':
        polar = evaluator.g3plan(tab, jd, 3)
    else:
        polar = evaluator.gplan(tab, jd)
    py = evaluator.ecl_to_eq(evaluator.lbr_to_xyz(*polar))
    cc = query(eph, ['helio %s %.17g\n' % (PLANETS[name], j) for j in jd])
    r = np.sqrt((py ** 2).sum(0))
    return (np.sqrt(((py - cc) ** 2).sum(0)) / r).max()


def check_moon(root, eph):
    lr, lat = (evaluator.parse_table(os.path.join(root, 'src', 'orbits', n + '.cpp'))
               for n in MOON)
    jd = dates()
    lon, b, r = evaluator.gmoon(lr, lat, jd)
    cc = query(eph, ['moonpolar %.17g\n' % j for j in jd])
    dlon = np.abs(np.remainder(lon - cc[0] + np.pi, 2 * np.pi) - np.pi)
    return max(dlon.max(), np.abs(b - cc[1]).max(), (np.abs(r - cc[2]) / r).max())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--root', default='.')
    ap.add_argument('--eph', required=True)
    ap.add_argument('--tables', default=','.join(ALL))
    args = ap.parse_args()
    worst = 0.0
    moon_done = False
    for name in [t for t in args.tables.split(',') if t]:
        if name in MOON:
            if moon_done:
                continue
            moon_done = True
            d = check_moon(args.root, args.eph)
            label = 'mlr404+mlat404'
        elif name in PLANETS:
            d = check_planet(args.root, args.eph, name)
            label = name
        else:
            sys.exit('unknown table %s' % name)
        worst = max(worst, d) if np.isfinite(d) else np.inf
        print('%-15s max |program - emulation| = %.2e' % (label, d))
    if not worst <= LIMIT:
        sys.exit('the emulation and the program disagree (largest %.2e, limit %.0e)' % (worst, LIMIT))


if __name__ == '__main__':
    main()
