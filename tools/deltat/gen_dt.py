#!/usr/bin/env python3
"""Prints the yearly Delta T table of src/time/deltat.cpp (hundredths of a second,
1620 .. 2013).

The anchor years below are fixed values of the table. The years between them are filled
by a monotone piecewise-cubic Hermite interpolation (PCHIP, Fritsch-Carlson slopes)
through the anchors and rounded to 0.01 s. A PCHIP never overshoots: between two anchors
the curve stays between their values, and an anchor where the course turns (1893, the
smallest value of the late nineteenth century) is a true extremum.

Usage: python3 tools/deltat/gen_dt.py > table.txt
"""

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


def table():
    xs = sorted(ANCHORS)
    ys = [float(ANCHORS[k]) for k in xs]
    ds = pchip_slopes(xs, ys)
    out = []
    for year in range(1620, 2014):
        if year in ANCHORS:
            out.append(ANCHORS[year])
            continue
        k = max(i for i in range(len(xs) - 1) if xs[i] < year)
        h = xs[k + 1] - xs[k]
        t = (year - xs[k]) / h
        h00 = 2 * t**3 - 3 * t**2 + 1
        h10 = t**3 - 2 * t**2 + t
        h01 = -2 * t**3 + 3 * t**2
        h11 = t**3 - t**2
        v = h00 * ys[k] + h10 * h * ds[k] + h01 * ys[k + 1] + h11 * h * ds[k + 1]
        out.append(int(round(v)))
    return out


def main():
    t = table()
    for row in range(0, len(t), 10):
        vals = ", ".join("%6d" % v for v in t[row:row + 10])
        print("    %s,  // %d" % (vals, 1620 + row))


if __name__ == "__main__":
    main()
