// Atmospheric refraction: the tables of values for two weathers, the join of the two
// formulas at 15 degrees, the self-consistency of the near-horizon solution, and every
// weather a site can have: none at zero pressure, never negative, always finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"

namespace {

struct Weather {
    double temp, press;
};

void set_weather(Weather w) {
    attemp = w.temp;
    atpress = w.press;
}

TEST(Refraction, TableAt20CAnd1013mb) {
    set_weather({20.0, 1013.0});
    struct Case {
        double alt, refraction, tolerance;  // degrees
    } cases[] = {
        {-2.5, 0.0, 0.0},       {90.0, 0.0, 0.0},       {120.0, 0.0, 0.0},       {-2.0, 0.8189, 5e-5},
        {0.0, 0.46203, 5e-6},   {5.0, 0.15520, 5e-6},   {10.0, 0.08636, 5e-6},   {15.0, 0.058565, 5e-7},
        {20.0, 0.042935, 5e-7}, {45.0, 0.015627, 5e-7}, {89.9, 0.0000273, 5e-8},
    };
    for (const Case& c : cases) EXPECT_NEAR(refrac(c.alt), c.refraction, c.tolerance) << c.alt;
    // The two formulas do not meet at 15 degrees.
    EXPECT_NEAR(refrac(std::nextafter(15.0, 16.0)), 0.058321, 5e-7);
    // No side effects on the weather.
    EXPECT_EQ(attemp, 20.0);
    EXPECT_EQ(atpress, 1013.0);
}

TEST(Refraction, At10CAnd1010mbTheLowBranchIsThePlainCotangent) {
    set_weather({10.0, 1010.0});
    EXPECT_NEAR(refrac(0.0), 0.48222, 5e-6);
    // Four passes come close to the observed altitude y = alt + R(y); with this weather
    // R(y) is cot(y + 7.31 / (y + 4.4)) / 60, degrees.
    for (double alt = -2.0; alt <= 15.0; alt += 0.25) {
        const double R = refrac(alt);
        const double y = alt + R;
        const double fixed = 1.0 / std::tan((y + 7.31 / (y + 4.4)) * DTR) / 60.0;
        EXPECT_NEAR(R, fixed, 2e-4 * R) << alt;
    }
}

TEST(Refraction, ScalesWithPressureAndTemperatureAndFallsWithAltitude) {
    const Weather weathers[] = {{20.0, 1013.0}, {10.0, 1010.0}, {-15.0, 1030.0}, {30.0, 700.0}};
    for (const Weather& w : weathers) {
        set_weather(w);
        // Within each formula the refraction falls as the altitude rises (the two
        // formulas need not meet at 15 degrees).
        for (auto [from, to] : {std::pair{-2.0, 15.0}, std::pair{15.05, 89.95}}) {
            double previous = refrac(from);
            EXPECT_GT(previous, 0.0);
            for (double alt = from + 0.05; alt <= to; alt += 0.05) {
                const double R = refrac(alt);
                EXPECT_GT(R, 0.0) << alt;
                EXPECT_LE(R, previous) << w.temp << " C " << w.press << " mb, alt " << alt;
                previous = R;
            }
        }
        // Above 15 degrees the refraction is proportional to P / (273 + T).
        const double ratio = refrac(30.0) / (w.press / (273.0 + w.temp));
        set_weather({20.0, 1013.0});
        EXPECT_NEAR(ratio, refrac(30.0) / (1013.0 / 293.0), 1e-15);
    }
    set_weather({20.0, 1013.0});
}

// An airless site (a pressure of 0) bends nothing, whatever the temperature.
TEST(Refraction, NoneAtZeroPressure) {
    for (double temp : {-100.0, -40.0, 10.0, 70.0}) {
        set_weather({temp, 0.0});
        for (double alt = -3.0; alt <= 91.0; alt += 0.125) EXPECT_EQ(refrac(alt), 0.0) << temp << " C, alt " << alt;
    }
    set_weather({20.0, 1013.0});
}

// Every weather within the site file's bounds (-100 to 70 C, 0 to 1100 mb): the
// refraction is finite, never negative, grows with the pressure and has no jump in it.
TEST(Refraction, FiniteAndNeverNegativeForEveryWeatherOfASite) {
    double largest = 0.0;
    for (double temp = -100.0; temp <= 70.0; temp += 2.5) {
        for (double press :
             {0.0, 0.5, 10.0, 50.0, 79.0, 80.0, 81.0, 99.0, 100.0, 101.0, 300.0, 760.0, 1013.0, 1100.0}) {
            set_weather({temp, press});
            for (double alt = -2.0; alt <= 20.0; alt += 0.01) {
                const double R = refrac(alt);
                ASSERT_TRUE(std::isfinite(R)) << temp << " C " << press << " mb, alt " << alt;
                ASSERT_GE(R, 0.0) << temp << " C " << press << " mb, alt " << alt;
                if (press > 0.0 && alt < 15.0) {
                    // More air bends more: compare with a tenth of a millibar less.
                    set_weather({temp, press - 0.1});
                    const double thinner = refrac(alt);
                    set_weather({temp, press});
                    EXPECT_LE(thinner, R) << temp << " C " << press << " mb, alt " << alt;
                    EXPECT_NEAR(thinner, R, 1e-3) << temp << " C " << press << " mb, alt " << alt;
                }
                largest = std::max(largest, R);
            }
        }
    }
    std::printf("largest refraction over the weathers of a site: %.4f deg\n", largest);
    EXPECT_LT(largest, 4.0);
    set_weather({20.0, 1013.0});
}

}  // namespace
