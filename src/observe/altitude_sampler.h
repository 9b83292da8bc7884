// Altitudes and azimuths for the night chart and the whole-slot check, from the program's
// own reductions: the same apparent place, topocentric place and refraction as the
// script's lines, computed and returned (nothing is printed, nothing goes through the
// gate), with the running step's state put back afterwards (ReductionGroups).
#pragma once

#include "common/types.h"

struct SkyPosition {
    double ut_jd = 0.0;                 // universal time of the instant (Julian date)
    double alt_deg = 0.0;               // refracted altitude, degrees
    double airless_alt_deg = 0.0;       // topocentric altitude without refraction, degrees
    double ha_rad = 0.0;                // topocentric hour angle, radians in (-pi, pi], west positive
    double az_deg = 0.0;                // azimuth from north through east, degrees
    double place[3] = {0.0, 0.0, 0.0};  // apparent geocentric place of date: radians, au
};

// jd is an instant in the time scale of the entered dates (jdflag), as the main loop's JD.
SkyPosition star_position(const catstar& star, double jd);
SkyPosition sun_position(double jd);
SkyPosition moon_position(double jd);
