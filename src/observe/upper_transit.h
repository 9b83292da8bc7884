// The upper transit of a target: the instant at which its topocentric hour angle is 0.
#pragma once

// Sidereal time gained on universal time, radians a day (1.00273781191 turns).
inline constexpr double SIDEREAL_RATE_RAD_PER_DAY = 2.0 * 3.141592653589793 * 1.00273781191;

// place: the apparent geocentric place of date at universal time ut0 (radians, au), moving
// at ra_rate and dec_rate (radians a day). Returns the universal time (Julian date) of the
// upper transit nearest ut_near, to well under a second.
double upper_transit_ut(const double place[3], double ra_rate, double dec_rate, double ut0, double ut_near);
