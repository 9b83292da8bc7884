"""The tables and the fixture written out, and the tables as written checked: their
accuracy through the evaluator's emulation, their sizes and their limits.
"""
import os

import numpy as np

from tools.common import evaluator, tablewriter
from tools.common.evaluator import RTS, TIMESCALE, ecl_to_eq, lbr_to_xyz
from tools.series.settings import NAMES, kronecker, year_to_jd


def model_eq(tab, jd):
    """The written table as the program evaluates it (kepler: gplan, or g3plan for the
    barycentre, then the rotation to the equator)."""
    if tab['name'] == 'ear404':
        polar = evaluator.g3plan(tab, jd, 3)
    else:
        polar = evaluator.gplan(tab, jd)
    return ecl_to_eq(lbr_to_xyz(*polar))


def accuracy(reference, tab, body, jd, earth_eq=None):
    """Max heliocentric and geocentric angular errors (arcsec) over the dates."""
    ref_eq = reference.eq(body, jd)
    mod_eq = model_eq(tab, jd)
    dr = np.sqrt(((mod_eq - ref_eq) ** 2).sum(0))
    r = np.sqrt((ref_eq ** 2).sum(0))
    helio = dr / r * RTS
    if earth_eq is None:
        earth_eq = reference.eq('earth', jd)
    delta = np.sqrt(((ref_eq - earth_eq) ** 2).sum(0))
    geo = dr / delta * RTS
    return helio.max(), geo.max()


def fmt_double(x):
    s = '%.14g' % x
    if 'e' not in s and '.' not in s:
        s += '.0'
    return s


def fmt_poly(x):
    s = repr(float(x))
    return s


ASTRONOMIA = 'npm astronomia 4.3.0'


def header(tab, integration):
    """The stamp of a planetary table (integration: fitted to the DE405 integration)."""
    nper = len(tab['terms']) - 1
    if tab['body'] == 'emb':
        what = ('Earth-Moon barycentre: heliocentric ecliptic longitude, latitude and radius '
                'series for g3plan, %d periodic terms on the fundamental arguments of '
                'mean_elements.' % nper)
        units = ('longitude relative to the Earth\'s mean longitude (slot 3) and latitude in '
                 'units of 0.0001", radius r = distance * (1 + STR * 0.0001 * R)')
        reference = ('VSOP87 version B Earth (full) + ELP/MPP02 Moon (DE405 fit, full) / '
                     '(1 + 81.300585), both from %s' % ASTRONOMIA)
    else:
        what = ('%s: heliocentric ecliptic longitude, latitude and radius series for gplan, '
                '%d periodic terms on the linear mean longitudes of gplan.'
                % (NAMES[tab['body']], nper))
        units = 'longitude and latitude in arcseconds, radius r = distance * (1 + STR * R)'
        reference = 'VSOP87 version B (full) from %s' % ASTRONOMIA
    route = 'VSOP87 reaches it through the FK5 equator'
    if integration:
        reference = ('the numerical integration of the solar system fitted to JPL DE405\'s '
                     'records of 1960-2060 (tools/de405)%s; the terms chosen from VSOP87 '
                     'version B (full) from %s' % (
                         ', its Earth-Moon barycentre' if tab['body'] == 'emb' else '',
                         ASTRONOMIA))
        route = ('the integration reaches it from its ICRF axes through the IAU 2006 frame '
                 'bias')
    return tablewriter.stamp(
        what,
        'the ecliptic and equinox of J2000 that kepler turns to the equator by the obliquity '
        '84381.406173" (%s); %s; time in 10000 Julian years from J2000 (TDT taken as the '
        'references\' TDB).' % (route, units),
        reference,
        'years -3000 to +3000.',
        'tools/series/README.md, section "Tables and accuracy".',
        'tools/regenerate.sh series')


def write_table(tab, root, integration):
    name = tab['table']
    integer = 'scale' in tab
    args = []
    lon, lat, rad = [], [], []
    for t in tab['terms']:
        if t['pairs'] is None:
            args.append('0, %d,' % t['nt'])
            f = (lambda v: '%d' % int(v)) if integer else fmt_poly
        else:
            s = '%d, ' % len(t['pairs']) + ', '.join('%d, %d' % p for p in t['pairs'])
            args.append(s + ', %d,' % t['nt'])
            f = (lambda v: '%d' % int(v)) if integer else fmt_double
        for arr, c in ((lon, 'L'), (lat, 'B'), (rad, 'R')):
            arr.append(', '.join(f(v) for v in t[c]) + ',')
    mh = list(tab['maxharm']) + [0] * (18 - len(tab['maxharm']))
    ctype = 'std::int32_t' if integer else 'double'
    arrays = [tablewriter.array('signed char', 'args', args + ['-1'], close_on_last=True)]
    for nm, arr in (('tabl', lon), ('tabb', lat), ('tabr', rad)):
        arrays.append(tablewriter.array(ctype, nm, arr))
    scale = tab.get('scale', 1.0)
    descriptor = 'const sertab %s = {%d, {%s}, %d, args, tabl, tabb, tabr, %s, %s, %s};' % (
        name, tab['nargs'], ', '.join(str(x) for x in mh), tab['maxpow'],
        repr(tab['distance']), repr(TIMESCALE), repr(scale))
    path = os.path.join(root, 'src', 'orbits', name + '.cpp')
    return tablewriter.write_table(path, header(tab, integration), arrays, descriptor, integer)


def reparse_check(tab):
    """Sizes of the table as written: (periodic terms, values per table, argument bytes)."""
    nvals = 0
    nbytes = 1
    for t in tab['terms']:
        nvals += len(t['L'])
        nbytes += 2 if t['pairs'] is None else 2 + 2 * len(t['pairs'])
    return len(tab['terms']) - 1, nvals, nbytes


def check_invariant(tab):
    mh = tab['maxharm']
    for t in tab['terms']:
        if t['pairs'] is None:
            continue
        for j, m in t['pairs']:
            assert 1 <= m <= tab['nargs'], (tab['table'], m)
            assert abs(j) <= mh[m - 1], (tab['table'], j, m)
        assert t['nt'] <= tab['maxpow']
    if 'scale' in tab:
        for t in tab['terms']:
            for c in 'LBR':
                assert all(abs(v) < 2 ** 31 for v in t[c])


FIX_BODIES = ['mercury', 'venus', 'earth', 'emb', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune']


def fixture_dates():
    near = year_to_jd(kronecker(450, 1600.0, 2200.0, 0.377))
    far = year_to_jd(kronecker(450, -3000.0, 3000.0, 0.731))
    return np.round(near, 4), np.round(far, 4)


def write_fixture(reference, root):
    near, far = fixture_dates()
    path = os.path.join(root, 'tests', 'fixtures', 'planets_reference.txt')
    if reference.integration is None:
        lines = ['# Heliocentric positions from the reference theories: full VSOP87 version B',
                 '# (Mercury to Neptune, the Earth) turned to the FK5 equator by the VSOP87',
                 '# documentation matrix, and the Earth-Moon barycentre = VSOP87 Earth + ELP/MPP02',
                 '# Moon / (1 + 81.300585). Mean equator and equinox J2000, au.',
                 '# Generated by tools/series/gen.py --fixture (see tools/series/README.md).']
    else:
        lines = ['# Heliocentric positions from the numerical integration fitted to JPL DE405',
                 '# (tools/de405), turned from its ICRF axes by the IAU 2006 frame bias; the Earth',
                 '# is the integrated Earth-Moon barycentre less the ELP/MPP02 Moon / (1 + 81.30056).',
                 '# Mean equator and equinox J2000, au.',
                 '# Generated by tools/series/gen.py --integration DIR --fixture (see tools/series/README.md).']
    lines += ['# columns: span jd then x y z of ' + ' '.join(FIX_BODIES),
              '# span 0: 1600..2200, span 1: -3000..+3000']
    for span, jd in ((0, near), (1, far)):
        vals = [reference.eq(b, jd) if b != 'earth' else
                reference.eq('earth', jd) for b in FIX_BODIES]
        for i in range(len(jd)):
            row = ['%d' % span, '%.4f' % jd[i]]
            for v in vals:
                row.extend('%.15e' % v[k, i] for k in range(3))
            lines.append(' '.join(row))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as fh:
        fh.write('\n'.join(lines) + '\n')
    return path
