"""Reader of the JPL DE405 Chebyshev records that Debian ships as a casacore table
(package casacore-data-jpl-de405, read with python3-casacore).

Each row holds one 32-day record: `MJD` is its start, `x` its 1018 numbers, the
coefficients placed two earlier than JPL's 1-based pointer table gives (pointer p is
index p - 3). Positions come out in au, velocities in au/day, on the ICRF-aligned axes
of the ephemeris, centred on the solar-system barycentre (the Moon geocentric).
The table's files are checked against tools/inputs.sha256 before they are read.
"""
import os

import numpy as np

from tools.common import inputs

PATH = '/usr/share/casacore/data/ephemerides/DE405'
# The table's files (its lock file, which casacore rewrites, is not data).
PINNED_FILES = ('table.dat', 'table.f0', 'table.f0i', 'table.info')

# JPL's pointer table of DE405: body -> (1-based pointer, coefficients per component,
# sub-intervals per record).
LAYOUT = {
    'mercury': (3, 14, 4),
    'venus': (171, 10, 2),
    'emb': (231, 13, 2),
    'mars': (309, 11, 1),
    'jupiter': (342, 8, 1),
    'saturn': (366, 7, 1),
    'uranus': (387, 6, 1),
    'neptune': (405, 6, 1),
    'pluto': (423, 6, 1),
    'moon': (441, 13, 8),
    'sun': (753, 11, 2),
}

RECORD_DAYS = 32.0
MJD_ZERO = 2400000.5


class DE405:
    def __init__(self, path=PATH):
        from casacore.tables import table
        for name in PINNED_FILES:
            inputs.check_file('de405', os.path.join(path, name))
        t = table(path, ack=False)
        try:
            self.start = np.asarray(t.getcol('MJD'), dtype=float) + MJD_ZERO
            self.records = np.asarray(t.getcol('x'), dtype=float)
            kw = t.getkeywords()
            self.constants = {k: kw[k] for k in kw if isinstance(kw[k], (int, float))}
        finally:
            t.close()
        if np.any(np.abs(np.diff(self.start) - RECORD_DAYS) > 1e-9):
            raise ValueError('DE405 records are not contiguous 32-day intervals')
        self.au = float(self.constants['AU'])
        self.emrat = float(self.constants['EMRAT'])
        self.first = float(self.start[0])
        self.last = float(self.start[-1] + RECORD_DAYS)

    def covers(self, jd):
        jd = np.asarray(jd, dtype=float)
        return (jd >= self.first) & (jd <= self.last)

    def _cheb(self, body, jd, deriv):
        p, n, nsub = LAYOUT[body]
        jd = np.atleast_1d(np.asarray(jd, dtype=float))
        if not np.all(self.covers(jd)):
            raise ValueError('date outside the DE405 records held: %r' % jd[~self.covers(jd)][:3])
        rec = np.minimum(((jd - self.first) // RECORD_DAYS).astype(int), len(self.start) - 1)
        frac = (jd - self.start[rec]) / RECORD_DAYS * nsub
        sub = np.minimum(frac.astype(int), nsub - 1)
        tau = 2.0 * (frac - sub) - 1.0
        base = p - 3 + sub * 3 * n
        idx = base[:, None, None] + np.arange(3)[None, :, None] * n + np.arange(n)[None, None, :]
        c = self.records[rec[:, None, None], idx]            # (m, 3, n)
        T = np.empty((len(jd), n))
        T[:, 0] = 1.0
        T[:, 1] = tau
        for k in range(2, n):
            T[:, k] = 2 * tau * T[:, k - 1] - T[:, k - 2]
        pos = np.einsum('mcn,mn->mc', c, T) / self.au
        if not deriv:
            return pos
        D = np.zeros((len(jd), n))
        if n > 1:
            D[:, 1] = 1.0
        for k in range(2, n):
            D[:, k] = 2 * T[:, k - 1] + 2 * tau * D[:, k - 1] - D[:, k - 2]
        scale = 2.0 * nsub / RECORD_DAYS
        vel = np.einsum('mcn,mn->mc', c, D) * scale / self.au
        return pos, vel

    def position(self, body, jd):
        """Position (au) as state() gives it."""
        if body in LAYOUT:
            return self._cheb(body, jd, False)
        return self.state(body, jd)[0]

    def state(self, body, jd):
        """Position (au) and velocity (au/day), barycentric; 'moon' is geocentric.
        'earth' and 'moonbary' (the Moon, barycentric) are derived from the barycentre."""
        if body in ('earth', 'moonbary'):
            pb, vb = self._cheb('emb', jd, True)
            pm, vm = self._cheb('moon', jd, True)
            if body == 'earth':
                f = 1.0 / (1.0 + self.emrat)
                return pb - f * pm, vb - f * vm
            f = self.emrat / (1.0 + self.emrat)
            return pb + f * pm, vb + f * vm
        return self._cheb(body, jd, True)
