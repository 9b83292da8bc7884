// The Moon as the night's rules see it: its age (days since the last new Moon), the
// fraction of its disc that is lit, and its topocentric place. Computed from the Moon's
// and the Sun's own reductions at the instant asked; prints nothing and leaves the running
// step as it found it.
#pragma once

#include "horizon/topocentric.h"

// Ecliptic longitude of the Moon minus that of the Sun, degrees in [0, 360), from their
// apparent geocentric places of date (right ascension and declination, radians) at
// terrestrial time tt (Julian date, for the obliquity).
double moon_elongation_longitude_deg(const double moon[3], const double sun[3], double tt);

// The fraction of the Moon's disc lit (0 new, 1 full) from the apparent geocentric places
// of the Moon and the Sun (radians; distances in au).
double moon_illuminated_fraction(const double moon[3], const double sun[3]);

struct MoonSeen {
    double age_days = 0.0;              // days since the last new Moon (geocentric, in ecliptic longitude)
    double lit = 0.0;                   // fraction of the disc lit, 0 to 1
    double ut_jd = 0.0;                 // the instant, universal time
    double place[3] = {0.0, 0.0, 0.0};  // apparent geocentric place of date: radians, au
    HorizonPosition seen;               // the topocentric place from the site, with altitude and azimuth
};

// The Moon at jd, in the entered time scale.
MoonSeen moon_seen(double jd);

// The instant (entered time scale, Julian date) of the last new Moon at or before jd: the
// instant at which the ecliptic longitudes of the Moon and the Sun were equal.
double last_new_moon_jd(double jd);

// The Moon's age at jd (entered time scale), days: the time since the instant before jd at
// which the ecliptic longitudes of the Moon and the Sun were equal, found to a few seconds.
double moon_age_days(double jd);
