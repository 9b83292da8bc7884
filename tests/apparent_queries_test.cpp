// The kestu-eph queries of the apparent-place and horizon modules.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "observe/observe.h"
#include "support/eph_answers.h"
#include "support/test_support.h"

namespace {

// The numbers of the answers to the queries, and the tool's exit status in *status.
std::vector<std::vector<double>> answers(const std::string& queries, int* status = nullptr) {
    RunResult r = run_eph(queries);
    if (status) *status = r.status;
    return number_rows(r.out);
}

TEST(ApparentQueries, SiteGivesGeocentricLatitudeAndRadius) {
    struct Case {
        double lat, h, tlat, rho;
    };
    const std::vector<Case> cases = {
        {45.0, 0.0, 44.8076, 0.99833},
        {0.0, 0.0, 0.0, 1.0},
        {90.0, 0.0, 90.0, 0.99665},
        {-30.0, 1000.0, -29.8337, 0.99932},
    };
    std::string q;
    for (const Case& c : cases) q += "site 10 " + std::to_string(c.lat) + " " + std::to_string(c.h) + " 15 1000\n";
    auto a = answers(q);
    ASSERT_EQ(a.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        ASSERT_EQ(a[i].size(), 2u);
        EXPECT_NEAR(a[i][0], cases[i].tlat, 0.00005) << cases[i].lat;
        EXPECT_NEAR(a[i][1], cases[i].rho, 0.000005) << cases[i].lat;
    }
}

TEST(ApparentQueries, AltazFollowsTheSiteAndWeather) {
    // A star on the meridian: the site's latitude sets its altitude, the weather its
    // refraction. The sidereal query places it on the meridian.
    const double J = 2451545.3;
    RunResult probe = run_eph("sidereal 2451545.3 -71.13 2451545.3\n");
    ASSERT_EQ(probe.status, 0) << probe.out;
    const double last_s = std::stod(probe.out);
    const double ra = last_s * DTR / 240.0;
    std::ostringstream q;
    q.precision(17);
    q << "altaz " << ra << " 0 1e38 " << J << "\n"  // built-in site
      << "site -71.13 42.17 0 10 1010\n"            // same place, other weather
      << "altaz " << ra << " 0 1e38 " << J << "\n"
      << "altaz " << ra << " 1.0471975511965976 1e38 " << J << "\n";  // +60 deg
    int status = 0;
    auto a = answers(q.str(), &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_NEAR(a[0][0], 47.83 + 0.00452 * 1013.0 / (293.0 * std::tan(47.83 * DTR)), 2e-4);
    EXPECT_NEAR(a[0][1], 180.0, 1e-3);
    EXPECT_NEAR(a[2][0], 47.83 + 0.00452 * 1010.0 / (283.0 * std::tan(47.83 * DTR)), 2e-4);
    EXPECT_NEAR(a[3][0], 72.17 + 0.00452 * 1010.0 / (283.0 * std::tan(72.17 * DTR)), 2e-4);
    EXPECT_NEAR(std::remainder(a[3][1], 360.0), 0.0, 1e-3);
}

TEST(ApparentQueries, BadQueriesAnswerAnError) {
    int status = 0;
    RunResult r = run_eph("apparent comet 2451545\n");
    EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
    EXPECT_EQ(r.status, 1);
    for (const char* q : {"apparent sun\n", "star 1 2\n", "altaz 1 2 3\n", "site 1 2 3 4\n", "star 1 x 2451545\n"}) {
        r = run_eph(q);
        EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << q << r.out;
        EXPECT_EQ(r.status, 1) << q;
    }
    (void)status;
}

TEST(ApparentQueries, PlacesAreOneLineEachAndRepeatable) {
    // Whatever the theories give, each body answers exactly one line of three numbers:
    // nothing the gate prints leaks into the answer.
    const char* bodies[] = {"sun",    "moon",   "mercury", "venus", "mars", "jupiter",
                            "saturn", "uranus", "neptune", "pluto", "test"};
    std::string q;
    for (const char* b : bodies) q += std::string("apparent ") + b + " 2451545.0\n";
    q += "star 1.0 0.5 2451545.0\n";
    q += q;  // asked twice: the same answers
    RunResult r = run_eph(q);
    std::istringstream in(r.out);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) lines.push_back(l);
    ASSERT_EQ(lines.size(), 24u) << r.out;
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(lines[i], lines[i + 12]);
        std::istringstream w(lines[i]);
        int count = 0;
        std::string word;
        while (w >> word) ++count;
        EXPECT_EQ(count, i < 11 ? 3 : 2) << lines[i];
    }
}

}  // namespace
