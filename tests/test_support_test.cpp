// The test helpers themselves: the largest-difference fold must turn a NaN or an infinite
// difference into a failure, where std::max and std::fmax would keep the old maximum; the
// readers of the script's angles and date lines read back what the program's own
// printers write, signs included; an answer word that is not a number fails the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/display.h"
#include "common/state.h"
#include "support/eph_answers.h"
#include "support/script_text.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// What the accuracy tests did before: a NaN among the differences leaves the fold small.
TEST(MaxDiff, StdFoldsSwallowNaN) {
    double by_fmax = 0.0, by_max = 0.0;
    for (double d : {0.1, kNaN, 0.2}) {
        by_fmax = std::fmax(by_fmax, d);
        by_max = std::max(by_max, d);
    }
    EXPECT_EQ(by_fmax, 0.2);
    EXPECT_EQ(by_max, 0.2);
}

// Every order of a NaN or infinity among finite differences fails, and no limit passes.
TEST(MaxDiff, NonFiniteDifferenceFailsTheTest) {
    const std::vector<std::vector<double>> runs = {
        {kNaN}, {0.1, kNaN, 0.2}, {0.3, 0.2, kNaN}, {kNaN, 0.0}, {0.1, kInf}, {-kInf, 0.1}, {0.1, -kNaN, 0.2},
    };
    for (const auto& run : runs) {
        MaxDiff worst("nutation in longitude");
        EXPECT_NONFATAL_FAILURE(
            {
                for (std::size_t i = 0; i < run.size(); ++i) worst.add(run[i], 2488070.0 + i);
            },
            "nutation in longitude is");
        EXPECT_FALSE(worst.finite());
        EXPECT_TRUE(std::isnan(worst.max()));
        EXPECT_FALSE(worst < 1e300);
        EXPECT_FALSE(worst <= 1e300);
    }
}

// The failure names the case where the first non-finite difference appeared.
TEST(MaxDiff, FailureNamesWhere) {
    MaxDiff worst("Moon latitude");
    EXPECT_NONFATAL_FAILURE(
        {
            worst.add(0.5, 1.0);
            worst.add(kNaN, 2451545.25);
            worst.add(kNaN, 2451546.25);
        },
        "Moon latitude is nan at 2451545.25");
    EXPECT_EQ(worst.at(), 2451545.25);
}

// Finite differences: the largest absolute value and where it was found.
TEST(MaxDiff, LargestAbsoluteValueAndItsPlace) {
    struct Case {
        std::vector<double> d;
        double max, at;
    };
    const Case cases[] = {
        {{}, 0.0, 0.0},
        {{0.1, 0.3, 0.2}, 0.3, 1.0},
        {{-0.5, 0.3}, 0.5, 0.0},
        {{0.2, -0.2, 0.2}, 0.2, 0.0},
        {{0.0, 1e-300, -1e300}, 1e300, 2.0},
    };
    for (const Case& c : cases) {
        MaxDiff worst;
        for (std::size_t i = 0; i < c.d.size(); ++i) worst.add(c.d[i], static_cast<double>(i));
        EXPECT_TRUE(worst.finite());
        EXPECT_EQ(worst.max(), c.max);
        EXPECT_EQ(static_cast<double>(worst), c.max);
        EXPECT_EQ(worst.at(), c.at);
    }
}

// The angles as hms and dms print them, read back to within their last printed digit
// (a millisecond of time, a hundredth of an arcsecond); a declination's sign stands apart
// from its degrees, also when they are 0.
TEST(ScriptText, AnglesReadBackAsPrinted) {
    struct Case {
        double ra, dec;  // radians
    };
    const Case cases[] = {
        {0.0, 0.0},
        {hms_to_rad(3, 0, 52.754), -dms_to_rad(16, 44, 38.73)},
        {hms_to_rad(23, 59, 59.9), dms_to_rad(89, 22, 11.75)},
        {hms_to_rad(0, 0, 0.5), -dms_to_rad(0, 0, 1.5)},
        {hms_to_rad(12, 34, 33.9), -dms_to_rad(0, 59, 59.99)},
        {hms_to_rad(6, 45, 8.917), -dms_to_rad(89, 59, 59.99)},
    };
    for (const Case& c : cases) {
        const std::string ra = capture_stdout([&] { hms(c.ra); }), dec = capture_stdout([&] { dms(c.dec); });
        EXPECT_NEAR(hms_text(ra), c.ra, hms_to_rad(0, 0, 0.0005)) << ra;
        EXPECT_NEAR(dms_text(dec), c.dec, dms_to_rad(0, 0, 0.005)) << dec;
    }
    for (const char* text : {"", "3h 00m", "16d 44' 38.73\""}) EXPECT_TRUE(std::isnan(hms_text(text))) << text;
    for (const char* text : {"", "- 16d", "3h 00m 52.754s"}) EXPECT_TRUE(std::isnan(dms_text(text))) << text;
}

// A date line as jtocal prints it for the instant of TDT or UT reads back as that instant
// and scale (from the first day of the Gregorian calendar on); a date without a scale, a
// gate line and a damaged line are no date lines.
TEST(ScriptText, DateLinesReadBackAsPrinted) {
    for (const double J : {2451545.0, 2460385.375, 2460385.3750115741, 2461026.25, 2299160.501}) {
        SCOPED_TRACE(J);
        TDT = J;
        UT = J - 69.2 / 86400.0;
        const std::string tdt = capture_stdout([&] { jtocal(TDT); }), ut = capture_stdout([&] { jtocal(UT); });
        const std::optional<DateLine> d = read_date_line(lines_of(tdt).at(0));
        ASSERT_TRUE(d.has_value()) << tdt;
        EXPECT_EQ(d->scale, "TDT");
        EXPECT_NEAR(d->jd, J, 0.0005 / 86400.0);
        double jd = -1.0;
        EXPECT_FALSE(date_line_jd(lines_of(tdt).at(0), "UT", jd));
        EXPECT_EQ(jd, -1.0);
        EXPECT_TRUE(date_line_jd(lines_of(ut).at(0), "UT", jd)) << ut;
        EXPECT_NEAR(jd, UT, 0.0005 / 86400.0);
    }
    const DateLine d = read_date_line(";2024 March 15 Friday 21h 07m 30.125s  UT").value();
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 15);
    EXPECT_EQ(d.hours, 21);
    EXPECT_EQ(d.minutes, 7);
    EXPECT_EQ(d.seconds, 30.125);
    for (const char* line :
         {";2024 March 15 Friday 21h 00m 00.000s  ", ";2024 Marsh 15 Friday 21h 00m 00.000s  UT",
          ";  REJECTED ALT < 20.000000 at 21h 15m 00.003s UT", "2024 March 15 Friday 21h 00m 00.000s  UT",
          ";2024 March 15 Friday 21h 00m 00.000s  TDT and more"})
        EXPECT_FALSE(read_date_line(line).has_value()) << line;
}

// The answers' numbers in every form strtod reads; a word that is not one fails the test.
TEST(EphAnswers, NumbersAndWhatIsNotOne) {
    const std::vector<std::vector<double>> rows = number_rows("1 -2.5e-3 0x1p-2\n\nnan -inf\n");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<double>{1.0, -2.5e-3, 0.25}));
    EXPECT_TRUE(rows[1].empty());
    ASSERT_EQ(rows[2].size(), 2u);
    EXPECT_TRUE(std::isnan(rows[2][0]));
    EXPECT_EQ(rows[2][1], -kInf);
    EXPECT_NONFATAL_FAILURE(numbers_of("0.5 12abc 3"), "not a number: 12abc in '0.5 12abc 3'");
    EXPECT_NONFATAL_FAILURE(numbers_of("52,5"), "not a number: 52,5");
}

}  // namespace
