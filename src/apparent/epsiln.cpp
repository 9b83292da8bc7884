// Mean obliquity of the ecliptic of date, cached on the exact date of the last call.
#include <cmath>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"

namespace {
// Arcseconds, highest power first, in Julian millennia from J2000.0.
constexpr double epscof[11] = {
    2.45e-10,  5.79e-9,  2.787e-7, 7.12e-7,   -3.905e-5,    -0.0024967,
    -0.005138, 1.9989,   -0.0175,  -468.3396, 84381.406173,
};
}  // namespace

int epsiln(double J) {
    if (J == jdeps) return 0;
    double T = (J - J2000) / JULIAN_CENTURY;
    T /= 10.0;
    double w = epscof[0];
    for (int i = 1; i < 11; ++i) w = w * T + epscof[i];
    eps = w * STR;
    coseps = std::cos(eps);
    sineps = std::sin(eps);
    jdeps = J;
    return 0;
}
