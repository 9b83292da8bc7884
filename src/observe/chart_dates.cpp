// The calendar texts of the night chart: dates and times of day from the time module's
// civil date, and Julian dates outside the calendar as numbers.
#include "observe/chart_parts.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "time/civil_date.h"

namespace chart {

namespace {

// Julian dates of the calendar the date prompt accepts, 4713 B.C. January 1 to 53994
// December 31, with a day's margin: dates are written as such only within it.
constexpr double kFirstJd = -1.5, kLastJd = 21442329.5;

// A calendar date and time of a Julian date within the calendar (Julian calendar before
// 1582 October 15).
struct Civil {
    long year;
    int month, day, hour, minute;
};

Civil civil_of(double jd) {
    const CivilDate date = civil_date(jd);
    Civil out{};
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    const double frac = jd + 0.5 - std::floor(jd + 0.5);
    int minutes = static_cast<int>(std::lround(frac * 1440.0));
    if (minutes >= 1440) minutes = 1439;  // the last minute of the day, not the next day
    out.hour = minutes / 60;
    out.minute = minutes % 60;
    return out;
}

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// A Julian date that lies outside the calendar, as a number.
std::string julian_date_text(double jd) {
    char text[48];
    std::snprintf(text, sizeof text, "Julian date %.9g", jd);
    return text;
}

}  // namespace

bool in_calendar(double jd) { return jd >= kFirstJd && jd <= kLastJd; }

std::string date_text(double jd) {
    if (!in_calendar(jd)) return julian_date_text(jd);
    const Civil c = civil_of(jd);
    char text[80];
    if (c.year <= 0)
        std::snprintf(text, sizeof text, "%ld B.C. %s %d", 1 - c.year, kMonths[(c.month + 11) % 12], c.day);
    else
        std::snprintf(text, sizeof text, "%ld %s %d", c.year, kMonths[(c.month + 11) % 12], c.day);
    return text;
}

std::string short_date_text(double jd) {
    if (!in_calendar(jd)) return julian_date_text(jd);
    const Civil c = civil_of(jd);
    char text[16];
    std::snprintf(text, sizeof text, "%.3s %d", kMonths[(c.month + 11) % 12], c.day);
    return text;
}

std::string time_text(double jd) {
    if (!in_calendar(jd)) return julian_date_text(jd);
    const Civil c = civil_of(jd);
    char text[16];
    std::snprintf(text, sizeof text, "%02dh%02d", c.hour, c.minute);
    return text;
}

}  // namespace chart
