#include "time/civil_date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/numconv.h"

namespace {

using i64 = std::int64_t;

i64 fdiv(i64 a, i64 b) {
    i64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

CivilDate civil_date(double jd) {
    CivilDate c;
    const double zd = std::floor(jd + 0.5);
    // Beyond any calendar the day number is clamped: the date is then meaningless but defined.
    const i64 Z = trunc_to<i64>(std::fmax(-1e12, std::fmin(1e12, zd)));
    i64 B;
    if (Z < 2299161) {
        B = Z + 1524;  // Julian calendar
    } else {
        const i64 a = fdiv(100 * Z + 3204500, 3652425);
        B = Z + 1486 + a - fdiv(a, 4);
    }
    const i64 G = fdiv(100 * B - 12210, 36525);
    const i64 D = fdiv(36525 * G, 100);
    const i64 E = fdiv(100 * (B - D), 3061);
    c.day = static_cast<int>(B - D - fdiv(306 * E, 10));
    c.month = static_cast<int>(E <= 13 ? E - 1 : E - 13);
    c.year = static_cast<long>(c.month <= 2 ? G - 4715 : G - 4716);
    const i64 w = (Z + 1) % 7;
    c.weekday = static_cast<int>(w < 0 ? w + 7 : w);
    c.day_fraction = std::isfinite(jd) ? jd - zd + 0.5 : 0.0;
    if (c.day_fraction < 0.0) c.day_fraction = 0.0;
    return c;
}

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
