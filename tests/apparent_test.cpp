// Earth velocity, light deflection, annual aberration, light time and the star
// reduction; star places against ERFA with ERFA's own Earth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <erfa.h>
#include "apparent/apparent.h"
#include "apparent/lighttime.h"
#include "common/constants.h"
#include "common/state.h"
#include "console/console.h"
#include "observe/observe.h"
#include "orbits/orbits.h"
#include "support/directions.h"
#include "support/reduced_places.h"
#include "support/series_tables.h"
#include "support/test_support.h"

namespace {

class Apparent : public ::testing::Test {
protected:
    void SetUp() override { reset_module_state(); }
    void TearDown() override { jvearth = -1.0; }
    // Fixes the Earth's velocity for the date so no orbit is evaluated for it.
    static void set_velocity(double J, const double v[3]) {
        jvearth = J;
        for (int i = 0; i < 3; ++i) vearth[i] = v[i];
    }
};

TEST_F(Apparent, AnnualAberration) {
    TDT = 2451545.0;
    const double zero[3] = {0, 0, 0};
    set_velocity(TDT, zero);
    double p[3] = {0.6, 0.0, 0.8};
    annuab(p);
    EXPECT_EQ(p[0], 0.6);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 0.8);

    // 1e-4 of the speed of light along +y turns (1, 0, 0) by 20.626" towards +y.
    const double v[3] = {0.0, 1e-4 * Clightaud, 0.0};
    set_velocity(TDT, v);
    double q[3] = {1.0, 0.0, 0.0};
    annuab(q);
    EXPECT_NEAR(std::atan2(q[1], q[0]) * RTS, 20.626, 0.0005);
    EXPECT_EQ(q[2], 0.0);
    EXPECT_NEAR(norm(q), 1.0, 1e-15);

    // For an oblique direction and velocity the result keeps unit length and matches
    // ERFA's relativistic aberration.
    const double v2[3] = {-0.0172 * 0.3, 0.0172 * 0.8, 0.0172 * 0.35};
    set_velocity(TDT, v2);
    double r[3] = {0.48, -0.6, 0.64};
    const double r0[3] = {r[0], r[1], r[2]};
    annuab(r);
    EXPECT_NEAR(norm(r), 1.0, 1e-15);
    double V[3], w = 0;
    for (int i = 0; i < 3; ++i) {
        V[i] = v2[i] / Clightaud;
        w += V[i] * V[i];
    }
    double pn[3] = {r0[0], r0[1], r0[2]}, ppr[3];
    // Sun distance 1 au; bm1 = sqrt(1 - v^2)
    eraAb(pn, V, 1.0e9, std::sqrt(1.0 - w), ppr);
    EXPECT_LT(separation(r, ppr), 1e-6);
    EXPECT_GT(separation(r, r0), 15.0);
}

TEST_F(Apparent, LightDeflectionNinetyDegreesFromTheSun) {
    // Star along +y, Earth at (1, 0, 0): the star is pushed away from the Sun by
    // 1.974e-8 radian along the Sun-to-Earth direction.
    double p[3] = {0.0, 1.0, 0.0};
    const double e[3] = {1.0, 0.0, 0.0};
    angles(p, p, e);
    relativity(p, p, e);
    EXPECT_NEAR(p[0], 1.974e-8, 1e-20);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_EQ(p[2], 0.0);
    EXPECT_NEAR(p[0] * RTS, 0.0041, 0.00005);
}

TEST_F(Apparent, LightDeflectionAgreesWithErfaForPlanets) {
    // A body at heliocentric q, the Earth at e: the same deflection as ERFA's eraLd for
    // the Sun, to the 1e-4 that separates the two Schwarzschild-radius constants.
    struct Case {
        double q[3], e[3];
    };
    const std::vector<Case> cases = {
        {{5.2, 0.3, 0.1}, {0.2, 0.98, 0.0}},
        {{-0.5, 0.5, 0.05}, {1.0, 0.0, 0.0}},
        {{30.0, -2.0, 1.0}, {-0.9, -0.4, 0.0}},
    };
    for (const Case& c : cases) {
        double p[3];
        for (int i = 0; i < 3; ++i) p[i] = c.q[i] - c.e[i];
        angles(p, c.q, c.e);
        for (int i = 0; i < 3; ++i) p[i] /= EO;
        double pe[3] = {p[0], p[1], p[2]}, qn[3], en[3], out[3];
        for (int i = 0; i < 3; ++i) {
            qn[i] = c.q[i] / SO;
            en[i] = c.e[i] / SE;
        }
        relativity(p, c.q, c.e);
        eraLd(1.0, pe, qn, en, SE, 0.0, out);
        const double effect = separation(pe, out);
        EXPECT_GT(effect, 1e-3);
        EXPECT_LT(separation(p, out), 1e-4 * effect) << effect;
    }
}

TEST_F(Apparent, LightTimeOfABodyOneAuAway) {
    // Earth 1 au and body sqrt(2) au from the Sun, 1 au apart.
    const double e[3] = {1.0, 0.0, 0.0}, q[3] = {1.0, 1.0, 0.0};
    const double t = light_time(q, e);
    EXPECT_NEAR(t * 1440.0, 8.3167, 0.00005);
    // The relativistic delay lengthens it, by well under a millionth of a minute here.
    EXPECT_GT(t, 1.0 / 173.1446327);
    EXPECT_LT((t - 1.0 / 173.1446327) * 1440.0, 1e-6);
}

TEST_F(Apparent, EarthVelocityIsCachedOnItsDate) {
    TDT = 2451600.5;
    const double v[3] = {0.01, -0.002, 0.003};
    set_velocity(TDT, v);
    const double saved_rearth[3] = {rearth[0], rearth[1], rearth[2]};
    rearth[0] += 5.0;  // a recomputation would show this
    velearth(TDT);
    EXPECT_EQ(vearth[0], 0.01);
    EXPECT_EQ(vearth[1], -0.002);
    velearth(TDT + 1.0);
    EXPECT_EQ(jvearth, TDT + 1.0);
    EXPECT_NE(vearth[0], 0.01);
    for (int i = 0; i < 3; ++i) rearth[i] = saved_rearth[i];
}

TEST_F(Apparent, StarAtItsEpochAndRepeatedReduction) {
    TDT = UT = J2000;
    rearth[0] = -0.1771;
    rearth[1] = 0.8873;
    rearth[2] = 0.3847;
    const double v[3] = {-0.0172, -0.0029, -0.0013};
    set_velocity(TDT, v);
    catstar s{"Vega", J2000, 279.2347 * DTR, 38.7837 * DTR, 0.0, 0.0, 0.0, 0.0, 0.03};
    const catstar before = s;
    dradt = ddecdt = 1.0;
    const ReducedPlace first = reduced_star(&s);
    EXPECT_EQ(first.place[2], 1.0e38);
    EXPECT_EQ(dradt, 0.0);
    EXPECT_EQ(ddecdt, 0.0);
    // Only deflection, aberration and nutation: within about 40" of the catalogue place.
    double a[3], b[3];
    unit_vector(s.ra_rad, s.dec_rad, a);
    unit_vector(first.place[0], first.place[1], b);
    EXPECT_GT(separation(a, b), 1.0);
    EXPECT_LT(separation(a, b), 45.0);
    const ReducedPlace again = reduced_star(&s);
    EXPECT_EQ(again.place[0], first.place[0]);
    EXPECT_EQ(again.place[1], first.place[1]);
    EXPECT_EQ(s.ra_rad, before.ra_rad);
    EXPECT_EQ(s.dec_rad, before.dec_rad);
    EXPECT_EQ(s.epoch_jd, before.epoch_jd);
}

TEST_F(Apparent, StarSpaceMotion) {
    // Proper motion of 1" per year in declination over a century moves the star by 100".
    TDT = UT = J2000 + 36525.0;
    rearth[0] = 1.0;
    rearth[1] = rearth[2] = 0.0;
    const double zero[3] = {0, 0, 0};
    set_velocity(TDT, zero);
    catstar still{"a", J2000, 1.0, 0.2, 0.0, 0.0, 0.0, 0.0, 0.0};
    catstar moving = still;
    moving.pm_dec = 100.0 * STR;
    const double d0 = reduced_star(&still).place[1];
    EXPECT_NEAR((reduced_star(&moving).place[1] - d0) * RTS, 100.0, 0.05);
}

// The place of one object at a date, with the Earth as the main loop makes it.
ReducedPlace reduce_at(double jd, int obj, orbelem* rec) {
    JD = TDT = UT = jd;
    kepler(TDT, &earth, rearth, eapolar);
    objnum = obj;
    elobject = rec;
    return reduced_place();
}

TEST_F(Apparent, RatesAreRadiansPerDayOfTheApparentPlace) {
    struct Case {
        int obj;
        orbelem* rec;
        double tol;  // relative
    };
    const std::vector<Case> cases = {
        {10, &test, 0.02},
        {4, &mars, 0.02},
        {0, nullptr, 0.01},
        {3, nullptr, 0.02},
    };
    for (const Case& c : cases) {
        for (double jd : {2415100.3, 2451545.0, 2488000.7}) {
            const ReducedPlace a = reduce_at(jd - 0.05, c.obj, c.rec);
            const ReducedPlace b = reduce_at(jd + 0.05, c.obj, c.rec);
            reduce_at(jd, c.obj, c.rec);
            const double ra_rate = std::remainder(b.place[0] - a.place[0], 2 * PI) / 0.1;
            const double dec_rate = (b.place[1] - a.place[1]) / 0.1;
            const double scale = std::hypot(ra_rate, dec_rate);
            SCOPED_TRACE("object " + std::to_string(c.obj) + " at " + std::to_string(jd));
            ASSERT_GT(scale, 1e-4);
            EXPECT_NEAR(dradt, ra_rate, c.tol * scale);
            EXPECT_NEAR(ddecdt, dec_rate, c.tol * scale);
        }
    }
}

TEST_F(Apparent, MoonRateAcrossZeroHoursStaysSmallAndPositive) {
    // Find an instant when the Moon's right ascension passes 0h, then reduce just after it,
    // so that the two evaluations 0.001 day apart straddle the wrap.
    auto ra_at = [&](double jd) { return reduce_at(jd, 3, nullptr).place[0]; };
    double lo = 0, hi = 0;
    for (double jd = 2451545.0; jd < 2451545.0 + 30.0; jd += 0.25) {
        if (ra_at(jd) > 5.5 && ra_at(jd + 0.25) < 0.8) {
            lo = jd;
            hi = jd + 0.25;
            break;
        }
    }
    ASSERT_GT(hi, 0.0) << "no crossing of 0h in a month";
    while (hi - lo > 1e-5) {
        const double mid = 0.5 * (lo + hi);
        (ra_at(mid) > PI ? lo : hi) = mid;
    }
    reduce_at(hi + 0.0004, 3, nullptr);
    EXPECT_GT(dradt, 0.1);
    EXPECT_LT(dradt, 0.5);
}

TEST_F(Apparent, SunDistanceIsTheLightTimeCorrectedOne) {
    for (double jd : {2415100.3, 2451545.0, 2451700.0, 2488000.7}) {
        const ReducedPlace c = reduce_at(jd, 0, nullptr);
        double e[3], pol[3];
        const double t = c.place[2] / 173.1446327;
        kepler(jd - t, &earth, e, pol);
        EXPECT_NEAR(c.place[2], norm(e), 1e-12);
        EXPECT_GT(std::fabs(c.place[2] - eapolar[2]), 1e-10);  // not the distance at TDT
    }
}

// Star places against ERFA: ICRS catalogue place to CIRS with eraAtci13, back to the
// equinox-based place of date with the equation of the origins. First with ERFA's Earth
// (heliocentric position and velocity from eraEpv00), which checks the reduction alone;
// then, once the Earth's series is in, with this program's own Earth, as a run computes.
void check_stars_against_erfa(bool own_earth) {
    struct Star {
        double ra_deg, dec_deg;
    };
    const std::vector<Star> stars = {
        {0.0, 0.0},    {101.287, -16.716}, {279.235, 38.784}, {37.955, 89.264}, {317.0, -88.96},
        {180.0, 90.0}, {45.0, -90.0},      {266.4, -29.0},    {83.8, -5.4},     {210.0, 60.0},
    };
    MaxDiff worst(std::string("star place - eraAtci13 (") + (own_earth ? "own" : "ERFA's") + " Earth), arcsec");
    for (int year = 1900; year <= 2100; year += 20) {
        for (double frac : {0.13, 0.61}) {
            const double jd = J2000 + (year - 2000 + frac) * 365.25;
            TDT = UT = jd;
            jvearth = -1.0;
            if (own_earth) {
                kepler(TDT, &earth, rearth, eapolar);
            } else {
                double pvh[2][3], pvb[2][3];
                eraEpv00(jd, 0.0, pvh, pvb);
                for (int i = 0; i < 3; ++i) rearth[i] = pvh[0][i];
                jvearth = TDT;
                for (int i = 0; i < 3; ++i) vearth[i] = pvh[1][i];
            }
            for (const Star& st : stars) {
                catstar s{"x", J2000, st.ra_deg * DTR, st.dec_deg * DTR, 0, 0, 0, 0, 0};
                const ReducedPlace handed = reduced_star(&s);
                double ri, di, eo;
                eraAtci13(s.ra_rad, s.dec_rad, 0, 0, 0, 0, jd, 0.0, &ri, &di, &eo);
                double a[3], b[3];
                unit_vector(eraAnp(ri - eo), di, a);
                unit_vector(handed.place[0], handed.place[1], b);
                const double d = separation(a, b);
                worst.add(d, jd);
                EXPECT_LT(d, 0.15) << "year " << year << " star " << st.ra_deg << " " << st.dec_deg;
            }
        }
    }
    std::printf("largest star difference against ERFA (%s Earth): %.4f arcsec\n", own_earth ? "own" : "ERFA's",
                worst.max());
}

TEST_F(Apparent, StarPlacesAgreeWithErfa) { check_stars_against_erfa(false); }

TEST_F(Apparent, StarPlacesWithOwnEarthAgreeWithErfa) {
    ASSERT_TRUE(fitted(ear404));
    ASSERT_TRUE(fitted(moonlr));
    check_stars_against_erfa(true);
}

}  // namespace
