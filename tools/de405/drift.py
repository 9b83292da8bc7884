#!/usr/bin/env python3
"""Measures the integration outside DE405's records, where the project holds no DE405
positions, against the two references that reach there, and the tables against the
integration, in fifty-year bands over 1600-2200 (largest heliocentric error, arcsec):

  - the integration against full VSOP87 (version B, npm astronomia; within about 0.1" of
    DE405 for the inner planets over 1600-2200), Mercury to Saturn, the Earth (the
    barycentre less the ELP/MPP02 Moon) and the barycentre;
  - the integration's Earth against ERFA's eraEpv00 (a fit to DE405 over 1900-2100, good to
    about 12 km), on the ICRF axes, in 25-year bands;
  - with --tables, the tables (through the evaluator's emulation) against the integration,
    heliocentric, and seen from the integration's Earth.

usage (from the repository root):
  /usr/bin/python3 -m tools.de405.drift --ref WORK/series-ref.json --integration DIR \
      [--tables src/orbits]
"""
import argparse
import json
import os

import numpy as np

from tools.common import evaluator
from tools.common.evaluator import RTS
from tools.series import gen

BANDS = list(range(1600, 2201, 50))
BODIES = ['mercury', 'venus', 'earth', 'emb', 'mars', 'jupiter', 'saturn']
STEP_YEARS = 0.05


def banded(years, err, edges):
    return [float(err[(years >= lo) & (years < hi)].max()) for lo, hi in zip(edges[:-1], edges[1:])]


def table(title, names, edges, columns):
    print('\n' + title)
    print('| Years | ' + ' | '.join(names) + ' |')
    print('|---' * (len(names) + 1) + '|')
    for i, (lo, hi) in enumerate(zip(edges[:-1], edges[1:])):
        print('| %d-%d | ' % (lo, hi) + ' | '.join('%.3f' % c[i] for c in columns) + ' |')


def angle(a, b, seen_from=None):
    far = b if seen_from is None else b - seen_from
    return np.sqrt(((a - b) ** 2).sum(0)) / np.sqrt((far ** 2).sum(0)) * RTS


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--ref', required=True, help='JSON written by tools/series/dump.mjs')
    ap.add_argument('--integration', required=True, help='work directory of tools.de405.integrate')
    ap.add_argument('--tables', help='directory of the *404.cpp tables to measure too')
    args = ap.parse_args()
    from tools.de405.reference import IntegrationReference
    integ = IntegrationReference(args.integration)
    with open(args.ref) as fh:
        ref = json.load(fh)

    years = np.arange(BANDS[0], BANDS[-1], STEP_YEARS)
    jd = gen.year_to_jd(years)
    integrated = {}
    cols = []
    for b in BODIES:
        gen.INTEGRATION = integ
        integrated[b] = gen.reference_eq_full(ref, b, jd)
        gen.INTEGRATION = None
        cols.append(banded(years, angle(integrated[b], gen.reference_eq_full(ref, b, jd)), BANDS))
    table('The integration against full VSOP87, heliocentric (")', BODIES, BANDS, cols)

    import erfa
    ey = np.arange(1900.0, 2100.0, STEP_YEARS)
    ejd = gen.year_to_jd(ey)
    helio, _ = erfa.epv00(ejd, np.zeros_like(ejd))
    moon = gen.ecl_to_eq(gen.elp_moon_xyz(ref, ejd) / gen.AU_KM)
    # the integration's Earth on the ICRF axes, as eraEpv00 gives it
    earth = integ.long.position('emb', ejd).T - np.linalg.solve(integ.matrix, moon) / (1.0 + integ.emrat)
    edges = list(range(1900, 2101, 25))
    table("The integration's Earth against eraEpv00, heliocentric (\")", ['Earth'], edges,
          [banded(ey, angle(earth, helio['p'].T), edges)])

    if args.tables:
        gen.INTEGRATION = integ
        names, helio_cols, geo_cols = [], [], []
        for b in gen.ORDER:
            tab = evaluator.parse_table(os.path.join(args.tables, gen.BODIES[b]['table'] + '.cpp'))
            model = gen.model_eq(tab, jd)
            names.append(b)
            helio_cols.append(banded(years, angle(model, integrated[b] if b in integrated
                                                  else gen.reference_eq_full(ref, b, jd)), BANDS))
            if b != 'emb':
                want = integrated[b] if b in integrated else gen.reference_eq_full(ref, b, jd)
                geo_cols.append(banded(years, angle(model, want, integrated['earth']), BANDS))
        table('The tables against the integration, heliocentric (")', names, BANDS, helio_cols)
        table("The tables against the integration, seen from the integration's Earth (\")",
              names[1:], BANDS, geo_cols)


if __name__ == '__main__':
    main()
