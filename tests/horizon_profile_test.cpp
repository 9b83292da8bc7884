// Horizon profiles as the observers' planners keep them: the reader of azimuth-altitude
// lists (NINA's form, APCC's .hrz), the ends it adds at north, the lines it refuses with
// their numbers, and the linear interpolation in azimuth, wrapped through north.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "horizon/horizon_profile.h"
#include "support/test_support.h"

namespace {

HorizonProfile read_ok(const std::string& text) {
    HorizonProfile p;
    std::vector<HorizonProblem> problems;
    EXPECT_TRUE(parse_horizon_profile(text, p, problems)) << text;
    for (const HorizonProblem& q : problems) ADD_FAILURE() << "line " << q.line << ": " << q.why;
    return p;
}

TEST(HorizonProfile, AltitudesAtAndBetweenThePoints) {
    const HorizonProfile p = read_ok("0 10\n90 30\n180 20\n270 0\n360 10\n");
    const std::pair<double, double> cases[] = {
        {0, 10},
        {90, 30},
        {180, 20},
        {270, 0},
        {360, 10},  // at the points
        {45, 20},
        {135, 25},
        {225, 10},
        {315, 5},
        {22.5, 15},  // between them
        {89.999, 29.9997778},
        {90.001, 29.9998889},
    };
    for (const auto& [az, alt] : cases) EXPECT_NEAR(profile_altitude(p, az), alt, 1e-6) << az;
}

// Any azimuth is brought into 0..360: the profile is one turn around the horizon.
TEST(HorizonProfile, AzimuthsWrapThroughNorth) {
    const HorizonProfile p = read_ok("0 10\n90 30\n180 20\n270 0\n360 10\n");
    const std::pair<double, double> cases[] = {
        {360 + 45, 20},   {-45, 5},     {-90, 0},    {720, 10},  {-360, 10},
        {3600 + 135, 25}, {-1e-12, 10}, {1e-12, 10}, {-0.0, 10},
    };
    for (const auto& [az, alt] : cases) EXPECT_NEAR(profile_altitude(p, az), alt, 1e-6) << az;
    EXPECT_TRUE(std::isnan(profile_altitude(p, NAN)));
    EXPECT_TRUE(std::isnan(profile_altitude(p, INFINITY)));
    EXPECT_TRUE(std::isnan(profile_altitude(HorizonProfile{}, 10)));
}

// The ends at north that a file leaves out.
TEST(HorizonProfile, MissingEndsAtNorth) {
    struct Case {
        const char* text;
        double at_0, at_360, at_5, at_355;
    };
    const Case cases[] = {
        // Neither end: 0 takes the first point's altitude, 360 the last's (as NINA does).
        {"10 20\n350 6\n", 20, 6, 20, 6},
        // Azimuth 0 given: 360 is the same direction, so the segment from 350 runs to it.
        {"0 20\n350 6\n", 20, 20, 20 - 5 * 14 / 350.0, 13},
        // 360 given: 0 takes its altitude.
        {"20 8\n360 12\n", 12, 12, 12 - 5 * 4 / 20.0, 12 - 5 * 4 / 340.0},
        // Both given, different: a step at north.
        {"0 5\n180 15\n360 25\n", 5, 25, 5 + 5 / 18.0, 25 - 5 / 18.0},
    };
    for (const Case& c : cases) {
        const HorizonProfile p = read_ok(c.text);
        ASSERT_GE(p.points.size(), 2u);
        EXPECT_EQ(p.points.front().az_deg, 0.0) << c.text;
        EXPECT_EQ(p.points.back().az_deg, 360.0) << c.text;
        EXPECT_EQ(p.points.front().alt_deg, c.at_0) << c.text;
        EXPECT_EQ(p.points.back().alt_deg, c.at_360) << c.text;
        EXPECT_NEAR(profile_altitude(p, 5), c.at_5, 1e-9) << c.text;
        EXPECT_NEAR(profile_altitude(p, 355), c.at_355, 1e-9) << c.text;
    }
}

// Points in any order are sorted by azimuth; points at one azimuth make a step.
TEST(HorizonProfile, OrderAndSteps) {
    const HorizonProfile p = read_ok("180 20\n0 10\n90 30\n90 40\n270 0\n");
    ASSERT_EQ(p.points.size(), 6u);
    for (std::size_t i = 1; i < p.points.size(); ++i) EXPECT_LE(p.points[i - 1].az_deg, p.points[i].az_deg);
    EXPECT_NEAR(profile_altitude(p, 45), 20, 1e-9);   // 10 towards 30
    EXPECT_EQ(profile_altitude(p, 90), 40);           // the later point of the step
    EXPECT_NEAR(profile_altitude(p, 135), 30, 1e-9);  // 40 towards 20
}

// The separators, comments, blank lines and line ends that the files of the planners use.
TEST(HorizonProfile, SeparatorsCommentsAndLineEnds) {
    const char* forms[] = {
        "0 10\n180 20\n",
        "0\t10\n180\t20\n",
        "0,10\n180,20\n",
        "0;10\n180;20\n",
        "0 , 10\r\n180 ; 20\r\n",
        "  0   10  \n\t180 \t 20",
        "# az alt\n0 10\n\n# south\n180 20 # the wall\n",
        "0 10\r180 20\r",
        // The split ends the \xBF escape; no comma is missing.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "\xEF\xBB\xBF"
        "0 10\n180 20\n",
        "0.0 1e1\n+180 20.000\n",
    };
    for (const char* text : forms) {
        const HorizonProfile p = read_ok(text);
        EXPECT_NEAR(profile_altitude(p, 90), 15, 1e-9) << text;
        EXPECT_NEAR(profile_altitude(p, 270), 15, 1e-9) << text;  // towards 360, at the altitude of 0
    }
}

// Lines that cannot be read are named by their numbers, with what they hold and what
// was expected; the points of the other lines are kept.
TEST(HorizonProfile, UnreadableLinesAreReportedWithTheirNumbers) {
    const std::string text =
        "# a profile with faults\n"  // 1
        "0 10\n"                     // 2
        "45\n"                       // 3: one value
        "90 30 5\n"                  // 4: three values
        "north 12\n"                 // 5
        "135 0x10\n"                 // 6: hexadecimal
        "180 nan\n"                  // 7
        "400 10\n"                   // 8
        "200 95\n"                   // 9
        "-10 5\n"                    // 10
        "225 12,5\n"                 // 11: a decimal comma makes three values
        "270 15\n";                  // 12
    HorizonProfile p;
    std::vector<HorizonProblem> problems;
    EXPECT_FALSE(parse_horizon_profile(text, p, problems));
    const std::pair<int, const char*> expected[] = {
        {3, "\"45\": expected an azimuth and an altitude in decimal degrees, found 1 value"},
        {4, "\"90 30 5\": expected an azimuth and an altitude in decimal degrees, found 3 values"},
        {5, "\"north\" is not a number: expected an azimuth and an altitude in decimal degrees"},
        {6, "\"0x10\" is not a number: expected an azimuth and an altitude in decimal degrees"},
        {7, "\"nan\" is not a number: expected an azimuth and an altitude in decimal degrees"},
        {8, "azimuth 400 is outside 0 to 360 degrees"},
        {9, "altitude 95 is outside -90 to 90 degrees"},
        {10, "azimuth -10 is outside 0 to 360 degrees"},
        {11, "\"225 12,5\": expected an azimuth and an altitude in decimal degrees, found 3 values"},
    };
    ASSERT_EQ(problems.size(), std::size(expected));
    for (std::size_t i = 0; i < problems.size(); ++i) {
        EXPECT_EQ(problems[i].line, expected[i].first);
        EXPECT_EQ(problems[i].why, expected[i].second);
    }
    // The two good lines still make the profile.
    EXPECT_NEAR(profile_altitude(p, 135), 12.5, 1e-9);
}

TEST(HorizonProfile, TooFewPoints) {
    for (const char* text : {"", "# nothing\n\n", "90 10\n"}) {
        HorizonProfile p;
        std::vector<HorizonProblem> problems;
        EXPECT_FALSE(parse_horizon_profile(text, p, problems)) << text;
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0].line, 0);
        EXPECT_NE(problems[0].why.find("at least two points"), std::string::npos);
    }
}

// A NINA horizon file: no point at north, the ends taken from the first and last points,
// which leaves a step at north (azimuth 360 is azimuth 0).
TEST(HorizonProfile, NinaFile) {
    const HorizonProfile p = read_ok(read_file(source_path("tests/fixtures/horizon_nina.txt")));
    ASSERT_EQ(p.points.size(), 10u);
    const std::pair<double, double> cases[] = {
        {0, 18},   {5, 18},        {10, 18},   {27.5, 20.25}, {90, 30},       {112.5, 27.5}, {157.5, 18.5},
        {225, 20}, {292.5, 11.75}, {315, 8.5}, {340, 8.5},    {359.999, 8.5}, {360, 18},
    };
    for (const auto& [az, alt] : cases) EXPECT_NEAR(profile_altitude(p, az), alt, 1e-9) << az;
}

// An APCC file: three comment lines, then azimuths 0 to 359 one degree apart (CR LF). At
// each degree the profile gives the file's altitude; halfway, the mean of the two
// neighbours; from 359 on, the segment runs back to the altitude at north.
TEST(HorizonProfile, ApccFile) {
    const std::string text = read_file(source_path("tests/fixtures/horizon_apcc.hrz"));
    const HorizonProfile p = read_ok(text);
    ASSERT_EQ(p.points.size(), 361u);
    std::vector<double> alt(360, NAN);
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 363u);
    for (std::size_t i = 3; i < lines.size(); ++i) {
        int az = -1;
        double a = NAN;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d %lf", &az, &a), 2) << lines[i];
        ASSERT_EQ(az, static_cast<int>(i) - 3);
        alt[static_cast<std::size_t>(az)] = a;
    }
    for (int az = 0; az < 360; ++az) {
        const double next = alt[static_cast<std::size_t>((az + 1) % 360)];
        EXPECT_NEAR(profile_altitude(p, az), alt[static_cast<std::size_t>(az)], 1e-12) << az;
        EXPECT_NEAR(profile_altitude(p, az + 0.5), (alt[static_cast<std::size_t>(az)] + next) / 2, 1e-12) << az;
    }
    EXPECT_NEAR(profile_altitude(p, 359.75), 0.25 * alt[359] + 0.75 * alt[0], 1e-12);
    EXPECT_NEAR(profile_altitude(p, -0.25), 0.25 * alt[359] + 0.75 * alt[0], 1e-12);
}

}  // namespace
