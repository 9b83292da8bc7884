// kestu-eph queries of the astronomy core: answers agree with the library routines,
// each query checks its words, and the line protocol holds on a mixed input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "orbits/orbits.h"
#include "support/eph_answers.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

// Runs kestu-eph with the query as its arguments (no standard input).
RunResult run_eph_args(const std::string& args) {
    const std::string cmd = std::string("'") + KESTU_EPH_BIN + "' " + args + " </dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int st = pclose(p);
    return {out, WIFEXITED(st) ? WEXITSTATUS(st) : -1};
}

TEST(EphCore, NutationAtJ2000FromTheArguments) {
    RunResult r = run_eph_args("nutation 2451545.0");
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<double> v = numbers_of(lines[0]);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0] * RTS, -13.923, 0.001);
    EXPECT_NEAR(v[1] * RTS, -5.774, 0.001);
}

TEST(EphCore, MixedInputAnswersLineByLineAndFails) {
    RunResult r = run_eph("deltat 2000\nbogus\nrefraction 0\n");
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(numbers_of(lines[0]).size(), 1u);
    EXPECT_EQ(lines[1].rfind("error: ", 0), 0u) << lines[1];
    std::vector<double> refr = numbers_of(lines[2]);
    ASSERT_EQ(refr.size(), 1u);
    EXPECT_NEAR(refr[0], 0.46203, 5e-6);
}

TEST(EphCore, AnswersAreTheLibraryValuesToTheLastDigit) {
    // Every number printed with %.17g reads back as the same double.
    const std::string queries =
        "obliquity 2469807.5\n"
        "nutation 2415020\n"
        "precess 1 0 0 2469807.5 -1\n"
        "precess 0.2 -0.3 0.9 2305447.5 1\n"
        "nutate 0.2 -0.3 0.9 2460000.5\n"
        "sidereal 2451545.25 -71.13 2451545.2508\n"
        "refraction 5 10 1010\n"
        "refraction 5\n"
        "deltat 1990.5\n";
    RunResult r = run_eph(queries);
    EXPECT_EQ(r.status, 0) << r.out;
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 9u) << r.out;

    std::vector<std::vector<double>> expected;
    epsiln(2469807.5);
    expected.push_back({eps});
    nutlo(2415020.0);
    expected.push_back({nutl, nuto});
    double a[3] = {1, 0, 0};
    precess(a, 2469807.5, -1);
    expected.push_back({a[0], a[1], a[2]});
    double b[3] = {0.2, -0.3, 0.9};
    precess(b, 2305447.5, 1);
    expected.push_back({b[0], b[1], b[2]});
    double c[3] = {0.2, -0.3, 0.9};
    nutate(2460000.5, c);
    expected.push_back({c[0], c[1], c[2]});
    TDT = 2451545.2508;
    expected.push_back({sidrlt(2451545.25, -71.13)});
    attemp = 10.0;
    atpress = 1010.0;
    expected.push_back({refrac(5.0)});
    attemp = 20.0;  // the weather of a query does not stay for the next one
    atpress = 1013.0;
    expected.push_back({refrac(5.0)});
    expected.push_back({deltat(1990.5)});

    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<double> got = numbers_of(lines[i]);
        ASSERT_EQ(got.size(), expected[i].size()) << lines[i];
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], expected[i][k]) << "query line " << i + 1;
    }
}

TEST(EphCore, BadQueriesAnswerAnErrorAndTheRestGoOn) {
    const char* bad[] = {
        "obliquity",
        "obliquity 2451545 1",
        "nutation x",
        "precess 1 0 0 2451545",
        "precess 1 0 0 2451545 1.5",
        "precess 1 0 0 2451545 nan",
        "nutate 1 0 2451545",
        "sidereal 2451545 0",
        "refraction",
        "refraction 10 20",
        "refraction 10 20 1013 4",
        "refraction 10deg",
        "deltat",
    };
    std::string input;
    for (const char* q : bad) input += std::string(q) + "\nrefraction 45\n";
    RunResult r = run_eph(input);
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2 * (sizeof bad / sizeof bad[0]));
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        EXPECT_EQ(lines[i].rfind("error: ", 0), 0u) << bad[i / 2] << " -> " << lines[i];
        std::vector<double> v = numbers_of(lines[i + 1]);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0], 0.015627, 5e-7);
    }
}

}  // namespace

// Weather given with one refraction query holds for that query only; without it the
// refraction uses the current weather, the site's (set by a site query) included.
TEST(EphCore, RefractionWeatherFollowsTheSite) {
    RunResult r = run_eph(
        "refraction 0\n"
        "site 15 45 0 10 1010\n"
        "refraction 0 20 1013\n"
        "refraction 0\n");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NEAR(std::stod(lines[0]), 0.46203, 5e-6);  // built-in 20 C, 1013 mb
    EXPECT_NEAR(std::stod(lines[2]), 0.46203, 5e-6);  // weather of the query
    EXPECT_NEAR(std::stod(lines[3]), 0.48222, 5e-6);  // the site's 10 C, 1010 mb again
}
