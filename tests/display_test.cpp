// The fixed angle and time formats: field widths, truncation, and where the rounding of the
// last field carries (or, for dms, does not carry) into the fields before it.
#include <gtest/gtest.h>

#include <string>

#include "common/constants.h"
#include "common/display.h"
#include "support/script_text.h"
#include "support/test_support.h"

namespace {

// Pins the exact text the angle printers write to stdout. The first four tests hold tables of
// angles in radians with the expected text; a loop prints each angle inside capture_stdout and
// compares the whole string, so padding and trailing spaces count. A mismatch is reported with the
// row's label and the loop goes on. The last test joins both short forms in one captured line.
struct Case {
    const char* what;
    double x;
    const char* printed;
};

TEST(Display, Hms) {
    // A negative angle gains a turn, so -1 h prints as 23h, but nothing is taken off at the top: a
    // carry at the day's end gives 24h, not 0h.
    const Case cases[] = {
        {"pi", PI, " 12h 00m 00.000s  "},
        {"minus one hour", -PI / 12.0, " 23h 00m 00.000s  "},
        {"5h 7m 3.25s", hms_to_rad(5, 7, 3.25), "  5h 07m 03.250s  "},
        {"carry into the day", hms_to_rad(23, 59, 59.9996), " 24h 00m 00.000s  "},
        {"carry into minutes", hms_to_rad(3, 14, 59.9997), "  3h 15m 00.000s  "},
        {"milliseconds rounded up", hms_to_rad(3, 14, 15.9266), "  3h 14m 15.927s  "},
        {"milliseconds rounded down", hms_to_rad(3, 14, 15.9264), "  3h 14m 15.926s  "},
        {"one turn is not reduced", 2.0 * PI + hms_to_rad(1, 0, 0), " 25h 00m 00.000s  "},
        {"zero", 0.0, "  0h 00m 00.000s  "},
    };
    for (const auto& c : cases) EXPECT_EQ(capture_stdout([&] { hms(c.x); }), c.printed) << c.what;
}

TEST(Display, Dms) {
    // The sign has its own column before the degrees, so -1.5 seconds keeps its minus beside 0d.
    const Case cases[] = {
        {"-0.5 rad", -0.5, " - 28d 38' 52.40\"  "},
        {"0.5 rad", 0.5, "   28d 38' 52.40\"  "},
        {"zero", 0.0, "    0d 00' 00.00\"  "},
        {"seconds print 60.00 without carry", dms_to_rad(10, 20, 59.996), "   10d 20' 60.00\"  "},
        {"three-figure degrees", dms_to_rad(123, 4, 5.67), "  123d 04' 05.67\"  "},
        {"small negative", -dms_to_rad(0, 0, 1.5), " -  0d 00' 01.50\"  "},
    };
    for (const auto& c : cases) EXPECT_EQ(capture_stdout([&] { dms(c.x); }), c.printed) << c.what;
}

TEST(Display, Hms1PrintsAndStoresTruncatedHundredths) {
    struct Hms1Case {
        const char* what;
        double x;
        const char* printed;
        int h, m, u;
    };
    // 33.9 s is 0.565 min, cut to 56. The carry begins about half a millisecond below the full
    // minute: 59.9996 s carries, 59.9994 s stays at 99.
    const Hms1Case cases[] = {
        {"carry into the hour", hms_to_rad(1, 59, 59.9996), "  2 00.00  ", 2, 0, 0},
        {"carry into the day", hms_to_rad(23, 59, 59.9996), " 24 00.00  ", 24, 0, 0},
        {"hundredths truncated", hms_to_rad(0, 0, 59.4), "  0 00.99  ", 0, 0, 99},
        {"33.9 seconds", hms_to_rad(12, 34, 33.9), " 12 34.56  ", 12, 34, 56},
        {"just below the carry", hms_to_rad(7, 8, 59.9994), "  7 08.99  ", 7, 8, 99},
    };
    for (const auto& c : cases) {
        // Zero is an expected result, so starting at -1 exposes an output that was not stored.
        int h = -1, m = -1, u = -1;
        EXPECT_EQ(capture_stdout([&] { hms1(c.x, &h, &m, &u); }), c.printed) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
        EXPECT_EQ(m, c.m) << c.what;
        EXPECT_EQ(u, c.u) << c.what;
    }
}

TEST(Display, Dms1RoundsMinutes) {
    // The size of the angle is rounded, not its signed value: -10 20 45 gives S10 21. The S
    // survives rounding to zero.
    const Case cases[] = {
        {"+45 30", dms_to_rad(45, 30, 0), " N45 30"},
        {"-10 20 45", -dms_to_rad(10, 20, 45), " S10 21"},
        {"carry into degrees", dms_to_rad(89, 59, 40), " N90 00"},
        {"-29 seconds", -dms_to_rad(0, 0, 29), " S00 00"},
        {"zero", 0.0, " N00 00"},
        {"29.9 seconds stay", dms_to_rad(5, 6, 29.9), " N05 06"},
        {"30 seconds round up", dms_to_rad(5, 6, 30.0), " N05 07"},
    };
    for (const auto& c : cases) EXPECT_EQ(capture_stdout([&] { dms1(c.x); }), c.printed) << c.what;
}

TEST(Display, PointingLineComposesShortForms) {
    int h, m, u;
    std::string line = capture_stdout([&] {
        std::printf("goto: ");
        hms1(hms_to_rad(12, 34, 33.9), &h, &m, &u);
        dms1(dms_to_rad(45, 30, 0));
        std::printf("\n");
    });
    // Three spaces separate the forms: two end the hms1 text, one begins the dms1 text.
    EXPECT_EQ(line, "goto:  12 34.56   N45 30\n");
}

}  // namespace
