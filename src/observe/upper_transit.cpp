#include "observe/upper_transit.h"

#include <cmath>

#include "horizon/topocentric.h"

double upper_transit_ut(const double place[3], double ra_rate, double dec_rate, double ut0, double ut_near) {
    double t = ut_near;
    for (int k = 0; k < 4; ++k) {
        const double dt = t - ut0;
        const double at[3] = {place[0] + ra_rate * dt, place[1] + dec_rate * dt, place[2]};
        const HorizonPosition p = horizon_position(at, local_sidereal_rad(t));
        // The first step goes to the transit nearest ut_near: the hour angle is taken
        // within half a turn.
        const double h = std::remainder(local_sidereal_rad(t) - p.ra_rad, 2.0 * 3.141592653589793);
        t -= h / (SIDEREAL_RATE_RAD_PER_DAY - ra_rate);
        if (std::fabs(h) < 1e-9) break;
    }
    return t;
}
