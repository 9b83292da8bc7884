// What the queries share: the time scale of the dates they take (the site file's time-scale
// code and Delta T), the unit of their angles (--degrees), and the bodies by name.
#pragma once

#include <string>

#include "common/types.h"

struct EphOptions {
    bool degrees = false;  // angles in degrees, right ascensions in hours, instead of radians
};
extern EphOptions eph_options;

// Sets the instant (JD, TDT, UT) of a date in the site's time scale: TDT and UT equal
// (code 0, the default), the date as TDT (1) or as UT (2).
void set_entered_instant(double jd);
// Sets the instant of a universal time: TDT is UT plus Delta T, or equal to it under code 0.
void set_universal_instant(double ut);
// A universal time as a date in the site's time scale.
double entered_date_of_ut(double ut);

// Angles as the queries take and give them: radians, or with --degrees hours for a right
// ascension and degrees for any other angle.
double ra_from_query(double v);
double angle_from_query(double v);
double ra_to_query(double rad);
double angle_to_query(double rad);

// A body of the queries: the Sun, the Moon, a planet of the built-in records (or the test
// record), by its lower-case name.
struct EphBody {
    int object;       // its object number
    orbelem* record;  // its orbit record (nullptr for the Sun and the Moon)
};
// The body of a name; throws QueryError naming the bodies when there is none.
EphBody body_named(const std::string& name);
// The names, for usage lines.
extern const char* const body_names;

// The apparent place of date of the body at the current instant (the Earth computed for
// TDT first): right ascension, declination (radians), distance (au). Sets dradt and ddecdt,
// and objnum and elobject to the body's.
void body_place_now(const EphBody& body, double place[3]);
