"""VSOP87 (version B: heliocentric L, B, R on the dynamical ecliptic and equinox of J2000)
as packaged in npm astronomia, summed in numpy.

The planetary generator reads the series from its JSON dump (tools/series/dump.mjs), the
Pluto generator from tools/pluto/refdata.mjs; both hand the dict {'L': {power: [A, B, C,
...]}, 'B': ..., 'R': ...} to Vsop87.
"""
import numpy as np

from tools.common.evaluator import J2000, JULIAN_CENTURY

# VSOP87 dynamical ecliptic and equinox J2000 -> FK5 equator of J2000 (VSOP87
# documentation).
VSOP_TO_EQ = np.array([
    [1.000000000000, 0.000000440360, -0.000000190919],
    [-0.000000479966, 0.917482137087, -0.397776982902],
    [0.000000000000, 0.397776982902, 0.917482137087],
])


def millennia(jd):
    """VSOP87's time: Julian millennia from J2000."""
    return ((np.asarray(jd, dtype=float) - J2000) / JULIAN_CENTURY) * 0.1


class Vsop87:
    """One body's series: sum_k t^k sum A cos(B + C t), t in Julian millennia.

    The sums are formed in blocks of dates; `dates_first` picks the layout of the
    product of the cosines with the amplitudes (terms x dates, or dates x terms as the
    Pluto integration was run with). The two differ in the last bits only, but the
    committed tables were fitted to the bits of their own layout.
    """

    def __init__(self, series):
        self.coords = {}
        for c in 'LBR':
            self.coords[c] = [np.array(series[c][p], dtype=float).reshape(-1, 3)
                              for p in sorted(series[c], key=int)]

    def coordinate(self, c, t, dates_first=False):
        """Coordinate 'L', 'B' or 'R' at the times t (Julian millennia)."""
        t = np.asarray(t, dtype=float)
        chunk = 1024 if dates_first else 3000
        out = np.zeros_like(t)
        for lo in range(0, t.size, chunk):
            tt = t[lo:lo + chunk]
            acc = np.zeros(tt.size)
            for rows in reversed(self.coords[c]):
                if not len(rows):
                    s = np.zeros(tt.size)
                elif dates_first:
                    s = np.cos(rows[:, 1][None, :] + np.outer(tt, rows[:, 2])) @ rows[:, 0]
                else:
                    s = rows[:, 0] @ np.cos(rows[:, 1][:, None] + np.outer(rows[:, 2], tt))
                acc = acc * tt + s
            out[lo:lo + chunk] = acc
        return out

    def lbr(self, t, dates_first=False):
        return tuple(self.coordinate(c, t, dates_first) for c in 'LBR')

    def secular(self):
        """The same body with its periodic terms left out (the terms with C = 0)."""
        v = Vsop87.__new__(Vsop87)
        v.coords = {c: [rows[rows[:, 2] == 0.0] for rows in self.coords[c]] for c in 'LBR'}
        return v
