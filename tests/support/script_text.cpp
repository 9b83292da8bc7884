/*
 * Parses printed angles and date lines back into numbers with sscanf, counting conversions to tell
 * a good text from a bad one. Angles end in the two radian converters; date lines pass through
 * ERFA's calendar routine to a Julian date.
 */
#include "support/script_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <erfa.h>

// Twelve hours make pi radians: 6h 0m 0s gives pi/2.
double hms_to_rad(double h, double m, double s) { return (h + m / 60.0 + s / 3600.0) * M_PI / 12.0; }

double dms_to_rad(double d, double m, double s) { return (d + m / 60.0 + s / 3600.0) * (M_PI / 180.0); }

double hms_text(const std::string& s) {
    int h, m;
    double sec;
    if (std::sscanf(s.c_str(), "%dh %dm %lfs", &h, &m, &sec) != 3) return NAN;
    return hms_to_rad(h, m, sec);
}

// The sign is taken off first and applied to the whole angle, so it also holds for zero degrees:
// "- 0d 30' 0" is -0.5 degrees. " - 16d 44' 38.73" gives -(16 + 44/60 + 38.73/3600), about
// -16.7441 degrees, in radians.
double dms_text(const std::string& s) {
    std::string t = s;
    bool neg = false;
    const std::size_t k = t.find_first_not_of(' ');
    if (k != std::string::npos && t[k] == '-') {
        neg = true;
        t = t.substr(k + 1);
    }
    int d, m;
    double sec;
    if (std::sscanf(t.c_str(), "%dd %d' %lf", &d, &m, &sec) != 3) return NAN;
    return (neg ? -1 : 1) * dms_to_rad(d, m, sec);
}

std::optional<DateLine> read_date_line(const std::string& line) {
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    DateLine d{};
    for (const char* scale : {"TDT", "UT"}) {
        // The scale is checked on the line's end because sscanf's count says nothing about text
        // after the last conversion.
        const std::string tail = std::string("s  ") + scale;
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            d.scale = scale;
    }
    if (d.scale.empty()) return std::nullopt;
    char month[32], weekday[32];
    // The widths of 31 leave room for the terminating null. The weekday is read but not compared
    // with the date.
    if (std::sscanf(line.c_str(), ";%d %31s %d %31s %dh %dm %lfs", &d.year, month, &d.day, weekday, &d.hours,
                    &d.minutes, &d.seconds) != 7)
        return std::nullopt;
    for (int k = 0; k < 12; ++k)
        if (std::strcmp(month, months[k]) == 0) d.month = k + 1;
    double d1, d2;
    // An unknown month name has left month at 0; eraCal2jd refuses impossible dates.
    if (d.month == 0 || eraCal2jd(d.year, d.month, d.day, &d1, &d2) != 0) return std::nullopt;
    // 2024 March 15, 21h 00m 00s: 2460384.5 + 75600/86400 = 2460385.375.
    d.jd = d1 + d2 + (d.hours * 3600.0 + d.minutes * 60.0 + d.seconds) / 86400.0;
    return d;
}

bool date_line_jd(const std::string& line, const std::string& scale, double& jd) {
    const std::optional<DateLine> d = read_date_line(line);
    if (!d || d->scale != scale) return false;
    jd = d->jd;
    return true;
}
