// Triangle geometry shared by the reductions, the change of position between two
// direction vectors, and rectangular to right ascension and declination.
#include <cmath>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"

// Sides and angle cosines of the triangle formed by the Earth-object vector p, the
// Sun-object vector q and the Sun-Earth vector e. When the object sits at the Sun
// (|q| <= 1e-12) the cosines involving q cannot be normalised and stay plain dot products.
int angles(const double p[3], const double q[3], const double e[3]) {
    EO = 0.0;
    SE = 0.0;
    SO = 0.0;
    pq = 0.0;
    ep = 0.0;
    qe = 0.0;
    for (int i = 0; i < 3; ++i) {
        EO += p[i] * p[i];
        SE += e[i] * e[i];
        SO += q[i] * q[i];
        pq += p[i] * q[i];
        ep += e[i] * p[i];
        qe += q[i] * e[i];
    }
    EO = std::sqrt(EO);
    SO = std::sqrt(SO);
    SE = std::sqrt(SE);
    if (SO > 1.0e-12) {
        pq /= EO * SO;
        qe /= SO * SE;
    }
    ep /= SE * EO;
    return 0;
}

// Change of right ascension (*dr) and declination (*dd), radians, from direction p0 to p1.
// Small changes use the first-order formulas, which keep the precision that the
// difference of two nearly equal angles would lose; large changes, or vectors too short
// to normalise, take the difference of the angles themselves. In the first-order branch
// a p0 lying exactly in the plane x = 0 has no usable slope; *dr then receives the
// marker 1e38.
int deltap(const double p0[3], const double p1[3], double* dr, double* dd) {
    double d[3];
    double A = 0.0, B = 0.0, z = 0.0;
    for (int i = 0; i < 3; ++i) {
        d[i] = p1[i] - p0[i];
        A += p0[i] * p0[i];
        B += p1[i] * p1[i];
        z += d[i] * d[i];
    }
    const double A2 = A, B2 = B;
    A = std::sqrt(A2);
    B = std::sqrt(B2);

    if (A < 1.0e-7 || B < 1.0e-7 || z / (A2 + B2) > 5.0e-7) {
        double r = zatan2(p1[0], p1[1]) - zatan2(p0[0], p0[1]);
        while (r < -PI) r += 2.0 * PI;
        while (r > PI) r -= 2.0 * PI;
        *dr = r;
        *dd = std::asin(p1[2] / B) - std::asin(p0[2] / A);
        return 0;
    }

    const double x = p0[0], y = p0[1];
    if (x == 0.0) {
        *dr = 1.0e38;
    } else {
        const double u = y / x;
        *dr = (d[1] - d[0] * y / x) / (x * (1.0 + u * u));
    }
    const double s = p0[2] / A;
    *dd = (p1[2] / B - s) / std::sqrt(1.0 - s * s);
    return 0;
}

// Right ascension, declination and length of the equatorial vector pp, into p.
int showrd(const double pp[3], double p[3]) {
    const double r = std::sqrt(pp[0] * pp[0] + pp[1] * pp[1] + pp[2] * pp[2]);
    p[0] = zatan2(pp[0], pp[1]);
    p[1] = std::asin(pp[2] / r);
    p[2] = r;
    return 0;
}
