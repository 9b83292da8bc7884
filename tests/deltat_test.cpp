// Delta T and the time scales: the fixed table years, the measured years against the IERS
// series, the interpolation between yearly entries, the formulas before and after the
// table, and the date lines of update for each time-scale code.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <erfa.h>

#include "common/constants.h"
#include "common/state.h"
#include "support/julian_years.h"
#include "support/test_support.h"
#include "time/time.h"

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
        {2000.0, 63.83, 5e-10},
        {1955.0, 31.07, 5e-10},
        {1620.0, 121.957505, 5e-10},
        {1000.0, 1456.6, 5e-10},
        {948.0, 1656.052032, 5e-10},
        {500.0, 4469.6875, 5e-10},
        {1900.5, -2.2230429, 5e-8},
        // Worked by hand from the rows 1998 .. 2003 (6297 6347 6383 6409 6430 6447): every
        // difference term to the fourth.
        {2000.5, 63.9690234375, 5e-10},
        // The last rows, 2017 .. 2022 (6859 6897 6922 6936 6936 6929). At 2020.5 the first
        // difference that would need 2023 counts as 0 and the fourth differences still
        // apply; 2021.5 lies in the last interval, linear only; 2022.0 is the last entry.
        {2020.5, 69.3751171875, 5e-10},
        {2021.5, 69.325, 5e-10},
        {2022.0, 69.29, 0.0},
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
        {1620, 12400},
        {1640, 6200},
        {1660, 3700},
        {1680, 1600},
        {1700, 900},
        {1720, 1100},
        {1740, 1200},
        {1760, 1500},
        {1780, 1700},
        {1790, 1700},
        {1800, 1370},
        {1820, 1200},
        {1840, 570},
        {1860, 788},
        {1880, -540},
        {1893, -664},
        {1898, -466},
        {1899, -374},
        {1900, -272},
        {1901, -154},
        {1902, -2},
        {1903, 124},
        {1913, 1465},
        {1920, 2116},
        {1940, 2433},
        {1955, 3107},
        {1960, 3315},
        {1980, 5054},
        // From 1963 on the entries are measured; these years kept their fixed values.
        {1998, 6297},
        {1999, 6347},
        {2000, 6383},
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

// The decimal year of update's year scale for a modified Julian date.
double year_of_mjd(double mjd) { return year_of_jd(mjd + 2400000.5); }

// The long-term parabola of tidal braking (Morrison and Stephenson), seconds.
double longterm_parabola(double Y) {
    const double u = (Y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}

// Daily samples of the IERS series wander about the yearly entries by up to 0.065 s
// (seasonal changes of the Earth's rotation); the yearly entries are rounded to 0.01 s.
constexpr double kMeasuredTolerance = 0.08;

// Delta T = 32.184 s + (TAI-UTC) - (UT1-UTC) for a day of the series, TAI-UTC from ERFA.
double measured_deltat(int year, int month, int day, double ut1_utc) {
    double tai_utc = 0.0;
    EXPECT_GE(eraDat(year, month, day, 0.0, &tai_utc), 0) << year << "-" << month << "-" << day;
    return 32.184 + tai_utc - ut1_utc;
}

// The last whole year of the series, where the table ends: the fixture holds its last day.
int last_measured_year() {
    const auto rows = fixture_rows("eop_c04_days.txt", 16);
    return static_cast<int>(std::floor(year_of_mjd(rows.back()[3])));
}

TEST(Deltat, AgreesWithTheMeasuredSeries) {
    dtgiven = 0.0;
    const auto rows = fixture_rows("eop_c04_days.txt", 16);
    ASSERT_GE(rows.size(), 15u);
    for (const auto& r : rows) {
        const double Y = year_of_mjd(r[3]);
        const double want = measured_deltat(int(r[0]), int(r[1]), int(r[2]), r[6]);
        EXPECT_NEAR(deltat(Y), want, kMeasuredTolerance) << int(r[0]) << "-" << int(r[1]) << "-" << int(r[2]);
    }
}

TEST(Deltat, AgreesWithEveryDayOfTheInstalledSeries) {
    // The whole series as Debian's python3-astropy installs it (scripts/test.sh installs it).
    std::ifstream in("/usr/lib/python3/dist-packages/astropy/utils/iers/data/eopc04_IAU2000.62-now");
    ASSERT_TRUE(in) << "the IERS EOP C04 series of python3-astropy is not installed";
    dtgiven = 0.0;
    std::string line;
    int days = 0;
    double worst = 0.0, worst_year = 0.0;
    while (std::getline(in, line)) {
        std::istringstream is(line);
        int y = 0, m = 0, d = 0;
        double mjd = 0, x = 0, yp = 0, ut1_utc = 0;
        if (!(is >> y >> m >> d >> mjd >> x >> yp >> ut1_utc)) continue;
        const double Y = year_of_mjd(mjd);
        if (Y < 1963.0) continue;  // the measured entries start with 1963
        const double diff = std::fabs(deltat(Y) - measured_deltat(y, m, d, ut1_utc));
        if (diff > worst) worst = diff, worst_year = Y;
        ++days;
    }
    EXPECT_GT(days, 21000);
    EXPECT_LT(worst, kMeasuredTolerance) << "at " << worst_year;
    std::printf("largest difference from the daily series: %.3f s at %.3f (%d days)\n", worst, worst_year, days);
}

TEST(Deltat, ExtrapolationHasNoJumpInValueOrSlope) {
    dtgiven = 0.0;
    // From half a year before the table's end, across the end, the end of the first decade
    // and the junction with the long-term parabola, to four centuries on. Each point of the
    // grid falls on the junctions exactly; a jump in value or a kink in slope shows as a
    // change of the slope from one step to the next far larger than the curvature allows.
    const int L = last_measured_year();
    const double h = 1.0 / 64.0;
    double worst_change = 0.0, at = 0.0;
    for (double y = L - 0.5; y <= L + 400.0; y += h) {
        const double left = (deltat(y) - deltat(y - h)) / h;
        const double right = (deltat(y + h) - deltat(y)) / h;
        if (std::fabs(right - left) > worst_change) worst_change = std::fabs(right - left), at = y;
    }
    // The steepest bend, under 0.04 s a year per year, changes the slope by less than
    // 0.0006 s a year from one step to the next.
    EXPECT_LT(worst_change, 0.002) << "at " << at;
    // Nothing stops the curve anywhere along the way.
    for (double y = L; y <= L + 2000.0; y += 0.25) EXPECT_TRUE(std::isfinite(deltat(y))) << y;
}

TEST(Deltat, ExtrapolationRisesGently) {
    dtgiven = 0.0;
    const int L = last_measured_year();
    const double end = deltat(L);
    // The first decade after the table gains no more than the last measured decade did.
    EXPECT_LE(deltat(L + 10.0) - end, end - deltat(L - 10.0));
    // Through the first century the curve never rises faster from the table's end than the
    // long-term parabola does from the same year.
    for (int k = 1; k <= 100; ++k)
        EXPECT_LE(deltat(L + k) - end, longterm_parabola(L + k) - longterm_parabola(L)) << L + k;
    // It does rise: a century on, Delta T lies above its value at the table's end.
    EXPECT_GT(deltat(L + 100.0), end + 10.0);
}

TEST(Deltat, FarFutureFollowsTheLongTermParabola) {
    dtgiven = 0.0;
    const int L = last_measured_year();
    for (double Y : {L + 300.0, 2500.0, 3000.0, 5000.5, 20000.0})
        EXPECT_NEAR(deltat(Y), longterm_parabola(Y), 1e-12 * longterm_parabola(Y)) << Y;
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
