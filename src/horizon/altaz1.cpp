// Topocentric place: sidereal time, diurnal aberration, the rise/transit/set estimate,
// diurnal parallax, altitude and azimuth, refraction, then the observing gate, which is
// handed the topocentric place.
#include <cmath>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"
#include "horizon/altaz_hook.h"

altaz_observer_fn altaz_observer = nullptr;

// place: apparent right ascension and declination of date (radians) and geocentric
// distance (au, 1e38 for a star); J: universal time. The caller's array is not changed.
int altaz(const double place[3], double J) {
    double ra = place[0], dec = place[1];
    const double dist = place[2];

    const double last = sidrlt(J, tlong) * DTR / 240.0;
    diurab(last, &ra, &dec);
    trnsit(J, last - ra, dec);
    diurpx(last, &ra, &dec, dist);

    const double H = last - ra;
    const double phi = glat * DTR;
    const double cd = std::cos(dec), sd = std::sin(dec);
    const double cH = std::cos(H), sH = std::sin(H);
    const double cphi = std::cos(phi), sphi = std::sin(phi);
    const double az = zatan2(sd * cphi - cd * cH * sphi, -cd * sH) * RTD;
    double alt = std::asin(sd * sphi + cd * cH * cphi) * RTD;
    alt += refrac(alt);

    if (altaz_observer) altaz_observer(place, alt, az);
    // The gate prints and points at the topocentric place, without refraction.
    const double TPI = 2.0 * PI;
    if (ra < 0.0) ra += TPI;
    if (ra >= TPI) ra -= TPI;
    const double topocentric[3] = {ra, dec, dist};
    gate(alt, az, topocentric);
    return 0;
}
