#!/usr/bin/env python3
"""Measures the frame choice of the tables: DE405's ICRF-aligned vectors given to the
program as they are, or turned first by the IAU 2006 frame bias to the mean equator and
equinox J2000.

For the Sun and the planets seen from the Earth (geometric vectors from the DE405
records, 400 dates of 1960-2060), the true place of date from the program's own
precession and nutation (kestu-eph `precess` and `nutate`) is compared with ERFA's
IAU 2006/2000A bias-precession-nutation matrix (eraPnm06a) applied to the ICRF vector.

usage: /usr/bin/python3 tools/de405/frame.py --eph build/kestu-eph
"""
import argparse
import os
import subprocess

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
from tools.de405 import de405
from tools.de405.reference import frame_bias

BODIES = ['sun', 'mercury', 'venus', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune', 'pluto']


def program_true(eph_tool, vecs, jds):
    q = []
    for v, jd in zip(vecs, jds):
        q.append('precess %.17g %.17g %.17g %.10f -1' % (v[0], v[1], v[2], jd))
    out = subprocess.run([eph_tool], input='\n'.join(q) + '\n', capture_output=True, text=True, check=True).stdout
    mean = np.array([[float(x) for x in line.split()] for line in out.splitlines()])
    q = ['nutate %.17g %.17g %.17g %.10f' % (m[0], m[1], m[2], jd) for m, jd in zip(mean, jds)]
    out = subprocess.run([eph_tool], input='\n'.join(q) + '\n', capture_output=True, text=True, check=True).stdout
    return np.array([[float(x) for x in line.split()] for line in out.splitlines()])


def main():
    import erfa
    ap = argparse.ArgumentParser()
    ap.add_argument('--eph', default='build/kestu-eph')
    args = ap.parse_args()
    eph = de405.DE405()
    u = np.mod(0.37 + np.arange(400) * 0.6180339887498949, 1.0)
    jd = eph.first + 1 + (eph.last - eph.first - 2) * u
    earth = eph.position('earth', jd)
    rb = frame_bias()
    print('| Body | bias out: max (") | bias in: max (") |')
    print('|---|---|---|')
    for b in BODIES:
        g = eph.position(b, jd) - earth
        g /= np.linalg.norm(g, axis=1)[:, None]
        want = np.einsum('mij,mj->mi', erfa.pnm06a(jd, np.zeros_like(jd)), g)
        row = []
        for m in (np.eye(3), rb):
            got = program_true(args.eph, g @ m.T, jd)
            got /= np.linalg.norm(got, axis=1)[:, None]
            row.append(np.linalg.norm(got - want, axis=1).max() * 206264.806)
        print('| %s | %.4f | %.4f |' % (b, row[0], row[1]))


if __name__ == '__main__':
    main()
