/*
 * Vector geometry on arrays of three, where separation only scales the radians of angle_between to
 * arcseconds.
 */
#include "support/directions.h"

#include <cmath>

#include "common/constants.h"

double norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double angle_between(const double a[3], const double b[3]) {
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // Both arguments carry the factor |a||b|, which cancels, so neither vector needs unit length.
    // Perpendicular unit vectors give atan2(1, 0), a quarter turn.
    return std::atan2(norm(c), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

double separation(const double a[3], const double b[3]) { return angle_between(a, b) * RTS; }

void unit_vector(double ra, double dec, double v[3]) {
    v[0] = std::cos(dec) * std::cos(ra);
    v[1] = std::cos(dec) * std::sin(ra);
    v[2] = std::sin(dec);
}
