"""Checks of the series generator's fit: per-body settings, weighted fit dates and the
choice of terms from the residual of the fit.

Run from the repository root:  /usr/bin/python3 -m unittest tools.series.test_gen -v
"""
import unittest

import numpy as np

from tools.common.evaluator import J2000, TIMESCALE
from tools.series import fit, settings, terms
from tools.series.settings import DE405_FIT, FitSettings, Settings, year_to_jd


class FitDates(unittest.TestCase):
    def test_era_adds_weighted_dates_inside_its_years_and_keeps_the_others(self):
        plain, w0 = fit.fit_epochs(2000, 7)
        self.assertTrue(np.all(w0 == 1.0))
        jd, w = fit.fit_epochs(2000, 7, (1955.0, 2065.0, 500, 12.0))
        self.assertEqual(len(jd), 2500)
        np.testing.assert_array_equal(jd[:2000], plain)
        self.assertTrue(np.all(w[:2000] == 1.0))
        self.assertTrue(np.all(w[2000:] == 12.0))
        extra = jd[2000:]
        self.assertGreaterEqual(extra.min(), year_to_jd(1955.0))
        self.assertLessEqual(extra.max(), year_to_jd(2065.0))
        # spread over the era, not bunched
        self.assertLess(extra.min(), year_to_jd(1965.0))
        self.assertGreater(extra.max(), year_to_jd(2055.0))


class FitSettingsOfARun(unittest.TestCase):
    """One run fits every table with that table's own settings; none carries into the next."""
    FIT_TO_DE405 = Settings(ref='ref.json', root='.', integration='work')
    FIT_TO_VSOP87 = Settings(ref='ref.json', root='.')

    def fields(self, f):
        return (f.swap, f.tol_deg, f.era, f.own_secular)

    def test_each_body_gets_its_own_settings_and_nothing_of_the_one_before(self):
        run = self.FIT_TO_DE405
        self.assertEqual(run.fit_dict('mars'), DE405_FIT['mars'])
        mars = run.fit('mars')
        self.assertEqual(mars.swap, DE405_FIT['mars']['swap'])
        self.assertEqual(mars.tol_deg, DE405_FIT['mars']['tol_deg'])
        self.assertEqual(mars.nterms, DE405_FIT['mars']['nterms'])
        self.assertEqual(run.fit_dict('neptune'), DE405_FIT['neptune'])
        self.assertEqual(self.fields(run.fit('neptune')), ((0, 0), None, None, False))
        self.assertTrue(run.fit('mercury').own_secular)
        self.assertFalse(run.fit('venus').own_secular)
        # asked again, after the others, a body's settings are what they were
        self.assertEqual(run.fit('mars'), mars)

    def test_options_given_replace_the_bodies_settings_and_vsop87_fits_keep_the_defaults(self):
        given = {'swap': (1, 5), 'era': (1955.0, 2065.0, 10, 2.0)}
        run = Settings(ref='ref.json', root='.', integration='work', given=given)
        for body in ('mercury', 'mars'):
            self.assertEqual(run.fit_dict(body), given)
            self.assertEqual(self.fields(run.fit(body)), ((1, 5), None, given['era'], False))
        self.assertEqual(self.FIT_TO_VSOP87.fit_dict('mars'), {})
        self.assertEqual(self.FIT_TO_VSOP87.fit('mars'), FitSettings())
        self.assertEqual((self.FIT_TO_VSOP87.fit('mars').swap, self.FIT_TO_VSOP87.fit('mars').tol_deg),
                         ((0, 0), None))


class TermSwap(unittest.TestCase):
    """A reference made of known combinations: a table holding a combination the reference
    lacks gives it up for the one it misses."""
    SLOTS = [2, 3, 4, 5, 6, 7, 8]

    def key(self, pairs):
        d = {m: j for j, m in pairs}
        return tuple(d.get(s, 0) for s in self.SLOTS)

    COUNT = 5  # the most terms swapped in the round

    def test_missing_combination_replaces_the_idle_one(self):
        rs = np.random.RandomState(3)
        jd = rs.uniform(year_to_jd(-3000.0), year_to_jd(3000.0), 3000)
        T = (jd - J2000) / TIMESCALE
        A = terms.slot_args('g', jd)
        a, b, idle = ((1, 4),), ((1, 5),), ((1, 6),)
        missing, decoy = ((2, 4), (-1, 5)), ((1, 7),)
        th = lambda p: terms.term_angle(p, A)
        y = 3.0 * np.cos(th(a)) + 2.0 * T * np.sin(th(b)) + 0.5 * np.cos(th(missing))
        targets = {'L': y, 'B': 0.3 * np.sin(th(a)), 'R': 0.1 * np.cos(th(b))}
        chosen = [dict(pairs=p, nt=1, importance=1.0) for p in (a, b, idle)]
        groups = {self.key(p): [1.0, 1] for p in (a, b, idle, missing, decoy)}
        sw = np.ones(len(jd))
        X, colinfo = fit.design(chosen, T, A, 1, sw)
        results, fits = fit.solve(X, colinfo, targets, 'mars', None, 1, keep_q=True)
        before = np.abs(targets['L'] - X @ results['L']).max()
        out, n = fit.swap_terms(chosen, 0, groups, X, colinfo, results, fits, targets, T, A, sw,
                                dict(maxpow=5), self.SLOTS, self.COUNT)
        self.assertEqual(n, 1)
        self.assertEqual([t['pairs'] for t in out], [a, b, missing])
        X, colinfo = fit.design(out, T, A, 1, sw)
        results, _ = fit.solve(X, colinfo, targets, 'mars', None, 1, keep_q=True)
        after = np.abs(targets['L'] - X @ results['L']).max()
        self.assertGreater(before, 0.4)
        self.assertLess(after, 1e-6)

    def test_nothing_is_swapped_when_the_table_already_holds_the_reference(self):
        rs = np.random.RandomState(4)
        jd = rs.uniform(year_to_jd(-3000.0), year_to_jd(3000.0), 2000)
        T = (jd - J2000) / TIMESCALE
        A = terms.slot_args('g', jd)
        a, b, decoy = ((1, 4),), ((1, 5),), ((1, 7),)
        y = np.cos(terms.term_angle(a, A)) + np.sin(terms.term_angle(b, A))
        targets = {'L': y, 'B': 0.0 * y, 'R': 0.0 * y}
        chosen = [dict(pairs=p, nt=0, importance=1.0) for p in (a, b)]
        groups = {self.key(p): [1.0, 0] for p in (a, b, decoy)}
        sw = np.ones(len(jd))
        X, colinfo = fit.design(chosen, T, A, 1, sw)
        results, fits = fit.solve(X, colinfo, targets, 'mars', None, 1, keep_q=True)
        out, n = fit.swap_terms(chosen, 0, groups, X, colinfo, results, fits, targets, T, A, sw,
                                dict(maxpow=5), self.SLOTS, self.COUNT)
        self.assertEqual(n, 0)
        self.assertEqual([t['pairs'] for t in out], [a, b])

    def test_a_candidate_the_polynomial_nearly_reproduces_is_not_taken(self):
        # a combination of period about 14000 years: over the span the polynomial term
        # follows it to 3e-5 of its size, and the least squares would trade huge opposite
        # amplitudes between the two to gain that remainder
        rs = np.random.RandomState(5)
        jd = rs.uniform(year_to_jd(-3000.0), year_to_jd(3000.0), 3000)
        T = (jd - J2000) / TIMESCALE
        A = terms.slot_args('g', jd)
        a, idle = ((1, 4),), ((1, 6),)
        slow = ((1, 2), (-2, 3), (1, 4), (-3, 5), (3, 6), (-1, 8))
        freq = abs(sum(j * settings.NU_GIVEN[m - 1] for j, m in slow))
        self.assertGreater(freq, settings.MERGE_DF)
        self.assertLess(freq, 0.5)
        y = 3.0 * np.cos(terms.term_angle(a, A)) + 5.0 * np.cos(terms.term_angle(slow, A))
        targets = {'L': y, 'B': 0.0 * y, 'R': 0.0 * y}
        chosen = [dict(pairs=p, nt=0, importance=1.0) for p in (a, idle)]
        groups = {self.key(p): [1.0, 0] for p in (a, idle, slow)}
        sw = np.ones(len(jd))
        X, colinfo = fit.design(chosen, T, A, 6, sw)
        results, fits = fit.solve(X, colinfo, targets, 'mars', None, 6, keep_q=True)
        self.assertLess(np.abs(targets['L'] - X @ results['L']).max(), 1e-3)
        out, n = fit.swap_terms(chosen, 0, groups, X, colinfo, results, fits, targets, T, A, sw,
                                dict(maxpow=5), self.SLOTS, self.COUNT)
        self.assertEqual(n, 0)
        self.assertEqual([t['pairs'] for t in out], [a, idle])


if __name__ == '__main__':
    unittest.main()
