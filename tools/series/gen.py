"""Generator of the planetary series tables and of the planets reference fixture.

Reads the reference theories written by dump.mjs (full VSOP87 version B and
ELP/MPP02 from npm astronomia), moves them into the program's ecliptic frame,
identifies the VSOP87 frequencies as integer combinations of the mean longitudes
the evaluators use, keeps the combinations that matter most within each table's
harmonic limits, and re-fits every kept coefficient by linear least squares
against the full reference, evaluated through an exact emulation of the
program's evaluators (gplan, g3plan with mean_elements, kepler's rotation).

usage (from the repository root; tools/regenerate.sh series runs it):
  python3 -m tools.series.gen --ref REF.json --root REPO [--bodies mercury,venus,...]
                 [--fixture] [--report FILE]

Run with OPENBLAS_NUM_THREADS=1 so that a rerun gives the same digits. The reference of
the fit is pluggable: reference.Reference.eq is the one place that says what the tables
follow.

The stages, one module each: settings (the run's Settings and each body's FitSettings,
passed to every stage), reference (what the tables follow), terms (term selection), fit
(the least squares and the term swaps) and writing (the tables, the fixture, their checks).
"""
import argparse
import importlib
import json
import os

from tools.common import evaluator
from tools.series.fit import build_table
from tools.series.reference import Reference
from tools.series.settings import BODIES, NAMES, ORDER, Settings, kronecker, year_to_jd
from tools.series.writing import accuracy, check_invariant, reparse_check, write_fixture, write_table


def parse_settings(argv=None):
    """The run's settings from the command line."""
    ap = argparse.ArgumentParser()
    ap.add_argument('--ref', required=True, help='JSON written by dump.mjs')
    ap.add_argument('--root', required=True, help='repository root')
    ap.add_argument('--bodies', default=','.join(ORDER))
    ap.add_argument('--fixture', action='store_true', help='also write the reference fixture')
    ap.add_argument('--report', help='write the accuracy table to this file')
    ap.add_argument('--nterms', type=int, help='override the number of periodic terms')
    ap.add_argument('--cache', help='directory that keeps reference evaluations between runs')
    ap.add_argument('--reference', help="another reference theory: 'module:function' taking "
                    "(body, jd) and returning heliocentric equatorial J2000 positions (3, n), au")
    ap.add_argument('--swap', help='ROUNDS:COUNT: rounds of swapping at most COUNT terms judged '
                    'on the residual of the fit to the reference')
    ap.add_argument('--own-secular', action='store_true', help="fit Mercury's periodic terms "
                    "beside a secular part of the reference's own (the table keeps the given one)")
    ap.add_argument('--era', help='FIRST:LAST:N:WEIGHT: N more fit dates over the years FIRST..LAST, '
                    'each of that weight')
    ap.add_argument('--tol-deg', type=float, help='arcsec: size below which a time power or '
                    'a phase drift is neglected (default: the table\'s own)')
    ap.add_argument('--integration', help='work directory of tools.de405.integrate: fit to '
                    'that integration instead of VSOP87 (the terms are still chosen from VSOP87)')
    args = ap.parse_args(argv)
    given = {}
    if args.nterms:
        given['nterms'] = args.nterms
    if args.own_secular:
        given['own_secular'] = True
    if args.swap:
        rounds, count = args.swap.split(':')
        given['swap'] = (int(rounds), int(count))
    if args.era:
        lo, hi, n, w = args.era.split(':')
        given['era'] = (float(lo), float(hi), int(n), float(w))
    if args.tol_deg:
        given['tol_deg'] = args.tol_deg
    return Settings(ref=args.ref, root=args.root, bodies=tuple(b for b in args.bodies.split(',') if b),
                    fixture=args.fixture, report=args.report, cache_dir=args.cache,
                    reference=args.reference, integration=args.integration, given=given)


def open_reference(settings):
    """The reference the settings name, its JSON read and its sums checked."""
    hook = integration = None
    if settings.reference:
        mod, fn = settings.reference.split(':')
        hook = getattr(importlib.import_module(mod), fn)
    if settings.integration:
        from tools.de405.reference import IntegrationReference
        integration = IntegrationReference(settings.integration)
    if settings.cache_dir:
        os.makedirs(settings.cache_dir, exist_ok=True)
    with open(settings.ref) as fh:
        ref = json.load(fh)
    return Reference(ref, integration=integration, hook=hook, cache_dir=settings.cache_dir)


def run(settings):
    reference = open_reference(settings)
    wp, wm = reference.check()
    print('reference sums agree with the package: planets %.1e, Moon %.1e' % (wp, wm))
    if settings.fixture:
        print('fixture', write_fixture(reference, settings.root))
    report = ['| Body | table | periodic terms | values per table | argument bytes | '
              '1600-2200 helio / geo (") | -3000..+3000 helio / geo (") |',
              '|---|---|---|---|---|---|---|']
    chk_near = year_to_jd(kronecker(3000, 1600.0, 2200.0, 0.9))
    chk_far = year_to_jd(kronecker(6000, -3000.0, 3000.0, 0.55))
    e_near = reference.eq('earth', chk_near)
    e_far = reference.eq('earth', chk_far)
    for body in settings.bodies:
        cfg = BODIES[body]
        given = settings.fit_dict(body)
        fit = settings.fit(body)
        print('%s: %s' % (body, given or 'defaults'), flush=True)
        tab = build_table(reference, body, cfg, fit.nterms or cfg['nterms'], fit)
        check_invariant(tab)
        path = write_table(tab, settings.root, settings.integration is not None)
        # accuracy of the table as written, through the evaluator's emulation
        written = evaluator.parse_table(path)
        hn, gn = accuracy(reference, written, body, chk_near, e_near)
        hf, gf = accuracy(reference, written, body, chk_far, e_far)
        np_, nv, nb = reparse_check(tab)
        if body == 'emb':
            # heliocentric only: seen from the Earth the barycentre's error means nothing
            line = '| %s | %s | %d | %d | %d | %.3f / - | %.3f / - |' % (
                NAMES[body], cfg['table'], np_, nv, nb, hn, hf)
        else:
            line = '| %s | %s | %d | %d | %d | %.3f / %.3f | %.3f / %.3f |' % (
                NAMES[body], cfg['table'], np_, nv, nb, hn, gn, hf, gf)
        report.append(line)
        print(line, path, flush=True)
    if settings.report:
        with open(settings.report, 'w') as fh:
            fh.write('\n'.join(report) + '\n')


def main(argv=None):
    run(parse_settings(argv))


if __name__ == '__main__':
    main()
