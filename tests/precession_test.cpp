// Mean obliquity and precession between J2000.0 and the mean frame of a date, checked
// against fixed values and against ERFA's IAU 2006 models.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"
#include "console/console.h"
#include "orbits/orbits.h"
#include "support/julian_years.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

TEST(Obliquity, ValueAtJ2000AndDateCache) {
    epsiln(2451545.0);
    EXPECT_NEAR(eps * RTS, 84381.406173, 1e-6);
    EXPECT_DOUBLE_EQ(coseps, std::cos(eps));
    EXPECT_DOUBLE_EQ(sineps, std::sin(eps));
    EXPECT_EQ(jdeps, 2451545.0);

    // A second call for the same date does not evaluate again; another date does.
    eps = coseps = sineps = 0.25;
    epsiln(2451545.0);
    EXPECT_EQ(eps, 0.25);
    EXPECT_EQ(coseps, 0.25);
    epsiln(2451545.5);
    EXPECT_EQ(jdeps, 2451545.5);
    EXPECT_NEAR(eps * RTS, 84381.406173, 0.01);
}

TEST(Obliquity, CloseToIau2006From1600To2400) {
    MaxDiff worst("obliquity - eraObl06, arcsec");
    for (double year = 1600.0; year <= 2400.0; year += 10.0) {
        const double J = jd_of_year(year);
        epsiln(J);
        worst.add((eps - eraObl06(J, 0.0)) * RTS, year);
    }
    std::printf("obliquity vs eraObl06, 1600-2400: max %.5f arcsec\n", worst.max());
    EXPECT_LT(worst, 0.05);
}

// Neither cache entry of the obliquity outlives reset_module_state: a value poisoned in
// the entry held aside comes back as the computed one.
TEST(Obliquity, ResetForgetsBothCacheEntries) {
    epsiln(J2000);
    const double at_j2000 = eps;
    eps = coseps = sineps = 0.25;  // poisons J2000's entry
    epsiln(J2000 + 0.5);           // ... which is now held aside
    reset_module_state();
    epsiln(J2000);
    EXPECT_EQ(eps, at_j2000);
    EXPECT_EQ(coseps, std::cos(at_j2000));
}

TEST(Precession, J2000IsTheIdentityAndLeavesTheObliquityAlone) {
    epsiln(2440000.5);
    const double before = eps;
    double v[3] = {0.3, -0.4, 12.0};
    for (int direction : {1, -1}) {
        EXPECT_EQ(precess(v, J2000, direction), 0);
        EXPECT_EQ(v[0], 0.3);
        EXPECT_EQ(v[1], -0.4);
        EXPECT_EQ(v[2], 12.0);
        EXPECT_EQ(jdeps, 2440000.5);
        EXPECT_EQ(eps, before);
    }
}

TEST(Precession, EquinoxDirectionToAFarDate) {
    double v[3] = {1.0, 0.0, 0.0};
    precess(v, 2469807.5, -1);
    const double ra_seconds = zatan2(v[0], v[1]) * RTD * 240.0;
    const double dec_arcsec = std::asin(v[2]) * RTS;
    EXPECT_NEAR(ra_seconds, 153.763, 0.0005);
    EXPECT_NEAR(dec_arcsec, 1001.967, 0.0005);
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0, 1e-15);
}

TEST(Precession, RoundTripAndObliquityOfTheTargetFrame) {
    struct Case {
        double v[3];
        double J;
    } cases[] = {
        {{1, 0, 0}, 2469807.5},
        {{0.1, -2.5, 0.7}, 2305447.5},      // 1600
        {{-3e-4, 2e-4, -5e-4}, 2597641.5},  // 2400
        {{0, 0, 0}, 2451000.25},
    };
    for (const Case& c : cases) {
        double v[3] = {c.v[0], c.v[1], c.v[2]};
        precess(v, c.J, -1);
        EXPECT_EQ(jdeps, c.J);
        precess(v, c.J, 1);
        EXPECT_EQ(jdeps, J2000);
        const double len = std::sqrt(c.v[0] * c.v[0] + c.v[1] * c.v[1] + c.v[2] * c.v[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[i], c.v[i], 1e-15 * (1.0 + len)) << c.J;
    }
}

// Rotation angle, arcseconds, of the small rotation a * b^T.
double residual_arcsec(const double a[3][3], const double b[3][3]) {
    double r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[j][0] + a[i][1] * b[j][1] + a[i][2] * b[j][2];
    const double x = 0.5 * (r[1][2] - r[2][1]);
    const double y = 0.5 * (r[2][0] - r[0][2]);
    const double z = 0.5 * (r[0][1] - r[1][0]);
    return std::sqrt(x * x + y * y + z * z) * RTS;
}

TEST(Precession, CloseToIau2006From1600To2400) {
    MaxDiff worst_to_date("precession J2000 to date - eraPmat06, arcsec"),
        worst_to_j2000("precession date to J2000 - eraPmat06, arcsec");
    for (double year = 1600.0; year <= 2400.0; year += 2.5) {
        const double J = jd_of_year(year) + 0.3;
        // eraPmat06 is precession after the frame bias (GCRS to the mean J2000 frame).
        // The program works in the mean J2000 frame, so the bias comes off: the
        // precession alone is rbp * rb^T, with rb the bias matrix of the same model.
        double rbp[3][3], rb[3][3], rp_model[3][3], rbp_model[3][3], rp[3][3];
        eraPmat06(J, 0.0, rbp);
        eraBp06(J, 0.0, rb, rp_model, rbp_model);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) rp[i][j] = rbp[i][0] * rb[j][0] + rbp[i][1] * rb[j][1] + rbp[i][2] * rb[j][2];
        EXPECT_LT(residual_arcsec(rp, rp_model), 1e-9);

        // Columns of the program's matrix: the precessed basis vectors.
        double to_date[3][3], to_j2000[3][3];
        for (int j = 0; j < 3; ++j) {
            double e[3] = {0, 0, 0};
            e[j] = 1.0;
            precess(e, J, -1);
            for (int i = 0; i < 3; ++i) to_date[i][j] = e[i];
            double f[3] = {0, 0, 0};
            f[j] = 1.0;
            precess(f, J, 1);
            for (int i = 0; i < 3; ++i) to_j2000[j][i] = f[i];  // transposed: compare with rp
        }
        const double d1 = residual_arcsec(to_date, rp);
        const double d2 = residual_arcsec(to_j2000, rp);
        worst_to_date.add(d1, year);
        worst_to_j2000.add(d2, year);
    }
    std::printf(
        "precess vs eraPmat06 without bias, 1600-2400: max %.5f arcsec (J2000 to date, at %.1f),"
        " %.5f arcsec (date to J2000)\n",
        worst_to_date.max(), worst_to_date.at(), worst_to_j2000.max());
    EXPECT_LT(worst_to_date, 0.1);
    EXPECT_LT(worst_to_j2000, 0.1);
}

}  // namespace
