// The test helpers themselves: the largest-difference fold must turn a NaN or an infinite
// difference into a failure, where std::max and std::fmax would keep the old maximum.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/test_support.h"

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
        {kNaN}, {0.1, kNaN, 0.2}, {0.3, 0.2, kNaN}, {kNaN, 0.0},
        {0.1, kInf}, {-kInf, 0.1}, {0.1, -kNaN, 0.2},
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

}  // namespace
