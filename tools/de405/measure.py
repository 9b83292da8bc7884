#!/usr/bin/env python3
"""Measures planetary tables against the integration and against DE405's records, as the
accuracy tests do, through the evaluator's emulation: seen from the Earth (the barycentre
heliocentric), largest error in arcseconds over the fixtures' dates (450 over 1600-2200
and 450 over -3000..+3000 from the integration, the 450 record dates of 1960-2060 of
tests/fixtures/planets_de405.txt).

usage (from the repository root):
  /usr/bin/python3 -m tools.de405.measure --ref /tmp/series-ref.json --integration DIR \
      [--tables DIR] [--bodies mars,saturn]
"""
import argparse
import json
import os

import numpy as np

from tools.common import evaluator
from tools.common.evaluator import RTS
from tools.series import gen

DE405_COLUMNS = ['mercury', 'venus', 'earth', 'emb', 'mars', 'jupiter', 'saturn', 'uranus',
                 'neptune', 'pluto']


def read_records(path):
    rows = np.array([[float(x) for x in line.split()] for line in open(path)
                     if line.strip() and not line.startswith('#')])
    jd = rows[:, 0]
    return jd, {b: rows[:, 1 + 3 * i:4 + 3 * i].T for i, b in enumerate(DE405_COLUMNS)}


def angle(model, want, earth):
    """Largest error seen from earth (or from the Sun when earth is None), arcsec."""
    dr = np.sqrt(((model - want) ** 2).sum(0))
    far = want if earth is None else want - earth
    return float((dr / np.sqrt((far ** 2).sum(0)) * RTS).max())


def measure(ref, tables, bodies, records):
    """{body: (1600-2200, -3000..+3000, records)} for the tables in the directory."""
    near, far = gen.fixture_dates()
    out = {}
    earth = {k: gen.reference_eq(ref, 'earth', jd) for k, jd in (('near', near), ('far', far))}
    rjd, rec = records
    for body in bodies:
        tab = evaluator.parse_table(os.path.join(tables, gen.BODIES[body]['table'] + '.cpp'))
        figs = []
        for k, jd in (('near', near), ('far', far)):
            want = gen.reference_eq(ref, body, jd)
            figs.append(angle(gen.model_eq(tab, jd), want, None if body == 'emb' else earth[k]))
        if body == 'emb':
            figs.append(float('nan'))
        else:
            figs.append(angle(gen.model_eq(tab, rjd), rec[body], rec['earth']))
        out[body] = tuple(figs)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--ref', required=True, help='JSON written by tools/series/dump.mjs')
    ap.add_argument('--integration', required=True, help='work directory of tools.de405.integrate')
    ap.add_argument('--tables', default='src/orbits', help='directory of the *404.cpp tables')
    ap.add_argument('--records', default='tests/fixtures/planets_de405.txt')
    ap.add_argument('--bodies', default=','.join(gen.ORDER))
    args = ap.parse_args()
    from tools.de405.reference import IntegrationReference
    gen.INTEGRATION = IntegrationReference(args.integration)
    with open(args.ref) as fh:
        ref = json.load(fh)
    res = measure(ref, args.tables, [b for b in args.bodies.split(',') if b],
                  read_records(args.records))
    print('| Body | integration 1600-2200 | integration -3000..+3000 | DE405 records 1960-2060 |')
    print('|---|---|---|---|')
    for body, (a, b, c) in res.items():
        print('| %s | %.3f | %.3f | %s |' % (gen.NAMES[body], a, b, '-' if c != c else '%.3f' % c))


if __name__ == '__main__':
    main()
