// The site's place from the Earth's centre, on the reference ellipsoid.
#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "horizon/horizon.h"

void site_geocentric(double glat_deg, double h, double* lat_deg, double* rho) {
    const double phi = glat_deg * DTR;
    // The ratio of the polar to the equatorial radius, since flat is the reciprocal of the
    // flattening.
    const double fp = 1.0 - 1.0 / flat;
    const double fp2 = fp * fp;
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double k = 1.0 / std::sqrt(c * c + fp2 * s * s);
    const double x = aearth * k + h;
    const double z = aearth * fp2 * k + h;
    const double r = std::sqrt(x * x * c * c + z * z * s * s);
    // Rounding can lift the ratio just above 1, where acos gives NaN. As acos is never negative,
    // the southern sign is restored afterwards.
    double lat = std::acos(std::min(1.0, x * c / r)) * RTD;
    if (glat_deg < 0.0) lat = -lat;
    *lat_deg = lat;
    *rho = r / aearth;
}
