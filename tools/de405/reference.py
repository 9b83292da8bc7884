"""The long integration of integrate.py as a reference for the series generators.

Positions are heliocentric, au, turned from the integration's ICRF-aligned axes to the
mean equator and equinox J2000 by the IAU 2006 frame bias (ERFA's eraBp06 at J2000), the
frame the program's precession starts from.
"""
import numpy as np

from tools.de405.integrate import LongIntegration

# DE405's Earth-Moon mass ratio (the records' EMRAT keyword).
EMRAT = 81.30056


def frame_bias():
    import erfa
    rb, _, _ = erfa.bp06(2451545.0, 0.0)
    return np.asarray(rb)


class IntegrationReference:
    def __init__(self, work, bias=True):
        self.long = LongIntegration(work)
        self.matrix = frame_bias() if bias else np.eye(3)
        self.emrat = EMRAT

    def equatorial(self, body, jd):
        """(3, n) heliocentric position on the mean equator and equinox J2000."""
        return self.matrix @ self.long.position(body, jd).T
