#include "time/civil_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/constants.h"
#include "common/display.h"
#include "common/numconv.h"

std::string time_of_day_text(double jd) {
    // The fields of the date line's time of day, so that both name an instant alike.
    const HmsFields f = hms_fields(2.0 * PI * civil_date(jd).day_fraction);
    char text[48];
    std::snprintf(text, sizeof text, "%02dh %02dm %02ld.%03lds", f.h, f.m, f.ms / 1000, f.ms % 1000);
    return text;
}

IsoInstant iso_instant(double jd) {
    // To the nearest second, carried into the date.
    const double whole = std::floor(jd + 0.5);
    long s = trunc_long(std::round((jd + 0.5 - whole) * 86400.0));
    double day = whole;
    if (s >= 86400) {
        s -= 86400;
        day += 1.0;
    }
    const CivilDate c = civil_date(day);
    char date[64], time[64], utc[160];
    if (c.year >= 0 && c.year <= 9999)
        std::snprintf(date, sizeof date, "%04ld-%02d-%02d", c.year, c.month, c.day);
    else
        std::snprintf(date, sizeof date, "%+05ld-%02d-%02d", c.year, c.month, c.day);
    std::snprintf(time, sizeof time, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    std::snprintf(utc, sizeof utc, "%sT%sZ", date, time);
    return {utc, date, time};
}
