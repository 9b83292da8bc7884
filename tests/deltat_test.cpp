// Delta T and the time scales: the fixed table years, the interpolation between yearly
// entries, the formulas before and after the table, and the date lines of update for each
// time-scale code.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"
#include "support/test_support.h"

namespace {

// Correction applied to table values before 1955, seconds.
double early_correction(double Y) { return Y < 1955.0 ? -1.8199999999999938e-5 * (Y - 1955.0) * (Y - 1955.0) : 0.0; }

TEST(Deltat, ValuesAcrossTableAndFormulas) {
    dtgiven = 0.0;
    struct Case {
        double Y;
        double seconds;
        double tol;  // half a unit of the last digit given
    };
    const Case cases[] = {
        {2000.0, 63.83, 5e-10},         {2000.5, 63.90375, 5e-10},    {1955.0, 31.07, 5e-10},
        {1620.0, 121.957505, 5e-10},    {2012.5, 76.0, 5e-10},        {2013.0, 77.0, 0.0},
        {2013.5, 78.00344125, 5e-10},   {2014.0, 79.013765, 5e-10},   {2023.0, 98.3765, 5e-10},
        {1000.0, 1456.6, 5e-10},        {948.0, 1656.052032, 5e-10},  {500.0, 4469.6875, 5e-10},
        {1900.5, -2.2230429, 5e-8},
        // Worked by hand from the rows 2009 .. 2013: the first difference that would need
        // 2014 counts as 0, the fourth differences still apply.
        {2011.5, 74.40234375, 5e-10},
    };
    for (const auto& c : cases) EXPECT_NEAR(deltat(c.Y), c.seconds, c.tol) << "Y = " << c.Y;
}

TEST(Deltat, FixedTableYears) {
    dtgiven = 0.0;
    struct Row {
        int year;
        int hundredths;
    };
    const Row rows[] = {
        {1620, 12400}, {1640, 6200}, {1660, 3700}, {1680, 1600}, {1700, 900},  {1720, 1100}, {1740, 1200},
        {1760, 1500},  {1780, 1700}, {1790, 1700}, {1800, 1370}, {1820, 1200}, {1840, 570},  {1860, 788},
        {1880, -540},  {1893, -664}, {1898, -466}, {1899, -374}, {1900, -272}, {1901, -154}, {1902, -2},
        {1903, 124},   {1913, 1465}, {1920, 2116}, {1940, 2433}, {1955, 3107}, {1960, 3315}, {1980, 5054},
        {1998, 6297},  {1999, 6347}, {2000, 6383}, {2001, 6414}, {2002, 6550}, {2003, 6640}, {2004, 6700},
        {2005, 6800},  {2006, 6900}, {2007, 7000}, {2008, 7100}, {2009, 7200}, {2010, 7300}, {2011, 7400},
        {2012, 7500},  {2013, 7700},
    };
    // At a whole year the interpolation adds nothing to the table entry.
    for (const auto& r : rows)
        EXPECT_NEAR(deltat(r.year), 0.01 * r.hundredths + early_correction(r.year), 1e-9) << r.year;
}

TEST(Deltat, TableCourseLateNineteenthCentury) {
    dtgiven = 0.0;
    auto entry = [](int year) { return deltat(year) - early_correction(year); };
    EXPECT_GT(entry(1871), 0.0);
    int lowest = 0;
    for (int y = 1872; y <= 1902; ++y) {
        EXPECT_LT(entry(y), 0.0) << y;
        if (lowest == 0 || entry(y) < entry(lowest)) lowest = y;
    }
    EXPECT_EQ(lowest, 1893);
    // Every entry is a whole number of hundredths of a second, and the yearly steps are
    // of the size of the fixed rows around them (no spikes from the filling).
    for (int y = 1620; y <= 2013; ++y) {
        const double h = entry(y) * 100.0;
        EXPECT_NEAR(h, std::round(h), 1e-6) << y;
        if (y > 1620) {
            EXPECT_LT(std::fabs(entry(y) - entry(y - 1)), 4.01) << y;
        }
    }
}

TEST(Deltat, InterpolationIsContinuousAcrossYears) {
    dtgiven = 0.0;
    // Bessel's formula through the yearly entries meets the entry at each whole year from
    // both sides.
    for (int y = 1622; y <= 2012; y += 7) {
        EXPECT_NEAR(deltat(y - 1e-7), deltat(y), 1e-4) << y;
        EXPECT_NEAR(deltat(y + 1e-7), deltat(y), 1e-4) << y;
    }
}

TEST(Deltat, GivenValueReplacesTheModel) {
    dtgiven = 65.0;
    for (double Y : {-3000.0, 500.0, 1700.25, 2000.0, 2100.0}) EXPECT_EQ(deltat(Y), 65.0) << Y;
    dtgiven = 0.0;
}

TEST(Update, DateLinesForEachTimeScaleCode) {
    dtgiven = 0.0;
    struct Case {
        int flag;
        double tdt_minus_jd;  // seconds
        double ut_minus_jd;
        const char* lines;
    };
    const Case cases[] = {
        {0, 0.0, 0.0, ";2000 January 1 Saturday 12h 00m 00.000s  TDT\n"},
        {1, 0.0, -63.83,
         ";2000 January 1 Saturday 11h 58m 56.170s  UT\n;2000 January 1 Saturday 12h 00m 00.000s  TDT\n"},
        {2, 63.83, 0.0,
         ";2000 January 1 Saturday 12h 01m 03.830s  TDT\n;2000 January 1 Saturday 12h 00m 00.000s  UT\n"},
        // A code that never passes the site file: the scales stay as they were.
        {7, -1.0, -1.0, ";2000 January 1 Saturday 12h 00m 00.000s  \n"},
    };
    for (const auto& c : cases) {
        jdflag = c.flag;
        JD = J2000;
        TDT = UT = J2000 - 1.0 / 86400.0;
        std::string out = capture_stdout([] { update(); });
        EXPECT_EQ(out, c.lines) << "jdflag " << c.flag;
        EXPECT_NEAR((TDT - JD) * 86400.0, c.tdt_minus_jd, 1e-4) << "jdflag " << c.flag;
        EXPECT_NEAR((UT - JD) * 86400.0, c.ut_minus_jd, 1e-4) << "jdflag " << c.flag;
    }
    jdflag = 0;
}

TEST(Update, NegativeDeltaTPutsUniversalTimeLater) {
    dtgiven = 0.0;
    jdflag = 1;
    JD = J2000 + 365.25 * (1900.5 - 2000.0);
    capture_stdout([] { update(); });
    EXPECT_GT(UT, TDT);
    // Julian dates near 2.4e6 resolve about 4e-5 s.
    EXPECT_NEAR((UT - TDT) * 86400.0, 2.2230429, 1e-4);
    jdflag = 0;
}

}  // namespace
