"""The references the tables are fitted to: VSOP87 and ELP/MPP02 summed from dump.mjs's
JSON, a numerical integration (tools/de405), or a reference of one's own, in the
program's frames. Reference.eq is the one place that says what the tables follow.
"""
import hashlib
import math
import os
import sys

import numpy as np

from tools.common.elp import Elp
from tools.common.evaluator import ecl_to_eq, eq_to_ecl, lbr_to_xyz
from tools.common.vsop87 import VSOP_TO_EQ, Vsop87, millennia
from tools.series.settings import AU_KM, EMRAT


def xyz_to_lbr(v):
    r = np.sqrt((v * v).sum(0))
    return np.mod(np.arctan2(v[1], v[0]), 2 * np.pi), np.arcsin(v[2] / r), r


class Reference:
    """The reference of a run.

    ref: the JSON of dump.mjs (VSOP87, ELP/MPP02 and the package's own check positions);
    integration: a tools.de405.reference.IntegrationReference to fit to instead of VSOP87
    (None: VSOP87); hook: a function (body, jd) -> heliocentric equatorial J2000 positions
    (3, n), au, that replaces both (None: none); cache_dir: folder that keeps evaluations
    between runs (None: none).
    """

    def __init__(self, ref, integration=None, hook=None, cache_dir=None):
        self.ref = ref
        self.integration = integration
        self.hook = hook
        self.cache_dir = cache_dir
        self._theories = {}

    def vsop(self, body):
        """The VSOP87 series of a body from the dump, evaluated by tools.common.vsop87."""
        key = ('vsop', body)
        if key not in self._theories:
            self._theories[key] = Vsop87(self.ref['vsop87b'][body])
        return self._theories[key]

    def vsop_lbr(self, body, jd):
        return self.vsop(body).lbr(millennia(jd))

    def elp_moon_xyz(self, jd):
        """Geocentric Moon, km, inertial mean ecliptic and equinox J2000 (Laskar's P, Q)."""
        if 'elp' not in self._theories:
            self._theories['elp'] = Elp(self.ref['elp'])
        return self._theories['elp'].xyz(np.asarray(jd, dtype=float), dates_first=True).T

    def eq(self, body, jd):
        """Cached wrapper of eq_full (the cache only saves time between runs)."""
        if self.cache_dir is None:
            return self.eq_full(body, jd)
        tag = body if self.integration is None else 'integration:' + body
        key = hashlib.sha1(tag.encode() + np.ascontiguousarray(jd, dtype=float).tobytes()).hexdigest()
        path = os.path.join(self.cache_dir, key + '.npy')
        if os.path.exists(path):
            return np.load(path)
        v = self.eq_full(body, jd)
        np.save(path, v)
        return v

    def eq_full(self, body, jd):
        """Heliocentric equatorial J2000 position (au) of a body from the references.

        Planets: VSOP87 through the VSOP87 documentation's rotation to the equator.
        'emb': VSOP87 Earth + ELP/MPP02 Moon / (1 + emrat); the Moon's J2000 ecliptic is
        turned to the equator with the program's J2000 obliquity (its frame offsets, about
        0.1 arcsec, change the barycentre by less than 1e-5 arcsec).
        """
        if self.hook is not None:
            return self.hook(body, jd)
        if self.integration is not None:
            # The integration carries the barycentre; the Earth is it less the ELP/MPP02 Moon.
            if body == 'earth':
                m = ecl_to_eq(self.elp_moon_xyz(jd) / AU_KM)
                return self.integration.equatorial('emb', jd) - m / (1.0 + self.integration.emrat)
            return self.integration.equatorial(body, jd)
        if body == 'emb':
            e = self.eq('earth', jd)
            m = ecl_to_eq(self.elp_moon_xyz(jd) / AU_KM)
            return e + m / (1.0 + EMRAT)
        return VSOP_TO_EQ @ lbr_to_xyz(*self.vsop_lbr(body, jd))

    def check(self):
        """Our sums of the series against the package's own positions."""
        worst_p = worst_m = 0.0
        for row in self.ref['checks']:
            jd = np.array([float(row['jde'])])
            for b, (lon, lat, rng) in row['planets'].items():
                L, B, R = self.vsop_lbr(b, jd)
                d = max(abs(math.remainder(L[0] - lon, 2 * math.pi)), abs(B[0] - lat), abs(R[0] - rng) / rng)
                worst_p = max(worst_p, d)
            m = self.elp_moon_xyz(jd)[:, 0]
            mm = np.array(row['moon'])
            worst_m = max(worst_m, np.linalg.norm(m - mm) / np.linalg.norm(mm))
        if worst_p > 1e-9 or worst_m > 1e-9:
            sys.exit('reference evaluation disagrees with the package: %g %g' % (worst_p, worst_m))
        return worst_p, worst_m

    def lbr_program(self, body, jd):
        """Reference in the program's ecliptic: equatorial J2000 turned back by epsiln(J2000)."""
        return xyz_to_lbr(eq_to_ecl(self.eq(body, jd)))

    def secular(self, body, t):
        """VSOP87's secular part of a body's L, B, R at t (Julian millennia)."""
        secular = self.vsop(body).secular()
        return {c: secular.coordinate(c, t) for c in 'LBR'}
