// Angle and time printers in the program's fixed formats (common/display.cpp). None
// prints a line end; the caller composes the line. They print through emit, so that their
// text belongs to the script inside a ScriptScope.
#pragma once

// Hours, minutes and milliseconds of an angle x in radians as hms prints them (the
// seconds rounded to the millisecond, carried into the minutes and hours).
struct HmsFields {
    int h = 0, m = 0;
    long ms = 0;
};
HmsFields hms_fields(double x);

int hms(double x);
int dms(double x);
int hms1(double x, int* h, int* m, int* hundredths);
int dms1(double x);
