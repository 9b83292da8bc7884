"""The series generator's settings: the tables' descriptors, the constants of the term
selection and the fit, and the settings of one run (Settings) and of one body's fit
(FitSettings), passed explicitly to every stage.
"""
from dataclasses import dataclass, field
from typing import Optional

import numpy as np

from tools.common.evaluator import FREQS, STR, J2000

EMRAT = 81.300585
AU_KM = 149597870.691

# Rates in rad per Julian millennium, as the evaluators use them ...
NU_GIVEN = FREQS * STR / 10.0
# ... and as VSOP87 itself uses them (Jupiter and Saturn differ); used to identify terms.
NU_VSOP = NU_GIVEN.copy()
NU_VSOP[4] = 529.6909650946
NU_VSOP[5] = 213.2990954380

# Table descriptors: evaluator, slot limits, highest power, mean distance, coefficient scale,
# number of periodic terms to keep, fixed rows.
BODIES = {
    'mercury': dict(table='mer404', nargs=9, maxharm=[11, 14, 10, 11, 4, 5, 2], maxpow=6,
                    distance=0.3870983098, nterms=190),
    'venus': dict(table='ven404', nargs=9, maxharm=[5, 14, 13, 8, 4, 5, 1], maxpow=5,
                  distance=0.72332982, nterms=160),
    'emb': dict(table='ear404', nargs=12, maxharm=[2, 11, 14, 19, 6, 10, 2, 2, 0, 1, 1, 4],
                maxpow=3, distance=1.000139872959708, scale=0.0001, nterms=300),
    'mars': dict(table='mar404', nargs=9, maxharm=[0, 5, 12, 24, 9, 7, 3, 2], maxpow=5,
                 distance=1.53033488271, nterms=300, tol_deg=0.01),
    'jupiter': dict(table='jup404', nargs=9, maxharm=[0, 0, 1, 0, 9, 16, 7, 5], maxpow=6,
                    distance=5.2026032092, nterms=211),
    'saturn': dict(table='sat404', nargs=9, maxharm=[0, 0, 1, 0, 8, 18, 9, 5], maxpow=7,
                   distance=9.55758135486, nterms=240, tol_deg=0.01),
    'uranus': dict(table='ura404', nargs=9, maxharm=[0, 0, 0, 0, 5, 10, 9, 12], maxpow=6,
                   distance=19.2184460618, nterms=264),
    'neptune': dict(table='nep404', nargs=9, maxharm=[0, 0, 0, 0, 3, 8, 7, 9], maxpow=3,
                    distance=30.1103868694, nterms=87),
}
# Settings of the fit to the DE405 integration (--integration), per body, where they differ
# from the defaults: periodic terms (nterms), rounds of term swaps and the most terms
# swapped in a round (swap), Mercury's secular part fitted as the reference's own
# (own_secular), the size below which a time power is neglected (tol_deg, arcsec), extra
# weighted fit dates (era: first year, last year, number, weight). Options given on the
# command line replace them all, for every body of the run.
DE405_FIT = {
    'emb': dict(),
    'mercury': dict(own_secular=True),
    'venus': dict(nterms=176, swap=(3, 20), tol_deg=0.001),
    'mars': dict(nterms=330, swap=(4, 30), tol_deg=0.005, era=(1900.0, 2100.0, 2000, 2.0)),
    'jupiter': dict(nterms=232, swap=(3, 30)),
    'saturn': dict(nterms=264, swap=(3, 30)),
    'uranus': dict(nterms=290, swap=(3, 20)),
    'neptune': dict(nterms=95),
}
ORDER = ['emb', 'mercury', 'venus', 'mars', 'jupiter', 'saturn', 'uranus', 'neptune']
NAMES = {'mercury': 'Mercury', 'venus': 'Venus', 'emb': 'Earth-Moon barycentre',
         'mars': 'Mars', 'jupiter': 'Jupiter', 'saturn': 'Saturn', 'uranus': 'Uranus',
         'neptune': 'Neptune'}

# Rows held fixed: Mercury's polynomial term (all three tables) and first periodic term.
MER_POLY = dict(nt=3, L=[35.85255, -163.26379, 53810162857.56026, 908082.18475],
                B=[68.33369, 422.77623, -2057.26405, -2522.29068],
                R=[-8.3049, -11.68232, 86.5488, 4361.05018])
MER_FIRST = dict(pairs=((1, 1), (-10, 3), (11, 4)), nt=0,
                 L=[0.05214, -0.07712], B=[-0.0003, -0.00009], R=[0.00002, -0.00001])
# The barycentre's polynomial term (all three tables) and the longitude of its first
# periodic term, in units of 0.0001 arcsec.
EMB_POLY = dict(nt=3, L=[-242809, -178223, -6154, -6547], B=[-428091, -488399, 746850, 6],
                R=[14575, -26192, -144864, 2])
EMB_FIRST = dict(pairs=((4, 3), (-8, 4), (3, 5)), nt=1, L=[15526, -79460, 66185, -19531])

DAYS_PER_YEAR = 365.25


def year_to_jd(y):
    return J2000 + (np.asarray(y, dtype=float) - 2000.0) * DAYS_PER_YEAR


def kronecker(n, lo, hi, offset):
    """n deterministic, evenly spread, non-periodic dates in [lo, hi)."""
    i = np.arange(n, dtype=float)
    u = np.mod(offset + i * 0.6180339887498949, 1.0)
    return lo + (hi - lo) * u


# Term selection.
SPAN_T = 5.0      # largest |t| of the fit span, Julian millennia
MIN_SIZE = 0.0005  # arcsec
ID_TOL = 2e-9  # rad per millennium: a frequency is that combination
MERGE_DF = 0.15  # rad per millennium
RIDGE = 1e-6
TOL_DEG = 0.002   # arcsec: size below which a time power or a phase drift is neglected
# Candidates for a swap: this many of the next combinations of select_terms' ranking.
SWAP_POOL = 400


@dataclass(frozen=True)
class FitSettings:
    """How one table is fitted.

    nterms: periodic terms kept (None: the table's own, BODIES).
    swap: rounds of term swapping and the most terms swapped in a round; (0, 0): the terms
        are the largest of the reference theory's, as select_terms ranks them.
    own_secular: Mercury's periodic terms fitted beside a secular part of the reference's
        own rather than to the reference less VSOP87's secular part.
    era: extra fit dates (first year, last year, number, weight of each), or None.
    tol_deg: arcsec below which a time power or a phase drift is neglected (None: the
        table's own, or TOL_DEG).
    """
    nterms: Optional[int] = None
    swap: tuple = (0, 0)
    own_secular: bool = False
    era: Optional[tuple] = None
    tol_deg: Optional[float] = None

    @classmethod
    def from_dict(cls, d):
        return cls(nterms=d.get('nterms'), swap=tuple(d.get('swap', (0, 0))),
                   own_secular=d.get('own_secular', False), era=d.get('era'),
                   tol_deg=d.get('tol_deg'))


def fit_settings(body, integration, given):
    """The settings of a body's fit: those of the command line if any were given, else the
    body's own for a fit to the integration, else the defaults."""
    return dict(given) if given else dict(DE405_FIT[body] if integration else {})


@dataclass(frozen=True)
class Settings:
    """One run of the generator, as the command line gives it.

    ref: the JSON written by dump.mjs; root: the repository root; bodies: the tables to
    write, in order; fixture: also write the reference fixture; report: file for the
    accuracy table (None: none); cache_dir: folder that keeps reference evaluations between
    runs (None: none); reference: 'module:function', another reference theory (None:
    VSOP87 and ELP/MPP02, or the integration); integration: work folder of
    tools.de405.integrate to fit to (None: VSOP87); given: fit options of the command line,
    which replace every body's own (FitSettings' fields).
    """
    ref: str
    root: str
    bodies: tuple = tuple(ORDER)
    fixture: bool = False
    report: Optional[str] = None
    cache_dir: Optional[str] = None
    reference: Optional[str] = None
    integration: Optional[str] = None
    given: dict = field(default_factory=dict)

    def fit_dict(self, body):
        return fit_settings(body, self.integration is not None, self.given)

    def fit(self, body):
        return FitSettings.from_dict(self.fit_dict(body))
