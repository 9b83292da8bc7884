// Vector geometry: the full-circle arctangent, the Sun-Earth-object triangle, the
// change of position between two directions, and right ascension and declination.
#include <gtest/gtest.h>

#include <cmath>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"
#include "support/directions.h"

namespace {

constexpr double kTiny = 1e-15;

TEST(Zatan2, AxesAndQuadrants) {
    struct Case {
        double x, y, expected;
    } cases[] =
        {
            {0, 0, 0.0},        {0, 1, 0.5 * PI},  {0, -1, 1.5 * PI},  {-1, 0, PI},
            {1, 0, 0.0},        {1, 1, 0.25 * PI}, {-1, 1, 0.75 * PI}, {-1, -1, 1.25 * PI},
            {1, -1, 1.75 * PI}, {2, -1e-300, 0.0},  // a hair below the x axis rounds to a full turn: 0
        };
    for (const Case& c : cases) EXPECT_NEAR(zatan2(c.x, c.y), c.expected, kTiny) << c.x << ", " << c.y;
}

TEST(Zatan2, AgreesWithLibraryArctangentOnTheWholeCircle) {
    // Every result lies in [0, 2 pi) and equals atan2 brought into that range.
    for (int i = 0; i < 3600; ++i) {
        const double a = (i + 0.37) * (2.0 * PI / 3600.0);
        for (double r : {1e-8, 1.0, 7e5}) {
            const double x = r * std::cos(a), y = r * std::sin(a);
            const double z = zatan2(x, y);
            ASSERT_GE(z, 0.0);
            ASSERT_LT(z, 2.0 * PI);
            double ref = std::atan2(y, x);
            if (ref < 0) ref += 2.0 * PI;
            ASSERT_NEAR(z, ref, 4e-15) << "angle " << a << " radius " << r;
        }
    }
}

TEST(Angles, TriangleSidesAndCosines) {
    // Sun at the origin, Earth at 1 au on x, object at 2 au on y.
    const double e[3] = {1, 0, 0};
    const double q[3] = {0, 2, 0};
    const double p[3] = {q[0] - e[0], q[1] - e[1], q[2] - e[2]};
    EXPECT_EQ(angles(p, q, e), 0);
    EXPECT_NEAR(EO, std::sqrt(5.0), kTiny);
    EXPECT_NEAR(SE, 1.0, kTiny);
    EXPECT_NEAR(SO, 2.0, kTiny);
    // Phase angle at the object: sides 2 and sqrt(5) enclose it, opposite side 1.
    EXPECT_NEAR(pq, (4.0 + 5.0 - 1.0) / (2.0 * 2.0 * std::sqrt(5.0)), kTiny);
    // Elongation arccos(-ep): the angle at the Earth between the Sun and the object.
    EXPECT_NEAR(std::acos(-ep), std::atan2(2.0, 1.0), 1e-14);
    EXPECT_NEAR(qe, 0.0, kTiny);  // right angle at the Sun
}

TEST(Angles, ObjectAtTheSunLeavesUndividedDotProducts) {
    const double e[3] = {0.6, 0.8, 0};
    const double q[3] = {1e-13, 0, 0};
    const double p[3] = {q[0] - e[0], q[1] - e[1], q[2] - e[2]};
    angles(p, q, e);
    EXPECT_DOUBLE_EQ(SO, 1e-13);
    EXPECT_DOUBLE_EQ(pq, p[0] * q[0] + p[1] * q[1] + p[2] * q[2]);
    EXPECT_DOUBLE_EQ(qe, q[0] * e[0] + q[1] * e[1] + q[2] * e[2]);
    EXPECT_NEAR(ep, -1.0, 1e-12);  // still divided: the Sun seen from the Earth
}

TEST(Deltap, EqualVectorsAndTheMarkerForXZero) {
    struct Case {
        double v[3];
        double dr;
    } cases[] = {
        {{0.6, 0.64, 0.48}, 0.0},
        {{-0.3, -0.4, std::sqrt(0.75)}, 0.0},
        {{0.0, 0.8, 0.6}, 1e38},  // no slope in the plane x = 0
        {{0.0, -1.0, 0.0}, 1e38},
    };
    for (const Case& c : cases) {
        double dr = -1, dd = -1;
        EXPECT_EQ(deltap(c.v, c.v, &dr, &dd), 0);
        EXPECT_EQ(dr, c.dr);
        EXPECT_EQ(dd, 0.0);
    }
}

TEST(Deltap, LargeChangesWrapIntoPlusMinusPi) {
    struct Case {
        double ra0, ra1, dr;
    } cases[] = {
        {359.0, 1.0, 2.0},    {1.0, 359.0, -2.0},  {10.0, 200.0, -170.0},
        {200.0, 10.0, 170.0}, {0.0, 180.0, 180.0},  // exactly half a turn stays as it is
    };
    for (const Case& c : cases) {
        double p0[3], p1[3], dr, dd;
        unit_vector(c.ra0 * DTR, 0.0, p0);
        unit_vector(c.ra1 * DTR, 0.0, p1);
        deltap(p0, p1, &dr, &dd);
        EXPECT_NEAR(dr, c.dr * DTR, 1e-12) << c.ra0 << " -> " << c.ra1;
        EXPECT_NEAR(dd, 0.0, 1e-15);
    }
}

TEST(Deltap, SmallChangesMatchTheAngleDifferences) {
    // Changes of about an arcsecond go through the first-order formulas; they must
    // agree with the exact differences of the angles, in every quadrant.
    struct Case {
        double ra, dec, dra, ddec;  // degrees, arcseconds
    } cases[] = {
        {30, 20, 0, 1}, {30, 20, 1, 0}, {120, -45, -1.5, 0.7}, {215, 60, 2, -2}, {300, -10, 0.3, 1}, {89.9, 5, 1, 1},
    };
    for (const Case& c : cases) {
        double p0[3], p1[3], dr, dd;
        unit_vector(c.ra * DTR, c.dec * DTR, p0);
        unit_vector(c.ra * DTR + c.dra * STR, c.dec * DTR + c.ddec * STR, p1);
        for (double& x : p1) x *= 3.0;  // lengths do not matter
        deltap(p0, p1, &dr, &dd);
        EXPECT_NEAR(dr * RTS, c.dra, 1e-5) << c.ra << " " << c.dec;
        EXPECT_NEAR(dd * RTS, c.ddec, 1e-5) << c.ra << " " << c.dec;
    }
}

TEST(Showrd, AnglesAndLength) {
    struct Case {
        double v[3];
        double ra, dec, r;
    } cases[] = {
        {{0, 0, 2}, 0.0, 0.5 * PI, 2.0},
        {{0, 3, 4}, 0.5 * PI, std::asin(0.8), 5.0},
        {{-1, -1, 0}, 1.25 * PI, 0.0, std::sqrt(2.0)},
        {{1, -1, -std::sqrt(2.0)}, 1.75 * PI, -0.25 * PI, 2.0},
    };
    for (const Case& c : cases) {
        double out[3];
        EXPECT_EQ(showrd(c.v, out), 0);
        EXPECT_NEAR(out[0], c.ra, kTiny);
        EXPECT_NEAR(out[1], c.dec, kTiny);
        EXPECT_NEAR(out[2], c.r, kTiny);
    }
}

}  // namespace
