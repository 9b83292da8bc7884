#!/usr/bin/env python3
"""Prints the yearly Delta T table of src/time/deltat.cpp (hundredths of a second, one
entry per year from 1620 to the last year of the measured series).

Entry n is Delta T = TDT - UT1 at the decimal year n.0 of the program's year scale, that
is at the Julian date 2451545.0 + 365.25 (n - 2000) (2000.0 is 2000 January 1.5).

Two sources make the table:

- Historical rows. The anchor years below hold fixed values; the years between them are
  filled by a monotone piecewise-cubic Hermite interpolation (PCHIP, Fritsch-Carlson
  slopes) through the anchors, rounded to 0.01 s. A PCHIP never overshoots: between two
  anchors the curve stays between their values, and an anchor where the course turns
  (1893, the smallest value of the late nineteenth century) is a true extremum.

- Measured rows. The IERS EOP C04 series (eopc04_IAU2000.62-now, daily UT1-UTC from 1962)
  as Debian's python3-astropy ships it, with TAI-UTC from ERFA's eraDat:
      Delta T = 32.184 s + (TAI-UTC) - (UT1-UTC).
  UT1-TAI is continuous across leap seconds, so it is interpolated linearly between the
  daily values (0h UTC) to the instant of each entry.

From the first year at which the historical rows depart from the measured series by more
than 0.5 s, every entry is the measured value, up to the last year whose instant the
series still covers. (The anchors from 2002 to 2013 were predictions when they were set;
the years filled between the 1960 and 1980 anchors already depart by more than 0.5 s in
1963, so the measured rows start there.)

Usage:
    python3 tools/deltat/gen_dt.py [EOP_FILE] > table.txt
EOP_FILE defaults to the series inside the installed astropy package. The rows are
printed exactly as they stand in the C++ array; a summary (source, its last date, the
first measured year) goes to standard error.
"""

import ctypes
import ctypes.util
import importlib.util
import math
import os
import sys

if __package__ in (None, ''):
    # run as a file (python3 tools/deltat/gen_dt.py): the repository root is the package's
    sys.path.insert(0, os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..')))
from tools.common import inputs  # noqa: E402

FIRST_YEAR = 1620
DEPARTURE = 0.5  # seconds

ANCHORS = {
    1620: 12400, 1640: 6200, 1660: 3700, 1680: 1600, 1700: 900, 1720: 1100,
    1740: 1200, 1760: 1500, 1780: 1700, 1790: 1700, 1800: 1370, 1820: 1200,
    1840: 570, 1860: 788, 1880: -540, 1893: -664, 1898: -466, 1899: -374,
    1900: -272, 1901: -154, 1902: -2, 1903: 124, 1913: 1465, 1920: 2116,
    1940: 2433, 1955: 3107, 1960: 3315, 1980: 5054, 1998: 6297, 1999: 6347,
    2000: 6383, 2001: 6414, 2002: 6550, 2003: 6640, 2004: 6700, 2005: 6800,
    2006: 6900, 2007: 7000, 2008: 7100, 2009: 7200, 2010: 7300, 2011: 7400,
    2012: 7500, 2013: 7700,
}

J2000 = 2451545.0
MJD0 = 2400000.5


def pchip_slopes(x, y):
    n = len(x)
    h = [x[k + 1] - x[k] for k in range(n - 1)]
    delta = [(y[k + 1] - y[k]) / h[k] for k in range(n - 1)]
    d = [0.0] * n
    for k in range(1, n - 1):
        if delta[k - 1] == 0 or delta[k] == 0 or (delta[k - 1] > 0) != (delta[k] > 0):
            d[k] = 0.0
        else:
            w1 = 2 * h[k] + h[k - 1]
            w2 = h[k] + 2 * h[k - 1]
            d[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k])

    def end(h0, h1, m0, m1):
        s = ((2 * h0 + h1) * m0 - h0 * m1) / (h0 + h1)
        if (s > 0) != (m0 > 0) or m0 == 0:
            return 0.0
        if (m0 > 0) != (m1 > 0) and abs(s) > abs(3 * m0):
            return 3 * m0
        return s

    d[0] = end(h[0], h[1], delta[0], delta[1])
    d[-1] = end(h[-1], h[-2], delta[-1], delta[-2])
    return d


def historical():
    """Year -> hundredths of a second, FIRST_YEAR .. the last anchor."""
    xs = sorted(ANCHORS)
    ys = [float(ANCHORS[k]) for k in xs]
    ds = pchip_slopes(xs, ys)
    out = {}
    for year in range(FIRST_YEAR, xs[-1] + 1):
        if year in ANCHORS:
            out[year] = ANCHORS[year]
            continue
        k = max(i for i in range(len(xs) - 1) if xs[i] < year)
        h = xs[k + 1] - xs[k]
        t = (year - xs[k]) / h
        h00 = 2 * t**3 - 3 * t**2 + 1
        h10 = t**3 - 2 * t**2 + t
        h01 = -2 * t**3 + 3 * t**2
        h11 = t**3 - t**2
        v = h00 * ys[k] + h10 * h * ds[k] + h01 * ys[k + 1] + h11 * h * ds[k + 1]
        out[year] = int(round(v))
    return out


# Where Debian's python3-astropy puts the series; used when the running interpreter does
# not see that package (a Python other than /usr/bin/python3).
DEBIAN_EOP_FILE = "/usr/lib/python3/dist-packages/astropy/utils/iers/data/eopc04_IAU2000.62-now"


def default_eop_file():
    found = importlib.util.find_spec("astropy")
    if found is not None and found.submodule_search_locations:
        base = list(found.submodule_search_locations)[0]
        path = os.path.join(base, "utils", "iers", "data", "eopc04_IAU2000.62-now")
        if os.path.exists(path):
            return path
    if os.path.exists(DEBIAN_EOP_FILE):
        return DEBIAN_EOP_FILE
    sys.exit("gen_dt: no EOP C04 series found (Debian: python3-astropy); give the file")


def erfa_dat():
    name = ctypes.util.find_library("erfa")
    if name is None:
        sys.exit("gen_dt: ERFA is not installed (Debian: liberfa1)")
    lib = ctypes.CDLL(name)
    lib.eraDat.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_double,
                           ctypes.POINTER(ctypes.c_double)]
    lib.eraDat.restype = ctypes.c_int

    def dat(y, m, d):
        v = ctypes.c_double()
        status = lib.eraDat(y, m, d, 0.0, ctypes.byref(v))
        if status < 0:
            sys.exit("gen_dt: eraDat refused %04d-%02d-%02d (status %d)" % (y, m, d, status))
        return v.value

    return dat


def read_series(path):
    """Daily (MJD, UT1-TAI) of the EOP C04 file, in date order with no gaps."""
    dat = erfa_dat()
    rows = []
    with open(path) as f:
        for line in f:
            w = line.split()
            if len(w) != 16 or not w[0].isdigit():
                continue
            y, m, d, mjd = int(w[0]), int(w[1]), int(w[2]), int(w[3])
            ut1_utc = float(w[6])
            if rows and mjd != rows[-1][0] + 1:
                sys.exit("gen_dt: %s: MJD %d does not follow %d" % (path, mjd, rows[-1][0]))
            rows.append((mjd, ut1_utc - dat(y, m, d), (y, m, d)))
    if len(rows) < 2:
        sys.exit("gen_dt: %s holds no daily rows" % path)
    return rows


def measured(rows):
    """Year -> Delta T in seconds, for every year whose instant the series covers."""
    first, last = rows[0][0], rows[-1][0]
    out = {}
    for year in range(FIRST_YEAR, 3000):
        mjd = J2000 + 365.25 * (year - 2000) - MJD0
        if mjd < first:
            continue
        if mjd > last:
            break
        i = min(int(math.floor(mjd)) - first, len(rows) - 2)
        f = mjd - (first + i)
        ut1_tai = rows[i][1] + (rows[i + 1][1] - rows[i][1]) * f
        out[year] = 32.184 - ut1_tai
    return out


def hundredths(seconds):
    return int(math.floor(seconds * 100.0 + 0.5))


def table(path):
    rows = read_series(path)
    hist = historical()
    meas = measured(rows)
    start = next((y for y in sorted(meas) if y in hist and abs(hist[y] / 100.0 - meas[y]) > DEPARTURE),
                 None)
    if start is None:
        sys.exit("gen_dt: the historical rows never depart from the measured series")
    last = max(meas)
    values = [hist[y] if y < start else hundredths(meas[y]) for y in range(FIRST_YEAR, last + 1)]
    return values, start, last, rows[-1][2]


def main(eop_path=None):
    """Prints the table's rows; eop_path names the EOP C04 file (default: astropy's, which
    must be the one pinned in tools/inputs.sha256)."""
    path = eop_path or default_eop_file()
    if eop_path is None:
        inputs.check_file('iers', path)
    values, start, last, end_date = table(path)
    for row in range(0, len(values), 10):
        vals = ", ".join("%6d" % v for v in values[row:row + 10])
        print("    %s,  // %d" % (vals, FIRST_YEAR + row))
    print("gen_dt: %s, last day %04d-%02d-%02d; measured rows %d .. %d" %
          ((path,) + end_date + (start, last)), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else None)
