// Reading back what the script and the dialogue print: sexagesimal angles and the date
// lines (";2024 March 15 Friday 21h 00m 00.000s  UT").
#pragma once

#include <optional>
#include <string>

// Hours, minutes and seconds of time, or degrees, minutes and seconds of arc, in radians.
// The parts are added as given: a negative angle has every part negative, or is negated
// whole.
double hms_to_rad(double h, double m, double s);
double dms_to_rad(double d, double m, double s);

// A printed right ascension (" 3h 00m 52.754s") or declination (" - 16d 44' 38.73\"",
// "   89d 22' 11.75\"": the sign stands apart before the degrees), in radians; NAN when
// the text is not one.
double hms_text(const std::string& s);
double dms_text(const std::string& s);

// A date line as printed: the calendar date, the time of day, the time scale ("TDT" or
// "UT") that ends the line, and the Julian date of the instant (from eraCal2jd, which
// takes the Gregorian calendar: right for dates from 1582 October 15 on).
struct DateLine {
    int year, month, day, hours, minutes;
    double seconds;
    std::string scale;
    double jd;
};

// The date line that line is, or nothing when it is none.
std::optional<DateLine> read_date_line(const std::string& line);

// When line is a date line of the time scale `scale`: true, and its Julian date in jd;
// false otherwise, jd untouched.
bool date_line_jd(const std::string& line, const std::string& scale, double& jd);
