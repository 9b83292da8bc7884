// The place of a body seen from the site at one sidereal time: diurnal aberration,
// diurnal parallax, altitude and azimuth, and refraction. Computes and returns; prints
// nothing and changes no shared variable.
#pragma once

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
