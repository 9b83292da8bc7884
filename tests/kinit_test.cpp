// The site file kestu.ini: what start-up reports for complete, short and faulty files,
// the illegal time-scale code, and the geocentric place of the site checked against ERFA.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "common/constants.h"
#include "common/state.h"
#include "console/console.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

const std::string kBanner =
    "\n\tVarnel's Ephemeris Program v5.4g\n\nPlanetary and lunar positions approximate DE404.\n";
// What follows start-up when standard input is empty: the first prompt, then the end.
const std::string kFirstPrompt = "Enter starting date of tabulation\nCalendar date: Year (2002) ? \n";

struct SiteCase {
    const char* what;
    const char* file;  // nullptr: no site file
    const char* reports;
    bool exits_at_start;
};

TEST(Kinit, ReportsOfTheSiteFile) {
    const SiteCase cases[] = {
        {"no site file", nullptr, "", false},
        {"45 degrees, UT, given Delta T", "-71.13\n45\n0\n10\n1000\n2\n69.2\n",
         "Terrestrial east longitude -71.1300 deg\ngeocentric latitude 44.8076 deg\nEarth radius 0.99833\n"
         "temperature 10.0 C\npressure 1000 mb\nInput time is UT.\nUsing deltaT = 69.20s.\n",
         false},
        {"equator, equal scales, Delta T 0 says nothing", "12.5\n0\n0\n20\n1013\n0\n0\n",
         "Terrestrial east longitude 12.5000 deg\ngeocentric latitude 0.0000 deg\nEarth radius 1.00000\n"
         "temperature 20.0 C\npressure 1013 mb\nTDT and UT assumed equal.\n",
         false},
        {"pole, input in TDT", "0\n90\n0\n-5.5\n990.4\n1\n0\n",
         "Terrestrial east longitude 0.0000 deg\ngeocentric latitude 90.0000 deg\nEarth radius 0.99665\n"
         "temperature -5.5 C\npressure 990 mb\nInput time is TDT.\n",
         false},
        {"southern site at 1000 m, no final line end", "18.4764\n-30\n1000\n15\n900\n2\n65",
         "Terrestrial east longitude 18.4764 deg\ngeocentric latitude -29.8337 deg\nEarth radius 0.99932\n"
         "temperature 15.0 C\npressure 900 mb\nInput time is UT.\nUsing deltaT = 65.00s.\n",
         false},
        {"illegal time-scale code", "-71.13\n45\n0\n10\n1000\n3\n69.2\n",
         "Terrestrial east longitude -71.1300 deg\ngeocentric latitude 44.8076 deg\nEarth radius 0.99833\n"
         "temperature 10.0 C\npressure 1000 mb\nIllegal jdflag\n",
         true},
        {"huge time-scale code stays illegal", "0\n0\n0\n10\n1000\n4294967298\n",
         "Terrestrial east longitude 0.0000 deg\ngeocentric latitude 0.0000 deg\nEarth radius 1.00000\n"
         "temperature 10.0 C\npressure 1000 mb\nIllegal jdflag\n",
         true},
        // Missing lines leave their values and report nothing; the last line present is
        // not read again (a pressure of 3 must not become a time-scale code).
        {"three lines", "5\n45\n0\n",
         "Terrestrial east longitude 5.0000 deg\ngeocentric latitude 44.8076 deg\nEarth radius 0.99833\n", false},
        {"five lines ending in 3", "5\n45\n0\n10\n3\n",
         "Terrestrial east longitude 5.0000 deg\ngeocentric latitude 44.8076 deg\nEarth radius 0.99833\n"
         "temperature 10.0 C\npressure 3 mb\n",
         false},
        {"one line", "-71.13\n", "Terrestrial east longitude -71.1300 deg\n", false},
        {"empty file", "", "", false},
        {"unreadable weather keeps its values", "-71.13\n45\n0\nwarm\n1000 mb\n2\n",
         "Terrestrial east longitude -71.1300 deg\ngeocentric latitude 44.8076 deg\nEarth radius 0.99833\n"
         "temperature 20.0 C\npressure 1000 mb\nInput time is UT.\n",
         false},
        // An unreadable place of the site stops the program before anything is computed.
        {"unreadable longitude", "east\n45\n0\n10\n1000 mb\n2\n", "", true},
        {"unreadable height", "-71.13\n45\n0,5\n10\n1000\n2\n", "Terrestrial east longitude -71.1300 deg\n", true},
    };
    for (const auto& c : cases) {
        const std::string dir = make_temp_dir("site");
        if (c.file) write_file(dir + "/kestu.ini", c.file);
        RunResult r = run_kestu("", dir);
        // An illegal time-scale code or site value is an input failure.
        EXPECT_EQ(r.status, c.exits_at_start ? 1 : 0) << c.what;
        EXPECT_EQ(r.out, kBanner + c.reports + (c.exits_at_start ? "" : kFirstPrompt)) << c.what;
    }
}

// Runs kinit in a directory holding the given site file (none when text is null).
std::string kinit_in(const char* text) {
    const std::string dir = make_temp_dir("kinit");
    if (text) write_file(dir + "/kestu.ini", text);
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::string out = capture_stdout([] { kinit(); });
    std::filesystem::current_path(here);
    return out;
}

TEST(Kinit, SpeedOfLightWithoutSiteFile) {
    // The speed of light in au per day is there from the start and stays through kinit.
    Clightaud = 0.0;
    reset_module_state();
    EXPECT_NEAR(Clightaud, CAUD_ROUNDED, 5e-8);
    EXPECT_EQ(kinit_in(nullptr), kBanner);
    EXPECT_NEAR(Clightaud, CAUD_ROUNDED, 5e-8);
    // The stored site values stand.
    EXPECT_EQ(tlat, 42.38);
    EXPECT_EQ(trho, 0.9985);
}

TEST(Kinit, GeocentricSiteAgreesWithErfa) {
    const double lats[] = {-90.0, -61.3, -30.0, -0.5, 0.0, 12.0, 42.17, 45.0, 78.9, 90.0};
    const double heights[] = {0.0, 1000.0, 4205.0, -30.0};
    for (double lat : lats) {
        for (double h : heights) {
            const std::string text = "0\n" + std::to_string(lat) + "\n" + std::to_string(h) + "\n20\n1013\n0\n0\n";
            kinit_in(text.c_str());
            double xyz[3];
            ASSERT_EQ(eraGd2gce(aearth, 1.0 / flat, 0.0, lat * DTR, h, xyz), 0);
            const double r = std::sqrt(xyz[0] * xyz[0] + xyz[2] * xyz[2]);
            const double want_lat = std::atan2(xyz[2], xyz[0]) * RTD;
            EXPECT_NEAR(tlat, want_lat, 1e-9) << lat << " " << h;
            EXPECT_NEAR(trho, r / aearth, 1e-12) << lat << " " << h;
        }
    }
}

}  // namespace
