// Mean obliquity of the ecliptic of date, cached on the exact dates of the last two calls.
#include <cmath>
#include <utility>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"

namespace {
// Arcseconds, highest power first, in Julian millennia from J2000.0.
constexpr double epscof[11] = {
    2.45e-10, 5.79e-9, 2.787e-7, 7.12e-7, -3.905e-5, -0.0024967, -0.005138, 1.9989, -0.0175, -468.3396, 84381.406173,
};

// The entry before the current one (session.orientation.eps_previous, common/state.h): the reductions
// alternate between J2000 and the date (precession goes through the ecliptic of both), so
// it is kept and swapped back in.
void swap_with_previous() {
    std::swap(jdeps, session.orientation.eps_previous.jd);
    std::swap(eps, session.orientation.eps_previous.eps);
    std::swap(coseps, session.orientation.eps_previous.cos);
    std::swap(sineps, session.orientation.eps_previous.sin);
}

}  // namespace

int epsiln(double J) {
    if (J == jdeps) return 0;
    swap_with_previous();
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
