// The place of a body seen from the site at one sidereal time: diurnal aberration,
// diurnal parallax, altitude and azimuth, and refraction. Computes and returns; prints
// nothing and changes no shared variable.
#pragma once

#include "horizon/rise_transit_set.h"

struct HorizonPosition {
    double ra_rad = 0.0;           // topocentric right ascension of date, radians (not folded)
    double dec_rad = 0.0;          // topocentric declination, radians
    double airless_alt_deg = 0.0;  // altitude without refraction, degrees
    double alt_deg = 0.0;          // refracted altitude, degrees
    double az_deg = 0.0;           // azimuth from north through east, degrees
};

// place: apparent geocentric right ascension and declination of date (radians) and
// distance (au; 1e38 for a star); last_rad: local apparent sidereal time, radians.
HorizonPosition horizon_position(const double place[3], double last_rad);

// The same from a place that already has its diurnal aberration (ra_rad, dec_rad), as
// altaz holds it for the rise and set estimate.
HorizonPosition horizon_position_aberrated(double ra_rad, double dec_rad, double dist_au, double last_rad);

// Local apparent sidereal time, radians, at universal time J_ut (Julian date).
double local_sidereal_rad(double J_ut);

// What altaz makes of a place at one instant: the topocentric position and the first rise,
// transit and set estimate, from the place with its diurnal aberration.
struct TopocentricStep {
    HorizonPosition position;
    RiseSetEstimate estimate;
};

// place: as for horizon_position; J_ut: universal time (Julian date); sin_h0: the sine of
// the body's altitude at rise and set (body_horizon_sine); ra_rate, dec_rate: its apparent
// motion, radians per day.
TopocentricStep topocentric_step(const double place[3], double J_ut, double sin_h0, double ra_rate, double dec_rate);
