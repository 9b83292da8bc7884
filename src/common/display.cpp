// Angle and time printers in the program's fixed formats. None prints a line end; the
// caller composes the line. Integer parts are taken by truncation toward zero, and each
// field is formed from the remainder of the previous one times 60.
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/constants.h"
#include "common/display.h"
#include "common/numconv.h"
#include "common/script_file.h"
#include "common/state.h"

namespace {

// Hours, minutes and seconds of an angle in radians; one turn added once to a negative
// angle, hours never reduced modulo 24.
void split_hours(double x, int* h, int* m, double* s) {
    double v = x * 12.0 / PI;
    if (v < 0.0) v += 24.0;
    *h = trunc_int(v);
    v = 60.0 * (v - *h);
    *m = trunc_int(v);
    *s = 60.0 * (v - *m);
}

// Degrees, minutes and seconds of a non-negative angle given in degrees.
void split_degrees(double v, int* d, int* m, double* s) {
    *d = trunc_int(v);
    v = 60.0 * (v - *d);
    *m = trunc_int(v);
    *s = 60.0 * (v - *m);
}

// Seconds rounded to whole milliseconds.
long round_ms(double s) { return trunc_long(1000.0 * s + 0.5); }

}  // namespace

HmsFields hms_fields(double x) {
    HmsFields f;
    double s;
    split_hours(x, &f.h, &f.m, &s);
    f.ms = round_ms(s);
    if (f.ms > 59999) {
        f.ms -= 60000;
        f.m += 1;
        if (f.m > 59) {
            f.m -= 60;
            f.h += 1;
        }
    }
    return f;
}

int hms(double x) {
    const HmsFields f = hms_fields(x);
    emit("%3dh %02dm %02ld.%03lds  ", f.h, f.m, f.ms / 1000, f.ms % 1000);
    return 0;
}

int dms(double x) {
    double v = x * RTD;
    if (v < 0.0) {
        emit(" -");
        v = -v;
    } else {
        emit("  ");
    }
    int d, m;
    double s;
    split_degrees(v, &d, &m, &s);
    emit("%3dd %02d' %05.2f\"  ", d, m, s);
    return 0;
}

int hms1(double x, int* hours_out, int* minutes_out, int* hundredths_out) {
    int h, m;
    double s;
    split_hours(x, &h, &m, &s);
    int u;
    if (round_ms(s) > 59999) {
        // The seconds round up to a whole minute: carry it, no hundredths left.
        m += 1;
        if (m > 59) {
            m -= 60;
            h += 1;
        }
        u = 0;
    } else {
        // Hundredths of a minute, truncated from the unrounded seconds.
        u = trunc_int(100.0 * s / 60.0);
    }
    *hours_out = h;
    *minutes_out = m;
    *hundredths_out = u;
    emit("%3d %02d.%02d  ", h, m, u);
    return 0;
}

int dms1(double x) {
    double v = x * RTD;
    if (v < 0.0) {
        emit(" S");
        v = -v;
    } else {
        emit(" N");
    }
    int d, m;
    double s;
    split_degrees(v, &d, &m, &s);
    if (s >= 30.0) {
        m += 1;
        if (m > 59) {
            m = 0;
            d += 1;
        }
    }
    emit("%02d %02d", d, m);
    return 0;
}
