// Atmospheric refraction for the site's temperature and pressure.
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"

namespace {

// The pressure factor of the near-horizon formula, for a pressure p in millibars: 1 at
// 1010 mb. The formula's own factor, (p - 80) / 930, would turn negative below 80 mb;
// below 100 mb (thinner air than at any observatory) the factor falls instead in
// proportion to the pressure, from its value at 100 mb to none at all in a vacuum.
double pressure_factor(double p) {
    constexpr double p_low = 100.0;
    if (p >= p_low) return (p - 80.0) / 930.0;
    return p / p_low * ((p_low - 80.0) / 930.0);
}

// Refraction, degrees, of an observed (refracted) altitude y in degrees, near the
// horizon: a cotangent formula with a correction of the argument that keeps it finite
// down to the horizon, scaled for pressure and temperature. For every weather a site
// can have (-100 to 70 C, 0 to 1100 mb) and y above -4.4 degrees, the argument stays
// above 1.008 degrees, so the cotangent below 57 and the denominator above 9.
double low_refraction(double y) {
    const double w = 1.0 / std::tan((y + 7.31 / (y + 4.4)) * DTR);
    const double P = pressure_factor(atpress);
    const double Q = 0.0048 * (attemp - 10.0);
    return w * P / (60.0 + Q * (w + 39.0));
}

}  // namespace

// Refraction in degrees to add to the true altitude alt (degrees). Zero below -2
// degrees and at the zenith, and at zero pressure; a tangent formula above 15 degrees;
// below that, the observed altitude y that satisfies y = alt + R(y) is found by four
// secant passes. Never negative.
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
    return R > 0.0 ? R : 0.0;  // NaN too
}
