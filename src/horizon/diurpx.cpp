// Diurnal parallax: the place seen from the site instead of the Earth's centre.
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"
#include "horizon/horizon.h"

namespace {
constexpr double DISFAC = au / (0.001 * aearth);  // Earth equatorial radii per au
}

// last: local apparent sidereal time, radians; dist: geocentric distance, au.
// Bodies farther than 1758.8 au are left unchanged (return -1).
int diurpx(double last, double* ra, double* dec, double dist) {
    if (dist > 1758.8) return -1;
    const double D = dist * DISFAC;
    const double cd = std::cos(*dec);
    double q[3] = {D * cd * std::cos(*ra), D * cd * std::sin(*ra), D * std::sin(*dec)};
    const double phi = tlat * DTR;
    q[0] -= trho * std::cos(phi) * std::cos(last);
    q[1] -= trho * std::cos(phi) * std::sin(last);
    q[2] -= trho * std::sin(phi);
    const double r = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    *ra = zatan2(q[0], q[1]);
    *dec = std::asin(q[2] / r);
    return 0;
}
