"""The program's own fundamental arguments, obliquity and precession, in numpy.

These follow the C++ routines mean_elements (orbits/gplan.cpp), epsiln and precess
(apparent/) operation by operation, so that the tables fitted here reproduce the
reference when they are evaluated by the program.  All functions accept arrays of
Julian dates.
"""
import numpy as np

STR = 4.84813681109536e-06
J2000 = 2451545.0

# Slot number -> (constant ", rate "/Julian century, bracket coefficients c0, c1, ...).
MEAN_ELEMENTS = {
    1: (908103.213, 538101628.6889819, [-0.0192789, 6.39e-06]),
    2: (655127.236, 210664136.4335482, [0.0059381, -6.27e-06]),
    3: (361679.198, 129597742.283429, [-0.0204411, -5.23e-06]),
    4: (1279558.751, 68905077.493988, [0.0094264, -1.043e-05]),
    5: (123665.42, 10925660.377991, [-0.3060378, 5.706e-05, 4.667e-06, 5.91e-08, -3.4e-10]),
    6: (180278.752, 4399609.855372, [0.7561614, -0.00016618, -1.1484e-05, -1.452e-07, 8.3e-10]),
    7: (1130597.971, 1542481.193933, [-0.0175083, 2.156e-05]),
    8: (1095655.149, 786550.320744, [0.0021103, -8.95e-06]),
    10: (1072261.2202445078, 1602961600.9939659,
         [-6.735220237445752, 0.006949274683605842, -3.702060118571e-05, 2.560078201452e-09,
          2.555243317839e-11, -3.207663637426e-13]),
    11: (335779.5141288474, 1739527262.8437717,
         [-13.117809789650071, -0.0007531187848233799, -2.165750777942e-06, -2.790392351314e-09,
          4.189032191814e-11, 4.474984866301e-13]),
    12: (1287102.7407441526, 129596581.0230432,
         [-0.5528130642178309, 8.74737173673247e-05, -1.1297037031e-05, -4.77258489e-08,
          8.8555011e-11, 4.237343e-13, -3.83508e-15, -1.039e-17, 1.62e-20]),
    # slot 13's innermost step is special (see mean_elements below)
    13: (485868.1746582533, 1717915922.8846793,
         [31.501359071894147, 0.05209964130273582, -0.0002536291235258, -2.506365935364e-08]),
    14: (785939.8092105242, 1732564372.0442266,
         [-5.65504600274714, 0.006901724852838049, -6.073960534117e-05, -1.024222633731e-08,
          2.235210987108e-10, 7.200592540556e-14]),
}


def mean_elements(J):
    """Arguments in arcseconds, {slot: array}, as the program forms them."""
    J = np.asarray(J, dtype=float)
    T = (J - 2451545.0) / 36525.0
    T2 = T * T
    out = {}
    for slot, (const, rate, br) in MEAN_ELEMENTS.items():
        v = rate * T + const
        v = v - 1296000.0 * np.floor(v / 1296000.0)
        if slot == 13:
            p = T * (-1.755312760154e-12) + T * 3.452144225877e-11 - 2.506365935364e-08
            for c in (-0.0002536291235258, 0.05209964130273582, 31.501359071894147):
                p = p * T + c
        else:
            p = br[-1]
            for c in reversed(br[:-1]):
                p = p * T + c
        out[slot] = v + T2 * p
    return out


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
