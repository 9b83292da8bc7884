// Local apparent sidereal time: the value at J2000.0, the day split at midnight, the
// longitude term, the range of the result, and ERFA's 1982 mean and 1994 apparent
// Greenwich sidereal time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

// Equation of the equinoxes, seconds, from the nutation and obliquity the last
// sidrlt call left behind.
double equation_of_equinoxes() { return 240.0 * RTD * nutl * coseps; }

// a - b reduced to (-43200, 43200] seconds.
double day_difference(double a, double b) {
    double d = std::fmod(a - b, 86400.0);
    if (d > 43200.0) d -= 86400.0;
    if (d <= -43200.0) d += 86400.0;
    return d;
}

TEST(Sidereal, MeanAndApparentAtJ2000) {
    TDT = 2451545.0;
    const double s = sidrlt(2451545.0, 0.0);
    // The nutation and obliquity used are those of TDT.
    EXPECT_EQ(jdnut, TDT);
    EXPECT_EQ(jdeps, TDT);
    const double E = equation_of_equinoxes();
    EXPECT_NEAR(s - E, 67310.54841, 1e-6);
    EXPECT_GT(std::fabs(E), 0.5);
    EXPECT_LT(std::fabs(E), 1.2);
}

TEST(Sidereal, NutationComesFromTdtNotFromTheArgument) {
    TDT = 2415020.0;  // nutation in longitude +17 arcsec there, -14 at J2000
    const double s = sidrlt(2451545.0, 0.0);
    EXPECT_EQ(jdnut, 2415020.0);
    EXPECT_NEAR(s, 67310.54841 + equation_of_equinoxes(), 1e-6);
    EXPECT_GT(equation_of_equinoxes(), 0.9);
}

TEST(Sidereal, ContinuousAcrossMidnightAndTheLongitudeTerm) {
    TDT = 2451545.5;
    const double midnight = sidrlt(2451545.5, 0.0);
    // Just before midnight the time comes from the previous day's G0 and a full day of
    // seconds; the two forms must meet.
    const double before = sidrlt(2451545.5 - 1e-9, 0.0);
    EXPECT_NEAR(day_difference(midnight, before), 1e-9 * 86400.0 * 1.0027379, 2e-5);
    const double after = sidrlt(2451545.5 + 1e-9, 0.0);
    EXPECT_NEAR(day_difference(after, midnight), 1e-9 * 86400.0 * 1.0027379, 2e-5);

    struct Case {
        double J, longitude;
    } cases[] = {
        {2451545.5, -71.13}, {2451545.0, -71.13}, {2460000.8, 180.0}, {2460000.8, -180.0}, {2440000.1, 123.456}};
    for (const Case& c : cases) {
        const double s0 = sidrlt(c.J, 0.0);
        const double s1 = sidrlt(c.J, c.longitude);
        EXPECT_NEAR(day_difference(s1, s0), day_difference(240.0 * c.longitude, 0.0), 1e-6) << c.J;
    }
}

TEST(Sidereal, AlwaysWithinOneDay) {
    // Dates just around midnight and noon, longitudes over several turns: the result
    // is in [0, 86400) every time.
    TDT = 2451545.0;
    for (double base : {2305447.5, 2451544.5, 2451545.0, 2460676.5, 2597641.5}) {
        for (double off : {-1e-9, -1e-12, 0.0, 1e-12, 1e-9, 0.25, 0.4999999999}) {
            for (double lon = -720.0; lon <= 720.0; lon += 7.5) {
                const double s = sidrlt(base + off, lon);
                ASSERT_GE(s, 0.0) << base + off << " " << lon;
                ASSERT_LT(s, 86400.0) << base + off << " " << lon;
            }
        }
    }
    // Longitudes that put the sum a rounding error away from a whole day.
    const double s = sidrlt(2451545.0, 0.0);
    for (double nudge : {-1e-12, 0.0, 1e-12}) {
        const double lon = (86400.0 - s) / 240.0 + nudge;
        const double t = sidrlt(2451545.0, lon);
        EXPECT_GE(t, 0.0);
        EXPECT_LT(t, 86400.0);
    }
}

TEST(Sidereal, CloseToErfaGmst82AndGst94From1900To2100) {
    const double seconds_per_radian = 86400.0 / (2.0 * PI);
    MaxDiff worst_mean("mean sidereal time - eraGmst82, s"), worst_apparent("sidereal time - eraGst94, s");
    for (double J = 2415020.5; J <= 2488070.5; J += 36.5257) {
        TDT = J;  // ERFA takes the equation of the equinoxes at the UT date as well
        const double s = sidrlt(J, 0.0);
        const double mean = s - equation_of_equinoxes();
        worst_mean.add(day_difference(mean, eraGmst82(J, 0.0) * seconds_per_radian), J);
        worst_apparent.add(day_difference(s, eraGst94(J, 0.0) * seconds_per_radian), J);
    }
    std::printf("sidereal vs ERFA, 1900-2100: max %.5f s (mean vs eraGmst82), %.5f s (apparent vs eraGst94)\n",
                worst_mean.max(), worst_apparent.max());
    EXPECT_LT(worst_mean, 0.025);
    EXPECT_LT(worst_apparent, 0.025);
}

}  // namespace
