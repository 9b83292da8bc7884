// Angles of any size: sidereal time stays within one day for any longitude, and the rise
// and set estimate takes the same few steps for an hour angle of any size, so that no
// site, date or place can make a step of the program run for ever.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/state.h"
#include "horizon/horizon.h"
#include "observe/observe.h"
#include "support/test_support.h"

namespace {

TEST(AngleFolding, SiderealTimeStaysWithinOneDayForAnyLongitude) {
    TDT = 2451545.0;
    const double dates[] = {2451545.0, 2461391.39583, 2305447.5};
    const double longitudes[] = {1e30, -1e30, 1e300, -1e300, 1e20, 3600.5, -725.25, 1e17 + 7.0};
    for (double J : dates) {
        for (double lon : longitudes) {
            SCOPED_TRACE(std::to_string(J) + " " + std::to_string(lon));
            const double s = sidrlt(J, lon);
            EXPECT_GE(s, 0.0);
            EXPECT_LT(s, 86400.0);
            // Whole turns of longitude change nothing.
            EXPECT_EQ(s, sidrlt(J, std::fmod(lon, 360.0)));
        }
    }
}

TEST(AngleFolding, RiseAndSetEstimateOfAnyHourAngle) {
    // The estimate is the same for an hour angle and for that angle plus whole turns
    // (whole turns as the double arithmetic holds them: multiples of 2 pi that are exact).
    glat = 42.17;
    objnum = 5;
    dradt = ddecdt = 0.0;
    const double J = 2451545.25, dec = 0.3;
    trnsit(J, 0.7, dec);
    const double rise = r_rise, set = r_set, transit = r_trnsit;
    for (double turns : {1.0, -3.0, 1e6, -1e9}) {
        const double H = 0.7 + turns * 2.0 * M_PI;
        // The turns are whole only to the rounding of H itself.
        const double tol = 4.0 * std::fabs(H) * 2.2e-16 + 1e-12;
        trnsit(J, H, dec);
        EXPECT_NEAR(r_trnsit, transit, tol) << turns;
        EXPECT_NEAR(r_rise, rise, tol) << turns;
        EXPECT_NEAR(r_set, set, tol) << turns;
    }
    // Hour angles far beyond any count of turns come back at once, inside one day. The
    // estimate runs in a child process that an alarm ends if it takes more than seconds.
    for (double H : {1e17, -6e16, 1e300, -1e300}) {
        EXPECT_EXIT(
            {
                alarm(20);
                trnsit(J, H, dec);
                std::exit(std::isfinite(r_trnsit) && std::fabs(r_trnsit) <= 4.0 * M_PI ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << H;
    }
}

// Inputs that once reached the estimate with enormous hour angles: each run must end well
// within the time limit.
TEST(AngleFolding, LargeAnglesFromEveryInputEndPromptly) {
    struct Case {
        const char* what;
        const char* command;
        const char* input;
        int status;
    };
    const Case cases[] = {
        {"altaz of right ascension 1e17", "timeout 30 \"$KESTU_EPH\" altaz 1e17 0 1 2451545", "", 0},
        {"altaz of right ascension -1e300", "timeout 30 \"$KESTU_EPH\" altaz -1e300 0 1 2451545", "", 0},
        {"a site far outside the Earth, then a place", "timeout 30 \"$KESTU_EPH\"",
         "site 1e30 42 0 10 1000\nsite 5 42 1e300 10 1000\napparent mars 2451545\n", 1},
        {"sidereal time of longitude 1e300", "timeout 30 \"$KESTU_EPH\" sidereal 2451545 1e300 2451545", "", 0},
        {"Day.fraction 1e14", "timeout 30 \"$KESTU\"", "2026\n12\n1e14\n21\n30\n0\n0.01\n2\n5\n-1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellResult r = run_shell(c.command, c.input, make_temp_dir("fold"));
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
    }
}

TEST(AngleFolding, ImpossibleSitesAreRefusedByTheQueryTool) {
    RunResult r = run_eph(
        "site 1e30 42 0 10 1000\nsite 5 95 0 10 1000\nsite 5 42 -2000 10 1000\n"
        "site 5 42 0 10 1000\nsite 400 42 0 10 1000\n"
        "site 5 42 0 10 -1e6\nsite 5 42 0 10 5000\nsite 5 42 0 -300 1000\nsite 5 42 0 nan 1000\n");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;
    for (std::size_t i : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u}) EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines[3].rfind("error: ", 0), std::string::npos) << lines[3];
}

// A refused weather leaves the site's own, so a place above the horizon stays there
// (a pressure of -1e8 mb once put one at -435 degrees).
TEST(AngleFolding, RefusedWeatherCannotBendAPlaceOutOfTheSky) {
    const std::string place = "altaz 5 0.3 1 2451545\n";
    RunResult before = run_eph("site 0 0 0 20 1000\n" + place);
    RunResult after = run_eph("site 0 0 0 20 1000\nsite 0 0 0 20 -1e8\n" + place);
    const std::vector<std::string> b = lines_of(before.out), a = lines_of(after.out);
    ASSERT_EQ(b.size(), 2u) << before.out;
    ASSERT_EQ(a.size(), 3u) << after.out;
    EXPECT_EQ(a[1].rfind("error: pressure", 0), 0u) << a[1];
    EXPECT_EQ(a[2], b[1]);
    const double alt = std::stod(a[2]);
    EXPECT_TRUE(alt >= -90.0 && alt <= 91.0) << a[2];
}

}  // namespace
