"""The program's series evaluator in numpy: its arguments, its frame constants, and an
operation-by-operation emulation of gplan, g3plan, g2plan, g1plan and gmoon
(orbits/gplan.cpp) on a table read back from its C++ source.

Every generator builds its design matrices from the argument functions here and checks
what it wrote through emulate(); the cross-check (tools/common/crosscheck.py) compares
emulate() with the program itself. All functions accept arrays of Julian dates.
"""
import math
import re

import numpy as np

STR = 4.84813681109536e-06      # radians per arcsecond (common/constants.h)
RTS = 206264.80624709636        # arcseconds per radian
J2000 = 2451545.0               # 2000 January 1, 12h TDT
JULIAN_CENTURY = 36525.0        # days
TURN = 1296000.0                # arcseconds in one turn
TIMESCALE = 3652500.0           # days in the series' time unit (10000 Julian years)

# The program's mean obliquity at J2000 (epsiln at T = 0), with which kepler turns a
# series' ecliptic of J2000 to the equator.
EPS_J2000 = STR * 84381.406173
CEPS, SEPS = math.cos(EPS_J2000), math.sin(EPS_J2000)

# gplan's linear mean longitudes of slots 1..9 (Mercury .. Pluto): arcseconds per
# 10000 Julian years and arcseconds at J2000.
FREQS = np.array([53810162868.8982, 21066413643.3548, 12959774228.3429, 6890507749.3988,
                  1092566037.7991, 439960985.5372, 154248119.3933, 78655032.0744,
                  52272245.1795])
PHASES = np.array([908103.259872, 655127.28306, 361679.244588, 1279558.798488,
                   123665.467464, 180278.79948, 1130598.018396, 1095655.195728,
                   860492.1546])

# mean_elements: slot -> (constant ", rate "/Julian century, bracket coefficients c0, c1,
# ... of T^2). Slots 1-8 planets, 10 D, 11 F, 12 l', 13 l, 14 L (mean equinox of date).
MEAN_ELEMENTS = {
    1: (908103.213, 538101628.6889819, [-0.0192789, 6.39e-06]),
    2: (655127.236, 210664136.4335482, [0.0059381, -6.27e-06]),
    3: (361679.198, 129597742.283429, [-0.0204411, -5.23e-06]),
    4: (1279558.751, 68905077.493988, [0.0094264, -1.043e-05]),
    5: (123665.42, 10925660.377991, [-0.3060378, 5.706e-05, 4.667e-06, 5.91e-08, -3.4e-10]),
    6: (180278.752, 4399609.855372, [0.7561614, -0.00016618, -1.1484e-05, -1.452e-07, 8.3e-10]),
    7: (1130597.971, 1542481.193933, [-0.0175083, 2.156e-05]),
    8: (1095655.149, 786550.320744, [0.0021103, -8.95e-06]),
    10: (1072261.2202445078, 1602961600.9939659,
         [-6.735220237445752, 0.006949274683605842, -3.702060118571e-05, 2.560078201452e-09,
          2.555243317839e-11, -3.207663637426e-13]),
    11: (335779.5141288474, 1739527262.8437717,
         [-13.117809789650071, -0.0007531187848233799, -2.165750777942e-06, -2.790392351314e-09,
          4.189032191814e-11, 4.474984866301e-13]),
    12: (1287102.7407441526, 129596581.0230432,
         [-0.5528130642178309, 8.74737173673247e-05, -1.1297037031e-05, -4.77258489e-08,
          8.8555011e-11, 4.237343e-13, -3.83508e-15, -1.039e-17, 1.62e-20]),
    # slot 13's innermost step is special (see mean_elements below)
    13: (485868.1746582533, 1717915922.8846793,
         [31.501359071894147, 0.05209964130273582, -0.0002536291235258, -2.506365935364e-08]),
    14: (785939.8092105242, 1732564372.0442266,
         [-5.65504600274714, 0.006901724852838049, -6.073960534117e-05, -1.024222633731e-08,
          2.235210987108e-10, 7.200592540556e-14]),
}


def mean_elements(J):
    """mean_elements' arguments in arcseconds, {slot: array}, as the program forms them."""
    J = np.asarray(J, dtype=float)
    T = (J - J2000) / JULIAN_CENTURY
    T2 = T * T
    out = {}
    for slot, (const, rate, br) in MEAN_ELEMENTS.items():
        v = rate * T + const
        v = v - TURN * np.floor(v / TURN)
        if slot == 13:
            p = T * (-1.755312760154e-12) + T * 3.452144225877e-11 - 2.506365935364e-08
            for c in (-0.0002536291235258, 0.05209964130273582, 31.501359071894147):
                p = p * T + c
        else:
            p = br[-1]
            for c in reversed(br[:-1]):
                p = p * T + c
        out[slot] = v + T2 * p
    return out


def series_time(jd):
    """The series' time argument: 10000 Julian years from J2000."""
    return (np.asarray(jd, dtype=float) - J2000) / TIMESCALE


def gplan_args(jd, slots=range(1, 10)):
    """gplan's argument angles (radians) of the given slots (1-based), shape (len, n)."""
    return linear_args(series_time(jd), slots)


def linear_args(T, slots=range(1, 10)):
    """The same at series times T."""
    T = np.atleast_1d(np.asarray(T, dtype=float))
    idx = np.array(list(slots)) - 1
    ft = FREQS[idx, None] * T[None, :]
    return STR * ((ft - TURN * np.floor(ft / TURN)) + PHASES[idx, None])


def slot_angles(kind, jd):
    """{slot: radians} of the arguments a table of the given evaluator reads: 'gplan'
    (linear mean longitudes, slots 1-9) or 'mean_elements' (slots 1-8, 10-14)."""
    if kind == 'gplan':
        a = gplan_args(jd)
        return {s: a[s - 1] for s in range(1, 10)}
    return {slot: STR * v for slot, v in mean_elements(jd).items()}


def ecl_to_eq(v):
    """The program's ecliptic of J2000 -> equator of J2000 (kepler's rotation); v (3, n)."""
    return np.stack([v[0], CEPS * v[1] - SEPS * v[2], SEPS * v[1] + CEPS * v[2]])


def eq_to_ecl(v):
    return np.stack([v[0], CEPS * v[1] + SEPS * v[2], -SEPS * v[1] + CEPS * v[2]])


def lbr_to_xyz(L, B, R):
    cb = np.cos(B)
    return np.stack([R * cb * np.cos(L), R * cb * np.sin(L), R * np.sin(B)])


# ---------------------------------------------------------------- tables

def _array_values(text, name):
    m = re.search(r'\b%s\[\] = \{(.*?)\};' % name, text, re.S)
    if m is None:
        return None
    body = re.sub(r'//[^\n]*', '', m.group(1))
    return [float(x) for x in body.replace('\n', ' ').split(',') if x.strip()]


def parse_table(path):
    """A series table read back from its C++ source: the descriptor's fields, the argument
    byte stream and the coefficient tables (None where the descriptor has none)."""
    text = open(path).read()
    m = re.search(r'const sertab (\w+) = \{\s*(-?\d+),\s*\{([^}]*)\},\s*(-?\d+),\s*'
                  r'args, (\w+), (\w+), (\w+),\s*([-+.\deE]+),\s*([-+.\deE]+),\s*([-+.\deE]+)\};',
                  text, re.S)
    if m is None:
        raise ValueError('%s: no sertab descriptor' % path)
    tabs = [_array_values(text, m.group(k)) for k in (5, 6, 7)]
    return dict(name=m.group(1), nargs=int(m.group(2)),
                maxharm=[int(x) for x in m.group(3).split(',')], maxpow=int(m.group(4)),
                args=[int(v) for v in _array_values(text, 'args')],
                tabs=[t if t is not None and t != [-1.0] else None for t in tabs],
                distance=float(m.group(8)), timescale=float(m.group(9)),
                scale=float(m.group(10)))


def _multiple_rows(maxharm, angles, n):
    """sscc: sines and cosines of 1..maxharm times each slot's angle by the addition
    formulas, as the program fills its scratch rows."""
    ss, cc = {}, {}
    for i, h in enumerate(maxharm):
        if h <= 0 or (i + 1) not in angles:
            continue
        h = min(h, 31)
        a = angles[i + 1]
        s1, c1 = np.sin(a), np.cos(a)
        rs, rc = [s1, 2.0 * s1 * c1], [c1, c1 * c1 - s1 * s1]
        sn, cn = rs[1], rc[1]
        for _ in range(2, h):
            t = s1 * cn + c1 * sn
            cn = c1 * cn - s1 * sn
            sn = t
            rs.append(sn)
            rc.append(cn)
        ss[i + 1], cc[i + 1] = rs, rc
    return ss, cc


def term_sums(tab, which, angles, T, reduce_first):
    """The term sum of the coefficient tables `which` (indices into tab['tabs']): one
    running sum of the polynomial terms and the A cos parts, one of the B sin parts,
    added at the end, as the program sums them."""
    ss, cc = _multiple_rows(tab['maxharm'], angles, T.size)
    vals = [tab['tabs'][k] for k in which]
    ptr = [0] * len(vals)
    s = [np.zeros(T.size) for _ in vals]
    r = [np.zeros(T.size) for _ in vals]
    args = tab['args']
    p = 0
    while True:
        npairs = args[p]
        p += 1
        if npairs < 0:
            break
        if npairs == 0:
            nt = args[p]
            p += 1
            for k, tv in enumerate(vals):
                v = tv[ptr[k]] + np.zeros(T.size)
                ptr[k] += 1
                for _ in range(nt):
                    v = v * T + tv[ptr[k]]
                    ptr[k] += 1
                if reduce_first and k == 0:
                    v = v - TURN * np.floor(v / TURN)
                s[k] = s[k] + v
            continue
        sv = cv = None
        for _ in range(npairs):
            j, m = args[p], args[p + 1]
            p += 2
            if j == 0:
                continue
            h = abs(j) - 1
            su = ss[m][h] if j > 0 else -ss[m][h]
            cu = cc[m][h]
            if sv is None:
                sv, cv = su, cu
            else:
                t = su * cv + cu * sv
                cv = cu * cv - su * sv
                sv = t
        nt = args[p]
        p += 1
        for k, tv in enumerate(vals):
            a = tv[ptr[k]] + np.zeros(T.size)
            b = tv[ptr[k] + 1] + np.zeros(T.size)
            ptr[k] += 2
            for _ in range(nt):
                a = a * T + tv[ptr[k]]
                b = b * T + tv[ptr[k] + 1]
                ptr[k] += 2
            if sv is not None:
                s[k] = s[k] + a * cv
                r[k] = r[k] + b * sv
    for k, tv in enumerate(vals):
        if ptr[k] != len(tv):
            raise ValueError('%s: table %d holds %d values, the arguments read %d'
                             % (tab['name'], which[k], len(tv), ptr[k]))
    return [s[k] + r[k] for k in range(len(vals))]


def gplan(tab, jd):
    """gplan: heliocentric ecliptic longitude, latitude (radians) and radius (au)."""
    jd = np.atleast_1d(np.asarray(jd, dtype=float))
    T = (jd - J2000) / tab['timescale']
    L, B, R = term_sums(tab, (0, 1, 2), slot_angles('gplan', jd), T, True)
    d = tab['distance']
    return STR * L, STR * B, STR * d * R + d


def g3plan(tab, jd, objnum):
    """g3plan: the same from integer tables on mean_elements' arguments; the longitude is
    relative to the argument of slot objnum."""
    jd = np.atleast_1d(np.asarray(jd, dtype=float))
    T = (jd - J2000) / tab['timescale']
    A = slot_angles('mean_elements', jd)
    L, B, R = term_sums(tab, (0, 1, 2), A, T, False)
    sc = tab['scale']
    added = A[objnum] if objnum in A else 0.0
    return (STR * sc * L + added, STR * sc * B,
            tab['distance'] * (1.0 + STR * sc * R))


def gmoon(lr, lat, jd):
    """gmoon's polar triple: longitude and latitude (radians, mean ecliptic and equinox of
    date) and distance (au), from the tables moonlr (g2plan) and moonlat (g1plan)."""
    jd = np.atleast_1d(np.asarray(jd, dtype=float))
    A = slot_angles('mean_elements', jd)
    lon, rad = term_sums(lr, (0, 2), A, (jd - J2000) / lr['timescale'], False)
    (b,) = term_sums(lat, (0,), A, (jd - J2000) / lat['timescale'], False)
    x = lr['scale'] * lon + mean_elements(jd)[14]
    x = np.where(x < -645000.0, x + TURN, x)
    x = np.where(x > 645000.0, x - TURN, x)
    r = (STR * (lr['scale'] * rad) + 1.0) * lr['distance']
    return STR * x, STR * (lat['scale'] * b), r
