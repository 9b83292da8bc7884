#include "time/civil_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/numconv.h"

std::string time_of_day_text(double jd) {
    double v = civil_date(jd).day_fraction * 24.0;
    int h = trunc_int(v);
    v = 60.0 * (v - h);
    int m = trunc_int(v);
    long ms = trunc_long(1000.0 * 60.0 * (v - m) + 0.5);
    if (ms > 59999) {
        ms -= 60000;
        if (++m > 59) {
            m -= 60;
            ++h;
        }
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02dh %02dm %02ld.%03lds", h, m, ms / 1000, ms % 1000);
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
