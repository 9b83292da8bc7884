// Civil dates of Julian dates, computed and returned: the calendar of the date lines
// (Julian before 1582 October 15, Gregorian from then on), and the texts that name an
// instant in the script's comments and in command templates.
#pragma once

#include <string>

struct CivilDate {
    long year = 0;              // astronomical numbering: 0 is 1 B.C.
    int month = 1;              // 1 .. 12 (outside it for day numbers beyond any calendar)
    int day = 1;                // 1 .. 31
    int weekday = 0;            // 0 Sunday .. 6 Saturday
    double day_fraction = 0.0;  // time of day from midnight, days
};

// The arithmetic is that of 32-bit integers that wrap (time/calendar.cpp): far outside the
// calendar the date is meaningless but defined.
CivilDate civil_date(double jd);

// Which time scale a date line names after its time of day.
enum class DateScale { none, tdt, ut };

// Prints the date line of jd (";2024 March 15 Friday 21h 00m 00.000s  UT") and sets cyear,
// the year the date prompt offers next, to its year.
void print_date(double jd, DateScale scale);

// "23h 41m 30.000s": the time of day of jd, to the millisecond.
std::string time_of_day_text(double jd);

// ISO 8601 forms of jd taken as UTC, to the nearest second: "2026-12-19T21:30:00Z",
// "2026-12-19" and "21:30:00". Years before 1 and after 9999 carry a sign.
struct IsoInstant {
    std::string utc, date, time;
};
IsoInstant iso_instant(double jd);
