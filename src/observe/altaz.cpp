// Topocentric place: sidereal time, diurnal aberration, the rise/transit/set estimate,
// diurnal parallax, altitude and azimuth, refraction, then the observing gate, which is
// handed the topocentric place.
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "horizon/topocentric.h"
#include "observe/gate.h"
#include "observe/observe.h"

// place: apparent right ascension and declination of date (radians) and geocentric
// distance (au, 1e38 for a star); J: universal time. The caller's array is not changed.
int altaz(const double place[3], double J) {
    const TopocentricStep step = topocentric_step(place, J, body_horizon_sine(objnum), dradt, ddecdt);
    keep_rise_set_estimate(step.estimate);
    const HorizonPosition& p = step.position;
    // The gate prints and points at the topocentric place, without refraction.
    const double TPI = 2.0 * PI;
    double ra = p.ra_rad;
    if (ra < 0.0) ra += TPI;
    if (ra >= TPI) ra -= TPI;
    const double topocentric[3] = {ra, p.dec_rad, place[2]};
    gate_over_slot(p, place, topocentric, J);
    return 0;
}
