// The measured horizon profile as a rule of the observing gate: its altitude between the
// points, through north and at a step, together with the azimuth ranges; its rejection
// line; the file that holds it (horizon.txt or the one night.ini names) and its faults;
// and an observing list whose slots cross it, checked against the profile itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "common/output.h"
#include "common/state.h"
#include "horizon/horizon_profile.h"
#include "observe/gate_rules.h"
#include "observe/gate_verdict.h"
#include "observe/horizon_file.h"
#include "observe/observe_session.h"
#include "observe_fixture.h"
#include "support/sample_files.h"
#include "support/test_support.h"

namespace {

struct Range {
    double minalt, start, end;
};

void set_ranges(const std::vector<Range>& ranges) {
    eminalt.clear();
    eazstart.clear();
    eazend.clear();
    for (const Range& r : ranges) {
        eminalt.push_back(r.minalt);
        eazstart.push_back(r.start);
        eazend.push_back(r.end);
    }
    erangecnt = static_cast<int>(ranges.size());
    emaxalt = 85.0;
}

HorizonProfile profile_of(const std::string& text) {
    HorizonProfile p;
    std::vector<HorizonProblem> problems;
    EXPECT_TRUE(parse_horizon_profile(text, p, problems)) << text;
    return p;
}

class HorizonGate : public ::testing::Test {
protected:
    void TearDown() override {
        set_ranges({});
        emaxalt = std::numeric_limits<double>::infinity();
        observe_session.horizon_profile = HorizonProfile{};
    }
};

// Each case: the profile, the ranges, a position, and the verdict with the limit that
// rejects it. The limits are those of the profile's points read by hand: linear in
// azimuth between the points on either side.
TEST_F(HorizonGate, ThePositionIsJudgedAgainstTheProfileAtItsAzimuth) {
    const std::string slope = "0 10\n90 30\n180 10\n270 20\n";       // 360 takes 0's altitude, 10
    const std::string north = "10 20\n350 40\n";                     // 0 and 360 added: 20 and 40
    const std::string wall = "0 5\n100 5\n100 35\n120 35\n120 5\n";  // a step up and down
    struct Case {
        const char* what;
        std::string profile;
        std::vector<Range> ranges;
        double alt, az;
        GateVerdict::Kind kind;
        double limit;  // the rejecting limit, degrees
    };
    const GateVerdict::Kind ok = GateVerdict::accepted, profile = GateVerdict::below_profile,
                            range = GateVerdict::below_range;
    const std::vector<Case> cases = {
        {"on a point", slope, {}, 29.999, 90, profile, 30},
        {"at a point's altitude", slope, {}, 30, 90, ok, 0},
        {"halfway up", slope, {}, 19.999, 45, profile, 20},
        {"a quarter of the way", slope, {}, 14.999, 22.5, profile, 15},
        {"just above the line", slope, {}, 15.001, 22.5, ok, 0},
        {"between 270 and 360", slope, {}, 14.999, 315, profile, 15},
        {"an azimuth of 360", slope, {}, 9.999, 360, profile, 10},
        {"a negative azimuth", slope, {}, 14.999, -45, profile, 15},
        // the file gives neither end: north has the nearest points' altitudes
        {"north, from the first point", north, {}, 19.999, 0, profile, 20},
        {"before the first point", north, {}, 19.999, 5, profile, 20},
        {"after the last point", north, {}, 39.999, 355, profile, 40},
        {"just west of north", north, {}, 39.999, 359.999, profile, 40},
        {"between the two points", north, {}, 29.999, 180, profile, 30},
        // equal azimuths: the step belongs to the higher side from its azimuth on
        {"before the wall", wall, {}, 5.001, 99.999, ok, 0},
        {"at the wall", wall, {}, 34.999, 100, profile, 35},
        {"on the wall", wall, {}, 34.999, 110, profile, 35},
        {"at the wall's far side", wall, {}, 5.001, 120, ok, 0},
        {"above the wall", wall, {}, 35, 110, ok, 0},
        // the ranges and the profile both apply; a range that rejects is named first
        {"the range rejects", slope, {{40, 0, 180}}, 35, 90, range, 40},
        {"the profile rejects inside a range", slope, {{20, 0, 180}}, 25, 90, profile, 30},
        {"the range rejects above the profile", slope, {{50, 180, 270}}, 45, 200, range, 50},
        {"both are kept", slope, {{20, 0, 180}}, 30.5, 90, ok, 0},
        {"outside the range the profile decides", slope, {{50, 180, 270}}, 25, 90, profile, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        observe_session.horizon_profile = profile_of(c.profile);
        set_ranges(c.ranges);
        const GateVerdict v = judge_position(c.alt, c.az, c.alt, true);
        EXPECT_EQ(v.kind, c.kind);
        if (c.kind != ok) {
            EXPECT_NEAR(v.limit_deg, c.limit, 1e-9);
        }
        EXPECT_EQ(v.alt_deg, c.alt);
        EXPECT_EQ(v.az_deg, c.az);
    }
}

// Without a profile nothing changes: the same position is judged by the ranges alone; the
// profile applies outside observing lists too, like the ranges.
TEST_F(HorizonGate, WithoutAProfileTheRangesAloneDecide) {
    set_ranges({{20, 0, 180}});
    EXPECT_EQ(judge_position(25, 90, 25, true).kind, GateVerdict::accepted);
    observe_session.horizon_profile = profile_of("0 30\n360 30\n");
    EXPECT_EQ(judge_position(25, 90, 25, true).kind, GateVerdict::below_profile);
    EXPECT_EQ(judge_position(25, 90, 25, false).kind, GateVerdict::below_profile);
    // the horizon itself still holds where the profile lies below it
    observe_session.horizon_profile = profile_of("0 -5\n360 -5\n");
    set_ranges({});
    EXPECT_EQ(judge_position(-1, 90, -1, true).kind, GateVerdict::below_horizon);
    EXPECT_EQ(judge_position(-1, 90, -1, false).kind, GateVerdict::accepted);
}

TEST_F(HorizonGate, TheRejectionNamesTheProfilesAltitudeAndTheInstant) {
    GateVerdict v;
    v.kind = GateVerdict::below_profile;
    v.limit_deg = 23.4;
    v.alt_deg = 21.9981;
    v.az_deg = 212.441;
    EXPECT_EQ(gate_verdict_text(v), "REJECTED HORIZON < 23.400000 Alt: 21.998 deg Az: 212.4410");
    v.timed = true;
    v.ut_jd = 2461391.5 + (23.0 + 41.0 / 60.0 + 30.0 / 3600.0) / 24.0;  // 23h 41m 30s UT
    EXPECT_EQ(gate_verdict_text(v), "REJECTED HORIZON < 23.400000 at 23h 41m 30.000s UT Alt: 21.998 deg Az: 212.4410");
}

// ---- the file --------------------------------------------------------------------------

// The example night with horizon.txt holding the given bytes (no horizon.txt when null).
ShellResult night_with(const std::string* horizon_txt, const std::string& tag) {
    const std::string dir = copy_of_examples(tag, [](const std::string& n) { return n != "horizon.txt"; });
    if (horizon_txt) write_file(dir + "/horizon.txt", *horizon_txt);
    return run_shell("${KESTU}", night_replies(), dir);
}

std::string rejection_lines(const std::string& out, const std::string& kind) {
    std::string lines;
    for (const std::string& l : lines_of(out))
        if (l.rfind(";  REJECTED " + kind, 0) == 0) lines += l + "\n";
    return lines;
}

TEST(HorizonFile, FaultsStopTheRunWithTheFileAndLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> reports;  // on standard error, each in a line of its own
    };
    const std::vector<Case> cases = {
        {"a word",
         "0 10\n90 high\n180 10\n",
         {"kestu: horizon.txt line 2: \"high\" is not a number: expected an azimuth and an altitude in decimal degrees",
          "kestu: horizon.txt: the horizon profile has lines that cannot be read (see above); stopping"}},
        {"three values and an azimuth beyond 360",
         "# measured\n0 10 5\n400 10\n180 10\n",
         {"kestu: horizon.txt line 2: \"0 10 5\": expected an azimuth and an altitude in decimal degrees, found 3 "
          "values",
          "kestu: horizon.txt line 3: azimuth 400 is outside 0 to 360 degrees"}},
        {"one point",
         "# only one\n90 10\n",
         {"kestu: horizon.txt: a horizon profile needs at least two points, azimuth and altitude; found 1"}},
        {"an empty file", "", {"kestu: horizon.txt: a horizon profile needs at least two points"}},
        {"decimal commas",
         "0;10,5\n90;12,5\n",
         {"kestu: horizon.txt line 1: \"0;10,5\": expected an azimuth and an altitude in decimal degrees, found 3 "
          "values"}},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "0\0 \0"
                     "1\0"
                     "0\0\n\0",
                     12),
         {"kestu: horizon.txt: the file is in UTF-16"}},
        {"a NUL byte",
         std::string("0 10\n90 1\0"
                     "0\n",
                     11),
         {"kestu: horizon.txt line 2: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ShellResult r = night_with(&c.text, "horizon-fault");
        EXPECT_EQ(r.status, 1) << r.err;
        for (const std::string& report : c.reports) EXPECT_NE(r.err.find(report), std::string::npos) << r.err;
        // Nothing was pointed at: the run stopped before the list.
        EXPECT_EQ(r.out.find("goto:"), std::string::npos);
    }
}

TEST(HorizonFile, AFileThatCannotBeReadStopsTheRun) {
    // A directory in place of the file.
    const std::string dir = copy_of_examples("horizon-dir", [](const std::string& n) { return n != "horizon.txt"; });
    ASSERT_EQ(run_shell("mkdir horizon.txt", "", dir).status, 0);
    const ShellResult r = run_shell("${KESTU}", night_replies(), dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kestu: cannot read horizon.txt: Is a directory"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("goto:"), std::string::npos);
}

TEST(HorizonFile, WithoutTheFileTheNightIsAsTheRangesMakeIt) {
    const ShellResult without = night_with(nullptr, "horizon-none");
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(rejection_lines(without.out, "HORIZON"), "");
    // A profile above every range everywhere: nothing is observed, and every rejection
    // is the profile's or the horizon's own; the summary counts them with the horizon's.
    const std::string high = "0 89\n360 89\n";
    const ShellResult wall = night_with(&high, "horizon-wall");
    EXPECT_EQ(wall.status, 0) << wall.err;
    EXPECT_EQ(wall.out.find("goto:"), std::string::npos);
    EXPECT_NE(wall.out.find(";  REJECTED HORIZON < 89.000000 at "), std::string::npos);
    EXPECT_NE(wall.out.find(";  SUMMARY 30 records read: 0 observed, 30 rejected by the horizon, 0 by the Sun"),
              std::string::npos)
        << wall.out;
}

TEST(HorizonFile, ALowProfileChangesNothing) {
    // Below every range and the horizon: the script is that of the night without a file.
    const ShellResult without = night_with(nullptr, "horizon-low-none");
    const std::string below = "# below everything\n0 -5\n180 -2\n";
    const ShellResult low = night_with(&below, "horizon-low");
    EXPECT_EQ(low.status, 0) << low.err;
    EXPECT_EQ(low.err, without.err);
    EXPECT_EQ(low.out, without.out);
}

// The file night.ini names is read in place of horizon.txt, a relative name from the
// current folder; a named file that is missing stops the run; without either there is
// no profile.
TEST(HorizonFile, TheNamedFileComesBeforeHorizonTxt) {
    reset_observing_state();
    const std::string dir = make_temp_dir("horizon-named");
    ASSERT_EQ(run_shell("mkdir site", "", dir).status, 0);
    write_file(dir + "/horizon.txt", "0 10\n360 10\n");
    write_file(dir + "/site/pad.hrz", "0 20\n180 40\n");
    InDir in(dir);
    session.night.horizon_file = "site/pad.hrz";
    load_horizon_profile();
    EXPECT_EQ(profile_altitude(observe_session.horizon_profile, 90), 30);
    session.night.horizon_file.clear();
    load_horizon_profile();
    EXPECT_EQ(profile_altitude(observe_session.horizon_profile, 90), 10);
    session.night.horizon_file = "site/missing.hrz";
    int status = -1;
    try {
        load_horizon_profile();
    } catch (const SessionEnd& end) {
        status = end.status;
    }
    EXPECT_EQ(status, 1);
    std::remove("horizon.txt");
    session.night.horizon_file.clear();
    load_horizon_profile();
    EXPECT_TRUE(observe_session.horizon_profile.points.empty());
    reset_observing_state();
}

}  // namespace
