// Civil dates of Julian dates, computed and returned: the calendar of the date lines
// (Julian before 1582 October 15, Gregorian from then on), and the texts that name an
// instant in the script's comments and in command templates.
#pragma once

#include <string>

struct CivilDate {
    long year = 0;          // astronomical numbering: 0 is 1 B.C.
    int month = 1;          // 1 .. 12
    int day = 1;            // 1 .. 31
    int weekday = 0;        // 0 Sunday .. 6 Saturday
    double day_fraction = 0.0;  // time of day from midnight, days
};

CivilDate civil_date(double jd);

// "23h 41m 30.000s": the time of day of jd, to the millisecond.
std::string time_of_day_text(double jd);

// ISO 8601 forms of jd taken as UTC, to the nearest second: "2026-12-19T21:30:00Z",
// "2026-12-19" and "21:30:00". Years before 1 and after 9999 carry a sign.
struct IsoInstant {
    std::string utc, date, time;
};
IsoInstant iso_instant(double jd);
