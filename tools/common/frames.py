"""The program's own obliquity and precession in numpy, and the frame rotations of the
reference theories.

obliquity and precess_to_date follow the C++ routines epsiln and precess (apparent/)
operation by operation, so that the tables fitted here reproduce the reference when they
are evaluated by the program.  All functions accept arrays of Julian dates.
"""
import numpy as np

from tools.common.evaluator import J2000, STR


EPS_COF = [2.45e-10, 5.79e-9, 2.787e-7, 7.12e-7, -3.905e-5, -0.0024967, -0.005138,
           1.9989, -0.0175, -468.3396, 84381.406173]
PA_COF = [-8.66e-10, -4.759e-08, 2.424e-07, 1.3095e-05, 0.00017451, -0.0018055,
          -0.235316, 0.076, 110.5414, 50287.91959]
NODE_COF = [6.6402e-16, -2.69151e-15, -1.547021e-12, 7.521313e-12, 1.9e-10, -3.54e-09,
            -1.8103e-07, 1.26e-07, 7.436169e-05, -0.04207794833, 3.052115282424]
INCL_COF = [1.2147e-16, 7.3759e-17, -8.26287e-14, 2.50341e-13, 2.4650839e-11,
            -5.4000441e-11, 1.32115526e-09, -6.012e-07, -1.62442e-05, 0.00227850649, 0.0]


def horner(cof, T):
    v = cof[0] + 0.0 * T
    for c in cof[1:]:
        v = v * T + c
    return v


def obliquity(J):
    """Mean obliquity of date, radians."""
    T = (np.asarray(J, dtype=float) - 2451545.0) / 36525.0
    T = T / 10.0
    return STR * horner(EPS_COF, T)


def precess_to_date(R, J):
    """The program's precession from J2000 to the mean equator and equinox of J.

    R: array (..., 3) of equatorial J2000 vectors; J: array of dates."""
    R = np.asarray(R, dtype=float)
    J = np.asarray(J, dtype=float)
    T = (J - J2000) / 36525.0
    e0 = obliquity(J2000)
    ce, se = np.cos(e0), np.sin(e0)
    x = R[..., 0]
    y = ce * R[..., 1] + se * R[..., 2]
    z = -se * R[..., 1] + ce * R[..., 2]
    T = T / 10.0
    pA = STR * T * horner(PA_COF, T)
    W = horner(NODE_COF, T)
    a = W
    x, y = np.cos(a) * x + np.sin(a) * y, -np.sin(a) * x + np.cos(a) * y
    i = horner(INCL_COF, T)
    y, z = np.cos(i) * y + np.sin(i) * z, -np.sin(i) * y + np.cos(i) * z
    a = -W - pA
    x, y = np.cos(a) * x + np.sin(a) * y, -np.sin(a) * x + np.cos(a) * y
    e = obliquity(J)
    ce, se = np.cos(e), np.sin(e)
    y, z = ce * y - se * z, se * y + ce * z
    out = np.stack([x, y, z], axis=-1)
    same = (J == J2000)
    if np.any(same):
        out[same] = R[same] if R.ndim > 1 else R
    return out


def equator_to_ecliptic_of_date(R, J):
    e = obliquity(J)
    ce, se = np.cos(e), np.sin(e)
    return np.stack([R[..., 0], ce * R[..., 1] + se * R[..., 2], -se * R[..., 1] + ce * R[..., 2]], axis=-1)


# The lunar theory's inertial ecliptic of J2000 to the mean equator of J2000: the
# obliquity 84381.406" of that ecliptic, then the IAU 2000 frame bias from the
# mean J2000 equator to the ICRS axes in which the theory was fitted (and in which
# the planetary series are expressed).
EPS0_ELP = 84381.406 * STR
EPS0_BIAS = 84381.448 * STR   # obliquity the IAU 2000 bias formula uses
DPSI_BIAS = -0.041775 * STR
DEPS_BIAS = -0.0068192 * STR
DRA0 = -0.0146 * STR


def _rot(axis, a):
    c, s = np.cos(a), np.sin(a)
    if axis == 1:
        return np.array([[1, 0, 0], [0, c, s], [0, -s, c]])
    if axis == 2:
        return np.array([[c, 0, -s], [0, 1, 0], [s, 0, c]])
    return np.array([[c, s, 0], [-s, c, 0], [0, 0, 1]])


def frame_bias_matrix():
    """ICRS -> mean equator and equinox of J2000 (as ERFA's eraBp00 rb)."""
    return _rot(1, -DEPS_BIAS) @ _rot(2, DPSI_BIAS * np.sin(EPS0_BIAS)) @ _rot(3, DRA0)


def elp_to_j2000_matrix(bias=True):
    """Inertial J2000 ecliptic of the lunar theory -> J2000 equator used by the program."""
    m = _rot(1, -EPS0_ELP)
    if bias:
        m = frame_bias_matrix().T @ m
    return m
