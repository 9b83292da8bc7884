// The observing gate: azimuth ranges with their minimum altitudes, the horizon of
// observing lists and mosaics, the silent maximum altitude, the accepted block with its
// pointing command and exposure lines, and the refusal of non-finite positions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "observe/observe.h"
#include "support/test_support.h"

namespace {

struct Range {
    double minalt, start, end;
};

void set_limits(const std::vector<Range>& ranges, double maxalt) {
    eminalt.clear();
    eazstart.clear();
    eazend.clear();
    for (const Range& r : ranges) {
        eminalt.push_back(r.minalt);
        eazstart.push_back(r.start);
        eazend.push_back(r.end);
    }
    erangecnt = static_cast<int>(ranges.size());
    emaxalt = maxalt;
}

const double kPlace[3] = {1.0, 0.5, 1.0e38};
const double kNoMaximum = std::numeric_limits<double>::infinity();

class Gate : public ::testing::Test {
protected:
    void SetUp() override {
        exposure.clear();
        expinicnt = 0;
        rejectalt = 0;
    }
    void TearDown() override {
        set_limits({}, std::numeric_limits<double>::infinity());
        session.gate.ehorizon = 0;
    }
};

TEST_F(Gate, DecisionsByRangeAndMaximumAltitude) {
    struct Case {
        std::vector<Range> ranges;
        double maxalt, alt, az;
        int rejected;
        std::string printed_first_line;  // "" = nothing printed, "OK" = accepted block
    };
    const std::vector<Case> cases = {
        // range applies: rejection line with the range's minimum, alt and az
        {{{30, 90, 180}}, 85, 25, 100, 1, ";  REJECTED ALT < 30.000000 Alt: 25.000 deg Az: 100.0000"},
        // az outside the range: only the maximum altitude decides
        {{{30, 90, 180}}, 85, 25, 80, 0, "OK"},
        {{{30, 90, 180}}, 20, 25, 80, 1, ";  REJECTED ALT > 20.000000 Alt: 25.000 deg Az: 80.0000"},
        // boundaries belong to the range; the minimum itself passes
        {{{30, 90, 180}}, 85, 29.999, 90, 1, ";  REJECTED ALT < 30.000000 Alt: 29.999 deg Az: 90.0000"},
        {{{30, 90, 180}}, 85, 29.999, 180, 1, ";  REJECTED ALT < 30.000000 Alt: 29.999 deg Az: 180.0000"},
        {{{30, 90, 180}}, 85, 30, 180, 0, "OK"},
        // a range whose first azimuth exceeds its last runs through north
        {{{30, 350, 10}}, 85, 5, 355, 1, ";  REJECTED ALT < 30.000000 Alt: 5.000 deg Az: 355.0000"},
        {{{30, 350, 10}}, 85, 5, 5, 1, ";  REJECTED ALT < 30.000000 Alt: 5.000 deg Az: 5.0000"},
        {{{30, 350, 10}}, 85, 5, 350, 1, ";  REJECTED ALT < 30.000000 Alt: 5.000 deg Az: 350.0000"},
        {{{30, 350, 10}}, 85, 5, 10, 1, ";  REJECTED ALT < 30.000000 Alt: 5.000 deg Az: 10.0000"},
        {{{30, 350, 10}}, 85, 5, 180, 0, "OK"},
        {{{30, 350, 10}}, 85, 5, 10.001, 0, "OK"},
        // overlapping ranges: passing the first does not accept; the second rejects
        {{{20, 0, 360}, {40, 0, 360}}, 85, 30, 200, 1, ";  REJECTED ALT < 40.000000 Alt: 30.000 deg Az: 200.0000"},
        // maximum altitude: above it rejected with its reason, equal accepted
        {{}, 80, 85, 10, 1, ";  REJECTED ALT > 80.000000 Alt: 85.000 deg Az: 10.0000"},
        {{}, 80, 80.0, 10, 0, "OK"},
        // no configuration (no ranges, no maximum altitude): everything accepted
        {{}, kNoMaximum, 89.5, 10, 0, "OK"},
        {{}, kNoMaximum, 0.001, 10, 0, "OK"},
        {{}, kNoMaximum, -5, 10, 0, "OK"},
        // outside observing lists and mosaics the horizon itself is no limit
        {{{-10, 0, 360}}, 85, -5, 200, 0, "OK"},
    };
    for (const Case& c : cases) {
        set_limits(c.ranges, c.maxalt);
        rejectalt = 1 - c.rejected;  // the gate must set it either way
        std::string out = capture_stdout([&] { gate(c.alt, c.az, kPlace); });
        SCOPED_TRACE("alt " + std::to_string(c.alt) + " az " + std::to_string(c.az));
        EXPECT_EQ(rejectalt, c.rejected);
        std::vector<std::string> l = lines_of(out);
        const std::string& expect_first = c.printed_first_line;
        if (expect_first.empty()) {
            EXPECT_EQ(out, "");
        } else if (expect_first == "OK") {
            ASSERT_FALSE(l.empty());
            EXPECT_EQ(l[0], ";          OK ALT ");
        } else {
            EXPECT_EQ(out, expect_first + "\n");
        }
    }
}

TEST_F(Gate, AcceptedBlockOrderAndExposureLines) {
    set_limits({{10, 0, 360}}, 90);
    // A template file of two lines ending in a line end gives three entries, the last empty.
    exposure = {"expose: 30\n", "filter: R\n", ""};
    expinicnt = 3;
    // 12h 34m 33.9s, +45 30': the pointing command carries the place handed to altaz.
    const double place[3] = {(12.0 + 34.0 / 60.0 + 33.9 / 3600.0) * 15.0 * DTR, 45.5 * DTR, 1.0};
    std::string out = capture_stdout([&] { gate(45.25, 123.5, place); });
    std::vector<std::string> l = lines_of(out);
    ASSERT_EQ(l.size(), 6u) << out;
    EXPECT_EQ(l[0], ";          OK ALT ");
    EXPECT_EQ(l[1], ";          Topocentric:  Altitude 45.250 deg,            Azimuth 123.500 deg");
    EXPECT_EQ(l[2], ";          Topocentric: R.A. 12h 34m 33.900s   Dec.   45d 30' 00.00\"  ");
    EXPECT_EQ(l[3], "goto:  12 34.56   N45 30");
    EXPECT_EQ(l[4], "expose: 30");
    EXPECT_EQ(l[5], "filter: R");
    EXPECT_EQ(rejectalt, 0);
    // Only the first expinicnt entries are printed.
    expinicnt = 1;
    out = capture_stdout([] { gate(45.25, 123.5, kPlace); });
    EXPECT_EQ(out.substr(out.size() - 11), "expose: 30\n");
    EXPECT_EQ(out.find("filter"), std::string::npos);
}

// The wait lines stand right before the pointing command, with the slot's start in
// universal time put in for {ut}, {date} and {time} (to the nearest second), as often as
// they appear; a last line without its line end is printed as a whole line.
TEST_F(Gate, WaitLinesCarryTheSlotsStart) {
    set_limits({}, 90);
    exposure = {"expose:60\n"};
    expinicnt = 1;
    session.templates.waitini = {"wait {date} {time}\n", "waituntil:{ut} {ut}{x}"};
    session.templates.waitinicnt = 2;
    struct Case {
        double ut;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {2461394.3958333335, "wait 2026-12-19 21:30:00", "waituntil:2026-12-19T21:30:00Z 2026-12-19T21:30:00Z{x}"},
        // 23h 59m 59.6s rounds into the next day.
        {2461394.4999953704, "wait 2026-12-20 00:00:00", "waituntil:2026-12-20T00:00:00Z 2026-12-20T00:00:00Z{x}"},
        // Before 1582 October 15, the Julian calendar, as the date lines have it.
        {2299159.5, "wait 1582-10-04 00:00:00", "waituntil:1582-10-04T00:00:00Z 1582-10-04T00:00:00Z{x}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        UT = c.ut;
        const std::vector<std::string> l = lines_of(capture_stdout([] { gate(45.25, 123.5, kPlace); }));
        ASSERT_EQ(l.size(), 7u);
        EXPECT_EQ(l[3], c.first);
        EXPECT_EQ(l[4], c.second);
        EXPECT_EQ(l[5].rfind("goto: ", 0), 0u);
        EXPECT_EQ(l[6], "expose:60");
    }
}

// In an observing list or a mosaic nothing below 0 degrees is accepted, whether a range
// covers the azimuth or not; a range's own rejection comes first.
TEST_F(Gate, ScriptsNeverPointBelowTheHorizon) {
    struct Case {
        std::vector<Range> ranges;
        double maxalt, alt, az;
        std::string printed;  // "OK" = accepted block
    };
    const std::vector<Case> cases = {
        // no range covers the azimuth
        {{{25, 0, 120}}, 85, -56.25, 200, ";  REJECTED ALT < 0.000000 Alt: -56.250 deg Az: 200.0000\n"},
        {{}, 90, -0.0004, 359.5, ";  REJECTED ALT < 0.000000 Alt: -0.000 deg Az: 359.5000\n"},
        {{}, kNoMaximum, -3, 10, ";  REJECTED ALT < 0.000000 Alt: -3.000 deg Az: 10.0000\n"},
        // a range whose minimum lies below the horizon does not let the position through
        {{{-10, 0, 360}}, 85, -5, 200, ";  REJECTED ALT < 0.000000 Alt: -5.000 deg Az: 200.0000\n"},
        // a range that rejects prints its own minimum
        {{{25, 0, 120}}, 85, -5, 60, ";  REJECTED ALT < 25.000000 Alt: -5.000 deg Az: 60.0000\n"},
        // the horizon itself is accepted
        {{}, 90, 0.0, 180, "OK"},
        {{}, 90, 0.001, 180, "OK"},
    };
    session.gate.ehorizon = 1;
    for (const Case& c : cases) {
        set_limits(c.ranges, c.maxalt);
        rejectalt = 0;
        std::string out = capture_stdout([&] { gate(c.alt, c.az, kPlace); });
        SCOPED_TRACE("alt " + std::to_string(c.alt) + " az " + std::to_string(c.az));
        if (c.printed == "OK") {
            EXPECT_EQ(rejectalt, 0);
            EXPECT_EQ(out.rfind(";          OK ALT \n", 0), 0u) << out;
        } else {
            EXPECT_EQ(rejectalt, 1);
            EXPECT_EQ(out, c.printed);
        }
    }
}

TEST_F(Gate, NonFinitePositionNeverBecomesAPointingCommand) {
    set_limits({}, 90);  // everything finite would be accepted
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double alt, az, ra, dec;
    };
    const std::vector<Case> cases = {
        {nan, 10, 1, 0.5}, {10, nan, 1, 0.5},  {10, 10, nan, 0.5}, {10, 10, 1, nan},
        {inf, 10, 1, 0.5}, {10, -inf, 1, 0.5}, {10, 10, inf, 0.5}, {10, 10, 1, -inf},
    };
    for (const Case& c : cases) {
        const double place[3] = {c.ra, c.dec, 1.0};
        rejectalt = 0;
        std::string out = capture_stdout([&] { gate(c.alt, c.az, place); });
        EXPECT_EQ(out, ";  REJECTED: position not finite\n");
        EXPECT_EQ(rejectalt, 1);
    }
    // Also when a range would otherwise have produced its own line.
    set_limits({{30, 0, 360}}, 90);
    const double place[3] = {nan, 0.0, 1.0};
    std::string out = capture_stdout([&] { gate(10, 10, place); });
    EXPECT_EQ(out, ";  REJECTED: position not finite\n");
}

}  // namespace
