// The 1980 IAU nutation series, its date cache, and the rotation to the true equator,
// checked against fixed values and against ERFA.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

// The expected angles are given to three decimals, and the tolerance of 0.0005 is half a unit of
// the last one. RTS turns the program's radians into arcseconds.
TEST(Nutation, ValuesAtTwoEpochs) {
    struct Case {
        double J, lon, obl;  // arcseconds
    } cases[] = {
        {2451545.0, -13.923, -5.774},
        {2415020.0, 17.339, -2.295},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nutlo(c.J), 0);
        // jdnut names the date that nutl and nuto now belong to. The cache test below relies on
        // that pairing.
        EXPECT_EQ(jdnut, c.J);
        EXPECT_NEAR(nutl * RTS, c.lon, 0.0005) << c.J;
        EXPECT_NEAR(nuto * RTS, c.obl, 0.0005) << c.J;
    }
}

TEST(Nutation, CachedOnTheExactDate) {
    nutlo(2451545.0);
    const double l = nutl;
    // Plants values that no date can produce. If they survive the next call with the same date,
    // nothing was recomputed.
    nutl = nuto = 1.0;
    nutlo(2451545.0);
    EXPECT_EQ(nutl, 1.0);
    EXPECT_EQ(nuto, 1.0);
    // The next double after 2451545.0 is about 4.7e-10 day later, some 40 microseconds. Even that
    // must count as a new date, while the nutation itself barely moves, so a result near l proves
    // that the planted 1.0 was replaced.
    nutlo(std::nextafter(2451545.0, 3e6));
    EXPECT_NEAR(nutl, l, 1e-12);
    nutlo(2451545.0);
    EXPECT_EQ(nutl, l);
}

TEST(Nutation, SameAsErfaNut80From1600To2400) {
    MaxDiff worst_lon("nutation in longitude - eraNut80, arcsec"),
        worst_obl("nutation in obliquity - eraNut80, arcsec");
    // The step is not a whole number of days, so the roughly 3000 dates also fall at varying times
    // of day.
    for (double J = 2305447.5; J <= 2597641.5; J += 97.123) {
        double dpsi, deps;
        eraNut80(J, 0.0, &dpsi, &deps);
        nutlo(J);
        worst_lon.add((nutl - dpsi) * RTS, J);
        worst_obl.add((nuto - deps) * RTS, J);
    }
    std::printf("nutlo vs eraNut80, 1600-2400: max %.3g arcsec in longitude, %.3g arcsec in obliquity\n",
                worst_lon.max(), worst_obl.max());
    EXPECT_LT(worst_lon, 1e-4);
    EXPECT_LT(worst_obl, 1e-4);
}

TEST(Nutate, RotatesLikeTheExactNutationMatrix) {
    // ERFA's matrix R1(-(eps + deps)) R3(-dpsi) R1(eps), formed from the program's own
    // obliquity and nutation: checks the written-out product.
    const double vectors[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-0.3, 0.5, -0.81}, {2.0, -7.5, 0.25}};
    for (double J : {2305447.5, 2451545.0, 2460000.25, 2597641.5}) {
        // nutlo and epsiln must run before eraNumat, which takes eps, nutl and nuto from the
        // shared state they fill.
        nutlo(J);
        epsiln(J);
        double m[3][3];
        eraNumat(eps, nutl, nuto, m);
        for (const auto& v : vectors) {
            double p[3] = {v[0], v[1], v[2]};
            EXPECT_EQ(nutate(J, p), 0);
            for (int i = 0; i < 3; ++i) {
                const double ref = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
                // The tolerance grows with the vector: for (2.0, -7.5, 0.25) it is 2e-16 * 10.75,
                // about 2e-15.
                EXPECT_NEAR(p[i], ref, 2e-16 * (1.0 + std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2])));
            }
        }
    }
}

TEST(Nutate, KeepsLengthsZeroAndTheObliquityOfDate) {
    const double J = 2469807.5;
    double zero[3] = {0, 0, 0};
    // Neither nutlo nor epsiln is called here first, so the two date checks below show that nutate
    // itself brings both to J.
    nutate(J, zero);
    EXPECT_EQ(zero[0], 0.0);
    EXPECT_EQ(zero[1], 0.0);
    EXPECT_EQ(zero[2], 0.0);
    EXPECT_EQ(jdeps, J);
    EXPECT_EQ(jdnut, J);

    const double vectors[][3] = {{1, 0, 0}, {0.2, -0.9, 0.4}, {-40, 30, 120}};
    for (const auto& v : vectors) {
        double p[3] = {v[0], v[1], v[2]};
        nutate(J, p);
        const double a = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double b = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        EXPECT_NEAR(b, a, 1e-15 * a);
        // The turn is of the order of the nutation itself, some 20 arcseconds at most.
        const double c = (v[0] * p[0] + v[1] * p[1] + v[2] * p[2]) / (a * b);
        // Rounding can push the cosine just above 1, where acos gives NaN; fmin prevents that.
        EXPECT_LT(std::acos(std::fmin(c, 1.0)) * RTS, 25.0);
    }
}

}  // namespace
