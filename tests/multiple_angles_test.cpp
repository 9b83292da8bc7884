// The multiple-angle recurrence that fills the series scratch rows and the nutation rows:
// what it stores, and that every vector lane and every user of it makes the same bits as
// the plain recurrence on doubles.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "orbits/multiple_angles.h"
#include "orbits/series_internal.h"

namespace {

typedef double Lane2 __attribute__((vector_size(16)));

struct Multiple {
    int index;
    double sine, cosine;
};

std::vector<Multiple> scalar_run(double arg, int n) {
    std::vector<Multiple> out;
    orbits::multiples(std::sin(arg), std::cos(arg), n, [&out](int i, double sn, double cn) {
        out.push_back({i, sn, cn});
    });
    return out;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

// Angles of either sign, tiny, near a quarter turn and past a full turn, as the series'
// arguments (radians) come.
const double kArgs[] = {0.7310522, -2.25, 1e-9, 1.5707963267948966, 6.9, -31.4159, 3.0e3};

TEST(MultipleAngles, StoresEachMultipleOnceInOrderAtLeastTheDoubleAngle) {
    struct Case {
        int n, stored;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {8, 8}, {31, 31}};
    for (const Case& c : cases) {
        for (double a : kArgs) {
            const std::vector<Multiple> run = scalar_run(a, c.n);
            ASSERT_EQ(static_cast<int>(run.size()), c.stored) << "n=" << c.n;
            for (int i = 0; i < c.stored; ++i) {
                const int h = i + 1;
                EXPECT_EQ(run[i].index, i);
                // The recurrence gains a rounding or two per step; the reference, the
                // rounding of the product h a.
                const double tol = 2e-16 * (2 * h + std::fabs(h * a));
                EXPECT_NEAR(run[i].sine, std::sin(h * a), tol) << "a=" << a << " h=" << h;
                EXPECT_NEAR(run[i].cosine, std::cos(h * a), tol) << "a=" << a << " h=" << h;
            }
            EXPECT_EQ(bits(run[0].sine), bits(std::sin(a)));
            EXPECT_EQ(bits(run[0].cosine), bits(std::cos(a)));
        }
    }
}

// The rows of two dates and gplan's two-rows-at-a-time fill carry one angle per lane: each
// lane must be the scalar recurrence of its own angle, bit for bit.
TEST(MultipleAngles, EachVectorLaneIsTheScalarRecurrence) {
    constexpr int kN = 31;
    for (double a : kArgs) {
        const double b = -0.5 * a + 0.3;
        const std::vector<Multiple> ra = scalar_run(a, kN), rb = scalar_run(b, kN);
        int calls = 0;
        orbits::multiples(Lane2{std::sin(a), std::sin(b)}, Lane2{std::cos(a), std::cos(b)}, kN,
                          [&](int i, Lane2 sn, Lane2 cn) {
                              ++calls;
                              EXPECT_EQ(bits(sn[0]), bits(ra[i].sine)) << "a, h=" << i + 1;
                              EXPECT_EQ(bits(cn[0]), bits(ra[i].cosine)) << "a, h=" << i + 1;
                              EXPECT_EQ(bits(sn[1]), bits(rb[i].sine)) << "b, h=" << i + 1;
                              EXPECT_EQ(bits(cn[1]), bits(rb[i].cosine)) << "b, h=" << i + 1;
                          });
        EXPECT_EQ(calls, kN);
    }
}

// The series scratch rows hold exactly this recurrence, so any other user of it (the
// nutation series) makes the same sines and cosines of the same argument.
TEST(MultipleAngles, SeriesRowsHoldTheRecurrence) {
    for (double a : kArgs) {
        const std::vector<Multiple> run = scalar_run(a, 31);
        orbits::sscc(7, a, 31);
        for (int h = 1; h <= 31; ++h) {
            EXPECT_EQ(bits(orbits::ss_entry(7, h)), bits(run[h - 1].sine)) << "h=" << h;
            EXPECT_EQ(bits(orbits::cc_entry(7, h)), bits(run[h - 1].cosine)) << "h=" << h;
        }
    }
}

}  // namespace
