"""Checks of the DE405 reader and of the integrator against the records.

Run from the repository root:  /usr/bin/python3 -m unittest tools.de405.test_de405 -v
Needs python3-casacore with casacore-data-jpl-de405, python3-erfa (ERFA) and numpy.
"""
import os
import unittest

import numpy as np

from tools.de405 import de405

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


class Integrator(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import tempfile
        from tools.de405 import integrate
        cls.integrate = integrate
        cls.work = tempfile.mkdtemp(prefix='kestu-de405-test-')
        cls.exe = integrate.build(cls.work)

    @classmethod
    def tearDownClass(cls):
        import shutil
        shutil.rmtree(cls.work, ignore_errors=True)

    def run_nbody(self, lines, end, step, outputs, tag='t'):
        import subprocess
        inp = os.path.join(self.work, tag + '.in')
        with open(inp, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        prefix = os.path.join(self.work, tag)
        out = subprocess.run([self.exe, inp, repr(end), repr(step), prefix] +
                             ['%s:%d' % o for o in outputs], check=True, capture_output=True, text=True).stdout
        final = {}
        for line in out.splitlines():
            w = line.split()
            if w[0] == 'body':
                final[w[1]] = np.array([float(x) for x in w[3:9]])
        series = {name: np.fromfile('%s.%s.bin' % (prefix, name)).reshape(-1, 3) for name, _ in outputs}
        return final, series

    @staticmethod
    def kepler(gm, r0, v0, dt):
        """Two-body position after dt (universal elliptic solution)."""
        r = np.linalg.norm(r0)
        a = 1.0 / (2.0 / r - v0 @ v0 / gm)
        n = np.sqrt(gm / a ** 3)
        ecosE, esinE = 1 - r / a, (r0 @ v0) / np.sqrt(gm * a)
        E0 = np.arctan2(esinE, ecosE)
        e = np.hypot(ecosE, esinE)
        M = E0 - esinE + n * dt
        E = M
        for _ in range(60):
            E = E - (E - e * np.sin(E) - M) / (1 - e * np.cos(E))
        f = a / r * (np.cos(E - E0) - 1) + 1
        g = dt + (np.sin(E - E0) - (E - E0)) / n
        return f * r0 + g * v0

    def test_two_body_orbit_follows_kepler(self):
        # A test particle on Mercury's orbit about a fixed Sun, relativity switched off by
        # a huge speed of light: the integrator alone is tested, against the closed form.
        gm = 2.959122082855911e-4
        r0 = np.array([0.3075, 0.0, 0.0])
        v0 = np.array([0.0, np.sqrt(gm * (2 / 0.3075 - 1 / 0.3871)), 0.001])
        lines = ['c 1e30', 'epoch 0', 'body sun %r 0 0 0 0 0 0' % gm,
                 'body p 0 %r %r %r %r %r %r' % (tuple(r0) + tuple(v0))]
        for step, limit in ((0.5, 1e-9), (0.25, 1e-11)):  # measured 2.4e-10, 1.1e-12 au
            with self.subTest(step=step):
                final, _ = self.run_nbody(lines, 36525.0, step, [('p', 1000)])
                err = np.linalg.norm(final['p'][:3] - self.kepler(gm, r0, v0, 36525.0))
                self.assertLess(err, limit)
        # A step of 2 days is far too long for this orbit: the check must see it.
        final, _ = self.run_nbody(lines, 36525.0, 2.0, [('p', 1000)])
        self.assertGreater(np.linalg.norm(final['p'][:3] - self.kepler(gm, r0, v0, 36525.0)), 1e-8)

    def test_relativistic_perihelion_advance(self):
        # The post-Newtonian terms about a fixed Sun advance Mercury's perihelion by
        # 6 pi GM / (c^2 a (1 - e^2)) a revolution: 42.98" a century.
        gm = 2.959122082855911e-4
        c = 299792.458 * 86400 / 149597870.691
        a, e = 0.387098, 0.205630
        rp = a * (1 - e)
        vp = np.sqrt(gm * (1 + e) / rp)
        lines = ['c %r' % c, 'epoch 0', 'body sun %r 0 0 0 0 0 0' % gm,
                 'body p 0 %r 0 0 0 %r 0' % (rp, vp)]
        final, _ = self.run_nbody(lines, 36525.0, 0.5, [('p', 1000)])
        r, v = final['p'][:3], final['p'][3:]
        lrl = np.cross(v, np.cross(r, v)) / gm - r / np.linalg.norm(r)
        advance = np.degrees(np.arctan2(lrl[1], lrl[0])) * 3600
        expect = 6 * np.pi * gm / (c * c * a * (1 - e * e)) * 36525.0 / (2 * np.pi * np.sqrt(a ** 3 / gm)) * 206264.806
        self.assertAlmostEqual(expect, 42.98, delta=0.01)
        # the osculating perihelion also swings by about 0.1" within a revolution
        self.assertAlmostEqual(advance, expect, delta=0.3)

    def test_energy_and_return_trip(self):
        # The Sun and four giant planets from the records, forty years out and back.
        integ = self.integrate
        k = EPH.constants
        lines = ['c %r' % (k['CLIGHT'] * 86400 / EPH.au), 'epoch 2451545.0']
        for b in ('sun', 'jupiter', 'saturn', 'uranus', 'neptune'):
            p, v = EPH.state(b, 2451545.0)
            lines.append('body %s %r %s' % (b, k[integ.GM_KEYS[b]], ' '.join(repr(x) for x in np.concatenate([p[0], v[0]]))))
        final, _ = self.run_nbody(lines, 2451545.0 + 14610.0, 2.0, [('sun', 100)], 'out')
        energy = np.loadtxt(os.path.join(self.work, 'out.energy.txt'), ndmin=2)
        self.assertLess(np.abs(energy[:, 1]).max(), 1e-12)
        back = ['c %r' % (k['CLIGHT'] * 86400 / EPH.au), 'epoch %r' % (2451545.0 + 14610.0)]
        for b in ('sun', 'jupiter', 'saturn', 'uranus', 'neptune'):
            back.append('body %s %r %s' % (b, k[integ.GM_KEYS[b]], ' '.join(repr(x) for x in final[b])))
        home, _ = self.run_nbody(back, 2451545.0, -2.0, [('sun', 100)], 'back')
        for b in ('jupiter', 'saturn', 'uranus', 'neptune'):
            p, _ = EPH.state(b, 2451545.0)
            self.assertLess(np.linalg.norm(home[b][:3] - p[0]), 1e-11, b)

    def test_integration_from_a_record_state_follows_the_records(self):
        # Everything the generator integrates, started from the records at J2000 without
        # any fit, ten years forward: the pull of the bodies, the post-Newtonian terms, the
        # Sun's oblateness and its tide on the Earth-Moon pair must all be right to keep
        # each heliocentric direction within these limits (arcsec; measured 0.00012,
        # 0.00023, 0.103, 0.0013, 0.00045, 0.0001 and below). The barycentre's record state
        # is that of the Earth and Moon apart: the mean pull on the pair differs from that on
        # a point by the Sun's tide, so its mean motion starts off by 3e-8 until the fit.
        model = self.integrate.Model(EPH, self.work)
        state = {}
        for b in self.integrate.FITTED:
            p, v = EPH.state(b, 2451545.0)
            state[b] = np.concatenate([p[0], v[0]])
        every = {b: 32 for b in self.integrate.FITTED}
        res, _, _ = model.run('rec', 2451545.0, state, 2451545.0 + 3652.5, 0.5, every)
        jd = 2451545.0 + 16.0 * np.arange(len(res['sun']))
        sun = EPH.position('sun', jd)
        limits = {'mercury': 0.001, 'venus': 0.001, 'emb': 0.15, 'mars': 0.005, 'jupiter': 0.002,
                  'saturn': 0.0005, 'uranus': 0.0005, 'neptune': 0.0005, 'pluto': 0.0005}
        for b, limit in limits.items():
            want = EPH.position(b, jd) - sun
            err = np.linalg.norm(res[b] - want, axis=1) / np.linalg.norm(want, axis=1) * 206264.806
            with self.subTest(body=b):
                self.assertLess(err.max(), limit)


class Tide(unittest.TestCase):
    """The Sun's tide on the Earth-Moon pair as the integration models it."""

    @classmethod
    def setUpClass(cls):
        import tempfile
        from tools.de405 import integrate
        cls.integrate = integrate
        cls.work = tempfile.mkdtemp(prefix='kestu-de405-tide-')
        cls.model = integrate.Model(EPH, cls.work)

    @classmethod
    def tearDownClass(cls):
        import shutil
        shutil.rmtree(cls.work, ignore_errors=True)

    def longitude_acceleration(self, tide_line):
        """The Sun and the barycentre alone (no relativity, no oblateness) from the records
        at J2000, 1000 years each way; the barycentre's longitude in its orbit plane fitted
        with a quadratic and annual terms whose amplitudes follow quadratics. Returns the
        T^2 coefficient, arcsec (T in Julian centuries)."""
        import subprocess
        epoch = self.integrate.EPOCH
        lines = ['c 1e30', 'epoch %r' % epoch]
        for b in ('sun', 'emb'):
            p, v = EPH.state(b, epoch)
            lines.append('body %s %r %s' % (b, self.model.gm[b], ' '.join(repr(x) for x in np.concatenate([p[0], v[0]]))))
        lines.append(tide_line)
        inp = os.path.join(self.work, 'tide.in')
        with open(inp, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        parts = []
        for sign in (-1, 1):
            prefix = os.path.join(self.work, 'tide%+d' % sign)
            subprocess.run([self.model.exe, inp, repr(epoch + sign * 365250.0), repr(sign * 0.5), prefix, 'emb:16'],
                           check=True, capture_output=True)
            parts.append(np.fromfile(prefix + '.emb.bin').reshape(-1, 3))
        pos = np.concatenate([parts[0][::-1], parts[1][1:]])
        jd = epoch + 8.0 * (np.arange(len(pos)) - (len(parts[0]) - 1))
        _, v0 = EPH.state('emb', epoch)
        pole = np.cross(pos[len(parts[0]) - 1], v0[0] - EPH.state('sun', epoch)[1][0])
        pole /= np.linalg.norm(pole)
        ex = pos[len(parts[0]) - 1] / np.linalg.norm(pos[len(parts[0]) - 1])
        ey = np.cross(pole, ex)
        lon = np.unwrap(np.arctan2(pos @ ey, pos @ ex))
        T = (jd - epoch) / 36525.0
        M = 2 * np.pi * (jd - epoch) / 365.2596
        cols = [T ** k for k in range(3)]
        for h in (1, 2, 3):
            for f in (np.cos, np.sin):
                cols += [f(h * M) * T ** k for k in range(3)]
        c, *_ = np.linalg.lstsq(np.column_stack(cols), lon, rcond=None)
        return c[2] * 206264.806

    def test_mean_pull_on_the_pair_does_not_wind_up_its_longitude(self):
        # The tide's mean moment acts through the radial and normal parts of the pair's
        # orbit; a transverse-radial part would pull steadily along the orbit and change the
        # mean motion from century to century. Measured: 0.0000"; with the moment's
        # transverse-radial part as the records' century leaves it (-1.0e-11 au^2), 0.0446".
        _, tide = self.model.header(self.integrate.EPOCH)
        self.assertLess(abs(self.longitude_acceleration(tide)), 0.002)
        rho2, rest = self.model.tide
        self.assertEqual(rest[0, 1], 0.0)
        self.assertEqual(rest[1, 0], 0.0)
        # The check is sensitive to it: the same run with the records' raw moment.
        raw = rest.copy()
        raw[0, 1] = raw[1, 0] = -1.0e-11
        saved = self.model.tide
        try:
            self.model.tide = (rho2, raw)
            _, tide_raw = self.model.header(self.integrate.EPOCH)
        finally:
            self.model.tide = saved
        self.assertGreater(abs(self.longitude_acceleration(tide_raw)), 0.02)
