// The planet and Sun reductions against ERFA's building blocks, from this program's own
// geometric positions: light time by iteration, deflection (eraLd), aberration (eraAb),
// precession (the precession part of eraBp06, without frame bias, since the positions are
// on the J2000 mean equator) and IAU 1980 nutation (eraNut80, eraObl80, eraNumat). Then
// the Sun against ERFA's own Earth (eraEpv00) once the Earth's series is in.
#include <gtest/gtest.h>

#include <erfa.h>

#include <cmath>
#include <string>
#include <vector>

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

// Unit vector of the apparent place of the current object, as its reduction computes it;
// returns its distance (au).
double reduced_direction(double out[3]) {
    const ReducedPlace c = reduced_place();
    eraS2c(c.place[0], c.place[1], out);
    return c.place[2];
}

// Mean J2000 to true equator and equinox of date.
void to_date(double jd, double p[3]) {
    double rb[3][3], rp[3][3], rbp[3][3], rn[3][3], dpsi, deps;
    eraBp06(jd, 0.0, rb, rp, rbp);
    eraNut80(jd, 0.0, &dpsi, &deps);
    eraNumat(eraObl80(jd, 0.0), dpsi, deps, rn);
    double w[3];
    eraRxp(rp, p, w);
    eraRxp(rn, w, p);
}

// The Earth's heliocentric velocity from this program's orbit, central difference.
void earth_velocity(double jd, double v[3]) {
    double a[3], b[3], pol[3];
    kepler(jd + 0.001, &earth, a, pol);
    kepler(jd - 0.001, &earth, b, pol);
    for (int i = 0; i < 3; ++i) v[i] = (a[i] - b[i]) / 0.002;
}

void aberrate(double jd, const double e[3], double p[3]) {
    double v[3], w = 0.0;
    earth_velocity(jd, v);
    for (int i = 0; i < 3; ++i) {
        v[i] /= Clightaud;
        w += v[i] * v[i];
    }
    double out[3];
    eraAb(p, v, norm(e), std::sqrt(1.0 - w), out);
    eraCp(out, p);
}

class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        reset_module_state();
        jvearth = -1.0;
    }
    // Sets the date as the main loop does for a step (TDT = UT).
    static void at(double jd) {
        JD = TDT = UT = jd;
        kepler(TDT, &earth, rearth, eapolar);
    }
};

std::vector<double> dates() {
    std::vector<double> d;
    for (int year = 1900; year <= 2100; year += 10) d.push_back(J2000 + (year - 2000) * 365.25 + 37.3 * (year % 7));
    return d;
}

TEST_F(Chain, PlanetsAgreeWithErfaBuildingBlocks) {
    struct B {
        const char* name;
        orbelem* rec;
    };
    const std::vector<B> bodies = {{"mercury", &mercury}, {"venus", &venus},   {"mars", &mars},
                                   {"jupiter", &jupiter}, {"saturn", &saturn}, {"uranus", &uranus},
                                   {"neptune", &neptune}, {"pluto", &pluto},   {"test", &test}};
    MaxDiff worst("planet place - ERFA chain, arcsec");
    std::string worst_at;
    for (double jd : dates()) {
        for (const B& b : bodies) {
            at(jd);
            objnum = 4;
            elobject = b.rec;
            double ours[3];
            const double distance = reduced_direction(ours);

            // Reference: light time by iteration on the geometric distance.
            double e[3], q[3], pol[3], p[3];
            eraCp(rearth, e);
            double t = 0.0;
            for (int k = 0; k < 6; ++k) {
                kepler(jd - t, b.rec, q, pol);
                for (int i = 0; i < 3; ++i) p[i] = q[i] - e[i];
                t = norm(p) / Clightaud;
            }
            double pn[3], qn[3], en[3], pd[3];
            double pdist;
            eraPn(p, &pdist, pn);
            double qdist, edist;
            eraPn(q, &qdist, qn);
            eraPn(e, &edist, en);
            eraLd(1.0, pn, qn, en, edist, 1e-9, pd);
            aberrate(jd, e, pd);
            to_date(jd, pd);

            const double d = separation(ours, pd);
            if (d > worst) worst_at = std::string(b.name) + " at " + std::to_string(jd);
            worst.add(d, jd);
            EXPECT_LT(d, 0.05) << b.name << " " << jd;
            // The distance handed on is the light-time corrected one.
            double retarded[3];
            for (int i = 0; i < 3; ++i) retarded[i] = q[i] - e[i];
            EXPECT_NEAR(distance, norm(retarded), 1e-9) << b.name;
        }
    }
    std::printf("planet chain: largest difference %.5f arcsec (%s)\n", worst.max(), worst_at.c_str());
}

TEST_F(Chain, SunAgreesWithErfaBuildingBlocks) {
    MaxDiff worst("Sun place - ERFA chain, arcsec");
    for (double jd : dates()) {
        at(jd);
        objnum = 0;
        elobject = nullptr;
        double ours[3];
        reduced_direction(ours);
        // Geometric Sun from the Earth at TDT, aberrated with the Earth's velocity.
        double p[3], pn[3], r;
        for (int i = 0; i < 3; ++i) p[i] = -rearth[i];
        eraPn(p, &r, pn);
        aberrate(jd, rearth, pn);
        to_date(jd, pn);
        const double d = separation(ours, pn);
        worst.add(d, jd);
        EXPECT_LT(d, 0.05) << jd;
    }
    std::printf("Sun chain: largest difference %.5f arcsec\n", worst.max());
}

TEST_F(Chain, SunAgreesWithErfaEarth) {
    ASSERT_TRUE(fitted(ear404));
    ASSERT_TRUE(fitted(moonlr));
    MaxDiff worst("Sun place - eraEpv00 Earth, arcsec");
    for (double jd : dates()) {
        at(jd);
        objnum = 0;
        double ours[3];
        reduced_direction(ours);
        double pvh[2][3], pvb[2][3];
        eraEpv00(jd, 0.0, pvh, pvb);
        // Light leaves the Sun t earlier; ERFA's heliocentric Earth, aberrated with
        // ERFA's velocity, carried to the equinox of date with frame bias.
        double pn[3], r, v[3], w = 0.0;
        for (int i = 0; i < 3; ++i) pn[i] = -pvh[0][i];
        eraPn(pn, &r, pn);
        for (int i = 0; i < 3; ++i) {
            v[i] = pvh[1][i] / Clightaud;
            w += v[i] * v[i];
        }
        double ab[3];
        eraAb(pn, v, r, std::sqrt(1.0 - w), ab);
        double rb[3][3], rp[3][3], rbp[3][3], rn[3][3], dpsi, deps, x[3], y[3];
        eraBp06(jd, 0.0, rb, rp, rbp);
        eraNut80(jd, 0.0, &dpsi, &deps);
        eraNumat(eraObl80(jd, 0.0), dpsi, deps, rn);
        eraRxp(rbp, ab, x);
        eraRxp(rn, x, y);
        const double d = separation(ours, y);
        worst.add(d, jd);
        EXPECT_LT(d, 0.2) << jd;
    }
    std::printf("Sun against eraEpv00: largest difference %.4f arcsec\n", worst.max());
}

}  // namespace
