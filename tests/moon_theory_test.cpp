// The lunar theory on hand-made tables: longitude window, latitude from the latitude
// series alone, distance, and the rotation to the equator of the date asked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/series_tables.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

TEST(MoonWrap, WindowOf645000Arcseconds) {
    struct Case {
        double x, expect;
    };
    const Case cases[] = {
        {-645001.0, -645001.0},  // up to 650999 by the first test, back by the second
        {-650999.0, -650999.0},
        {-651000.0, 645000.0},
        {-651000.5, 644999.5},
        {-645000.0, -645000.0},
        {645000.0, 645000.0},
        {645000.5, -650999.5},
        {0.0, 0.0},
        {1000000.0, -296000.0},
        {-1000000.0, 296000.0},
        {648000.0, -648000.0},
        {-648000.0, -648000.0},
    };
    for (const Case& c : cases) EXPECT_EQ(orbits::moon_wrap(c.x), c.expect) << c.x;
}

// Longitude and distance: a polynomial term and one term in l (slot 13); the latitude
// table of this descriptor is a placeholder that must never be read into the result.
const signed char kLrArgs[] = {0, 1, 1, 1, 13, 0, -1};
const std::int32_t kLrLon[] = {175667, 66453, 14071, 226395859};
const std::int32_t kLrRad[] = {-5422, -2120, -112000844, -1};
const std::int32_t kLrLat[] = {2000000000};
// Latitude: one term in F (slot 11) of degree 1.
const signed char kLatArgs[] = {1, 1, 11, 1, -1};
const std::int32_t kLatLon[] = {3140, 39, 1221, 184612405};
const std::int32_t kNone[] = {-1};
constexpr double kDist = 0.00257356868953;

// A descriptor over the hand-made tables whose one periodic argument is slot `slot`, to
// its first multiple.
sertab int_plan(const signed char* args, const std::int32_t* l, const std::int32_t* b, const std::int32_t* r, int slot,
                double distance) {
    std::vector<int> harm(static_cast<std::size_t>(slot), 0);
    harm.back() = 1;
    return make_int_plan(args, l, b, r, harm, distance);
}

TEST(Gmoon, HandTablesGivePlaceOfDate) {
    const sertab lr = int_plan(kLrArgs, kLrLon, kLrLat, kLrRad, 13, kDist);
    const sertab lat = int_plan(kLatArgs, kLatLon, kNone, kNone, 11, 0.0);
    for (double J : {2451545.0, 2451545.0 + 73050.0, 2451545.0 - 912500.0, 2451545.0 + 1000000.0}) {
        SCOPED_TRACE(J);
        const double T = (J - 2451545.0) / 3652500.0;
        double rect[3], pol[3];
        orbits::gmoon_with(J, &lr, &lat, rect, pol);
        const double l = orbits::args_slot(13), F = orbits::args_slot(11);
        const double SL = 175667.0 * T + 66453.0 + 14071.0 * std::cos(l) + 226395859.0 * std::sin(l);
        const double SR = -5422.0 * T - 2120.0 - 112000844.0 * std::cos(l) - std::sin(l);
        const double SB = (3140.0 * T + 1221.0) * std::cos(F) + (39.0 * T + 184612405.0) * std::sin(F);
        const double x = orbits::moon_wrap(0.0001 * SL + orbits::lp_equinox());
        EXPECT_NEAR(pol[0], STR * x, 1e-12);
        EXPECT_NEAR(pol[1], STR * 0.0001 * SB, 1e-13);  // from the latitude series only
        const double r = kDist * (1.0 + STR * 0.0001 * SR);
        EXPECT_NEAR(pol[2], r, 1e-17);
        // Ecliptic of date to the equator of date, with an independent obliquity of J.
        const double e = eraObl06(J, 0.0);
        const double cb = std::cos(pol[1]);
        const double ecl[3] = {r * cb * std::cos(pol[0]), r * cb * std::sin(pol[0]), r * std::sin(pol[1])};
        const double equ[3] = {ecl[0], std::cos(e) * ecl[1] - std::sin(e) * ecl[2],
                               std::sin(e) * ecl[1] + std::cos(e) * ecl[2]};
        // The two obliquity models part by 0.25" at 27 centuries from J2000: 3.1e-9 au at the
        // Moon's distance; the J2000 obliquity would be off by 47" per century.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rect[i], equ[i], 4e-9) << i;
        EXPECT_EQ(jdeps, J);  // obliquity variables left for the date
    }
}

TEST(Gmoon, LongitudeWindowAppliedToTheSum) {
    // At J2000 the series sum is the polynomial's constant; pick it so that the longitude
    // falls just inside or just outside +645000" (32-bit units of 0.0001" reach 214748"
    // around the mean longitude).
    const signed char args[] = {0, 0, -1};
    mean_elements(2451545.0);
    const double lp = orbits::lp_equinox();
    struct Case {
        double target;  // arcseconds before the window
        double expect;  // after it
    };
    const Case cases[] = {{645000.5, 645000.5 - 1296000.0}, {644999.5, 644999.5}, {1000000.25, 1000000.25 - 1296000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::int32_t units[] = {static_cast<std::int32_t>(std::lround((c.target - lp) * 10000.0))};
        const std::int32_t zero[] = {0};
        const sertab lr = int_plan(args, units, kNone, zero, 13, kDist);
        const sertab lat = int_plan(args, zero, kNone, kNone, 11, 0.0);
        double rect[3], pol[3];
        orbits::gmoon_with(2451545.0, &lr, &lat, rect, pol);
        const double sum = 0.0001 * units[0] + lp;
        EXPECT_NEAR(sum, c.target, 1e-4);
        EXPECT_NEAR(pol[0] / STR, c.expect + (sum - c.target), 1e-6);
        EXPECT_EQ(pol[1], 0.0);
        EXPECT_EQ(pol[2], kDist);
    }
}

TEST(GmoonReference, NearErfaMoon98) {
    orbits::SeriesShape lr, lat;
    orbits::check_series(moonlr, &lr);
    orbits::check_series(moonlat, &lat);
    ASSERT_GT(lr.periodic_terms, 0);
    ASSERT_GT(lat.periodic_terms, 0);
    // ERFA's short lunar theory is good to some 10" and a few km over 1900-2100; this
    // guards gmoon's frame (ecliptic of date, rotation, precession to J2000) against errors
    // of that size and more, independently of the fitted tables' own fixtures.
    MaxDiff worst("Moon - eraMoon98, arcsec"), worst_km("Moon distance - eraMoon98, km");
    for (double J = 2415020.5; J < 2488070.0; J += 73.31) {
        double rect[3], pol[3], pv[2][3];
        gmoon(J, rect, pol);
        precess(rect, J, 1);
        eraMoon98(J, 0.0, pv);
        const double* m = pv[0];
        const double c[3] = {rect[1] * m[2] - rect[2] * m[1], rect[2] * m[0] - rect[0] * m[2],
                             rect[0] * m[1] - rect[1] * m[0]};
        const double dot = rect[0] * m[0] + rect[1] * m[1] + rect[2] * m[2];
        worst.add(std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]), dot) * RTS, J);
        const double rk = std::sqrt(rect[0] * rect[0] + rect[1] * rect[1] + rect[2] * rect[2]) * au;
        const double mk = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]) * au;
        worst_km.add(rk - mk, J);
    }
    EXPECT_LT(worst, 30.0);
    EXPECT_LT(worst_km, 20.0);
}

}  // namespace
