// Calendar dates and Julian dates. The Julian calendar applies before 1582 October 15 and
// the Gregorian calendar from then on. The arithmetic is done in 32-bit signed integers;
// every product stays below 2^31 for the years the date prompt accepts (-4713 .. 53994).
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/constants.h"
#include "common/display.h"
#include "common/numconv.h"
#include "common/script_file.h"
#include "common/state.h"
#include "time/civil_date.h"
#include "time/time.h"

namespace {

using i32 = std::int32_t;

// Products and sums wrap modulo 2^32 instead of overflowing, so replies far outside the
// calendar (a month of two billion) give a defined, if meaningless, date.
i32 mul(i32 a, i32 b) { return static_cast<i32>(static_cast<std::int64_t>(a) * b); }
i32 add(i32 a, i32 b) { return static_cast<i32>(static_cast<std::int64_t>(a) + b); }

// Quotient and remainder rounded toward minus infinity. For the day numbers of the
// prompt's range every operand is positive and these equal plain integer division; they
// keep the date and the weekday right for day numbers below zero as well.
i32 fdiv(i32 a, i32 b) {
    i32 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
i32 fmod7(i32 a) {
    i32 r = a % 7;
    return r < 0 ? r + 7 : r;
}

const char* const months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};
const char* const days[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

}  // namespace

double caltoj(long year_in, int month_in, double day_in) {
    const i32 year = static_cast<i32>(year_in);
    // Astronomical year counted from -4800; 1 B.C. becomes the year 0.
    i32 y = add(year, 4800);
    if (year < 0) y = add(y, 1);
    // January and February count as months 13 and 14 of the year before.
    i32 m = month_in;
    if (month_in == 1 || month_in == 2) {
        m = add(month_in, 12);
        y = add(y, -1);
    }
    const i32 e = mul(306, add(m, 1)) / 10;
    const i32 h = y / 100;

    const bool gregorian =
        year > 1582 || (year == 1582 && month_in > 10) || (year == 1582 && month_in == 10 && day_in >= 15.0);
    i32 b;
    if (gregorian) {
        b = h / 4 - h;
    } else {
        std::printf(" Julian Calendar assumed.\n");
        b = -38;
    }
    const i32 sum = add(add(b, mul(y, 36525) / 100), e);
    return static_cast<double>(sum) + day_in - 32167.5;
}

CivilDate civil_date(double J) {
    // Day number of the civil day (counted from midnight).
    const i32 Z = trunc_to<i32>(std::floor(J + 0.5));

    i32 B;
    if (Z < 2299161) {
        B = add(Z, 1524);  // Julian calendar
    } else {
        const i32 a = fdiv(add(mul(100, Z), 3204500), 3652425);
        B = add(add(add(Z, 1486), a), -fdiv(a, 4));
    }
    const i32 G = fdiv(add(mul(100, B), -12210), 36525);
    const i32 D = fdiv(mul(36525, G), 100);
    const i32 E = fdiv(mul(100, add(B, -D)), 3061);
    CivilDate c;
    c.day = add(add(B, -D), -fdiv(mul(306, E), 10));
    c.month = (E <= 13) ? E - 1 : E - 13;
    c.year = (c.month <= 2) ? add(G, -4715) : add(G, -4716);
    c.weekday = fmod7(add(Z, 1));

    // Time of day as a fraction of the civil day.
    c.day_fraction = (J - static_cast<double>(Z)) + 0.5;
    if (c.day_fraction < 0.0) c.day_fraction = 0.0;
    return c;
}

void print_date(double J, DateScale scale) {
    const CivilDate c = civil_date(J);
    if (c.year <= 0) {
        cyear = c.year - 1;
        emit(";%ld B.C. ", 1L - c.year);
    } else {
        cyear = c.year;
        emit(";%ld ", c.year);
    }
    // A day number far outside any calendar can give a month outside 1..12; clamp the
    // table index so that nothing is read outside the table.
    const int mi = c.month < 1 ? 0 : (c.month > 12 ? 11 : c.month - 1);
    emit("%s %d %s", months[mi], c.day, days[c.weekday]);
    hms(2.0 * PI * c.day_fraction);
    if (scale == DateScale::tdt)
        emit("TDT\n");
    else if (scale == DateScale::ut)
        emit("UT\n");
    else
        emit("\n");
}

int jtocal(double J) {
    print_date(J, J == TDT ? DateScale::tdt : (J == UT ? DateScale::ut : DateScale::none));
    return 0;
}
