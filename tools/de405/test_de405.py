"""Checks of the DE405 reader and of the integrator against the records.

Run from the repository root:  /usr/bin/python3 -m unittest discover -s tools/de405 -v
Needs python3-casacore with casacore-data-jpl-de405, python3-erfa (ERFA) and numpy.
"""
import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import de405  # noqa: E402

EPH = de405.DE405()

# Key letters of the initial state stored with the records, per body.
STATE_KEYS = [('1', 'mercury'), ('2', 'venus'), ('B', 'emb'), ('4', 'mars'), ('5', 'jupiter'),
              ('6', 'saturn'), ('7', 'uranus'), ('8', 'neptune'), ('9', 'pluto'), ('M', 'moon'),
              ('S', 'sun')]


class Reader(unittest.TestCase):
    def test_records_reproduce_the_stored_initial_state(self):
        k = EPH.constants
        jd = k['JDEPOC']
        for key, body in STATE_KEYS:
            with self.subTest(body=body):
                p, v = EPH.state(body, jd)
                want_p = np.array([k['X' + key], k['Y' + key], k['Z' + key]])
                want_v = np.array([k['XD' + key], k['YD' + key], k['ZD' + key]])
                self.assertLess(np.abs(p[0] - want_p).max(), 1e-12)
                self.assertLess(np.abs(v[0] - want_v).max(), 1e-13)

    def test_earth_agrees_with_erfa_epv00(self):
        import erfa
        jd = np.linspace(EPH.first + 0.3, EPH.last - 0.3, 1500)
        p, v = EPH.state('earth', jd)
        helio, bary = erfa.epv00(jd, np.zeros_like(jd))
        dp = np.linalg.norm(p - bary['p'], axis=1) * EPH.au
        dv = np.linalg.norm(v - bary['v'], axis=1) * EPH.au / 86400.0
        # eraEpv00 is a fit to DE405 good to about 10 km; a wrong record layout, time
        # origin or Earth-Moon split shows as thousands of kilometres.
        self.assertLess(dp.max(), 20.0)
        self.assertLess(dv.max(), 1e-5)
        dh = np.linalg.norm(p - EPH.position('sun', jd) - helio['p'], axis=1) * EPH.au
        self.assertLess(dh.max(), 20.0)

    def test_records_join_and_velocity_is_the_derivative(self):
        edges = EPH.start[1:-1:7]
        for body in ('mercury', 'venus', 'emb', 'moon', 'sun', 'jupiter', 'pluto'):
            with self.subTest(body=body):
                p0, v0 = EPH.state(body, edges - 1e-6)
                before = p0 + v0 * 1e-6
                after = EPH.position(body, edges)
                self.assertLess(np.abs(after - before).max() * EPH.au, 0.02)  # km
                jd = edges + 3.7
                up, down = jd + 1e-3, jd - 1e-3
                num = (EPH.position(body, up) - EPH.position(body, down)) / (up - down)[:, None]
                _, vel = EPH.state(body, jd)
                self.assertLess(np.abs(num - vel).max(), 2e-10)  # au/day; Mercury's truncation 6e-11

    def test_dates_outside_the_records_are_refused(self):
        for jd in (EPH.first - 1.0, EPH.last + 1.0):
            with self.assertRaises(ValueError):
                EPH.position('mars', jd)


if __name__ == '__main__':
    unittest.main()
