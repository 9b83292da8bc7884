// Atmospheric refraction for the site's temperature and pressure.
#include <cmath>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"

namespace {

// Refraction, degrees, of an observed (refracted) altitude y in degrees, near the
// horizon: a cotangent formula with a correction of the argument that keeps it finite
// down to the horizon, scaled for pressure and temperature.
double low_refraction(double y) {
    const double w = 1.0 / std::tan((y + 7.31 / (y + 4.4)) * DTR);
    const double P = (atpress - 80.0) / 930.0;
    const double Q = 0.0048 * (attemp - 10.0);
    return w * P / (60.0 + Q * (w + 39.0));
}

}  // namespace

// Refraction in degrees to add to the true altitude alt (degrees). Zero below -2
// degrees and at the zenith; a tangent formula above 15 degrees; below that, the
// observed altitude y that satisfies y = alt + R(y) is found by four secant passes.
double refrac(double alt) {
    if (alt < -2.0 || alt >= 90.0) return 0.0;
    if (alt > 15.0) return 0.00452 * atpress / ((273.0 + attemp) * std::tan(alt * DTR));

    double y = alt, y0 = alt, R0 = 0.0, R = 0.0;
    for (int pass = 0; pass < 4; ++pass) {
        R = low_refraction(y);
        const double delta = y - y0;
        const double g = R - R0 - delta;
        double ynext;
        if (delta != 0.0 && g != 0.0)
            ynext = y - (alt + R - y) * delta / g;
        else
            ynext = alt + R;
        y0 = y;
        R0 = R;
        y = ynext;
    }
    return R;
}
