/*
 * Carries a geocentric place through diurnal aberration, parallax, the turn to altitude and
 * azimuth, and refraction, in that order, each stage working on the result of the one before.
 */
#include "horizon/topocentric.h"

#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"
#include "horizon/horizon.h"

// 240 seconds of time make one degree. sidrlt takes the nutation at the current TDT, so that must
// be set first.
double local_sidereal_rad(double J_ut) { return sidrlt(J_ut, tlong) * DTR / 240.0; }

HorizonPosition horizon_position(const double place[3], double last) {
    double ra = place[0], dec = place[1];
    diurab(last, &ra, &dec);
    return horizon_position_aberrated(ra, dec, place[2], last);
}

HorizonPosition horizon_position_aberrated(double ra, double dec, double dist, double last) {
    diurpx(last, &ra, &dec, dist);

    const double H = last - ra;
    // The horizon follows the geodetic latitude, while diurpx uses tlat for the site's offset.
    const double phi = glat * DTR;
    const double cd = std::cos(dec), sd = std::sin(dec);
    const double cH = std::cos(H), sH = std::sin(H);
    const double cphi = std::cos(phi), sphi = std::sin(phi);
    HorizonPosition p;
    p.ra_rad = ra;
    p.dec_rad = dec;
    p.az_deg = zatan2(sd * cphi - cd * cH * sphi, -cd * sH) * RTD;
    p.airless_alt_deg = std::asin(sd * sphi + cd * cH * cphi) * RTD;
    p.alt_deg = p.airless_alt_deg + refrac(p.airless_alt_deg);
    return p;
}

TopocentricStep topocentric_step(const double place[3], double J_ut, double sin_h0, double ra_rate, double dec_rate) {
    const double last = local_sidereal_rad(J_ut);
    double ra = place[0], dec = place[1];
    diurab(last, &ra, &dec);
    TopocentricStep s;
    s.estimate = rise_set_estimate(J_ut, last - ra, dec, sin_h0, ra_rate, dec_rate);
    // The place already holds its aberration; horizon_position would apply it twice.
    s.position = horizon_position_aberrated(ra, dec, place[2], last);
    return s;
}
