// Numbers in plain decimal notation, the only form the readers of the observers' files
// take: what is one, and what is not (hexadecimal floats, infinities, NaNs, blanks, a
// comma for the point).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/decimal_number.h"

namespace {

TEST(DecimalNumber, DecimalNotationIsANumber) {
    const std::pair<const char*, double> cases[] = {
        {"0", 0.0},        {"12", 12.0},        {"-3.5", -3.5},         {"+7.25", 7.25},
        {".5", 0.5},       {"5.", 5.0},         {"-.75", -0.75},        {"1e3", 1000.0},
        {"2.5E-2", 0.025}, {"-1.5e+2", -150.0}, {"0.574644", 0.574644}, {"359.9999", 359.9999},
        {"007", 7.0},
    };
    for (const auto& [text, value] : cases) {
        double v = NAN;
        EXPECT_TRUE(decimal_number(text, v)) << text;
        EXPECT_EQ(v, value) << text;
    }
    double z = 1;
    ASSERT_TRUE(decimal_number("-0", z));
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
    ASSERT_TRUE(decimal_number("-0.0e0", z));
    EXPECT_TRUE(std::signbit(z));
}

TEST(DecimalNumber, OtherTextIsNot) {
    // "\xE2\x88\x92" "1" is split to end the escape, not for a missing comma.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    const char* cases[] = {"",
                           " 1",
                           "1 ",
                           "+",
                           "-",
                           ".",
                           "e5",
                           "1e",
                           "1e+",
                           "0x10",
                           "0x1p3",
                           "inf",
                           "-inf",
                           "nan",
                           "NaN",
                           "INFINITY",
                           "1,5",
                           "1.2.3",
                           "--1",
                           "+-1",
                           "1e400",
                           "-1e999",
                           "1_000",
                           "12a",
                           "\xE2\x88\x92"
                           "1",
                           "1\t"};
    // NOLINTEND(bugprone-suspicious-missing-comma)
    for (const char* text : cases) {
        double v = 42.0;
        EXPECT_FALSE(decimal_number(text, v)) << text;
        EXPECT_EQ(v, 42.0) << text;
    }
    // A NUL inside the text is not the end of the number.
    double v = 42.0;
    EXPECT_FALSE(decimal_number(std::string("12\0"
                                            "3",
                                            4),
                                v));
    EXPECT_EQ(v, 42.0);
}

}  // namespace
