// Orbit records through kepler: the two-body paths against an orbit integrated
// numerically from perihelion, the solvers' edge cases and their behaviour on elements
// that admit no orbit, and the series path with the Earth's barycentre correction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/directions.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

constexpr double kGauss = 0.01720209895;  // radians per day

orbelem elements(double epoch, double incl, double node, double peri, double axis, double dmotion, double ecc,
                 double anomaly, double equinox) {
    orbelem e{};
    e.name = "Elements";
    e.epoch = epoch;
    e.incl = incl;
    e.node = node;
    e.peri = peri;
    e.axis = axis;
    e.dmotion = dmotion;
    e.ecc = ecc;
    e.anomaly = anomaly;
    e.equinox = equinox;
    e.series = nullptr;
    return e;
}

// Position in the orbital plane (x towards perihelion) after t days, integrated with the
// classical fourth-order Runge-Kutta rule from perihelion, where the speed follows from
// the vis-viva law: v^2 = k^2 (1 + e) / q.
void integrate_plane(double q, double ecc, double t, double* X, double* Y) {
    const double mu = kGauss * kGauss;
    double s[4] = {q, 0.0, 0.0, std::sqrt(mu * (1.0 + ecc) / q)};
    const int n = 40000;
    const double h = t / n;
    auto deriv = [mu](const double* y, double* d) {
        const double r = std::sqrt(y[0] * y[0] + y[1] * y[1]);
        const double f = -mu / (r * r * r);
        d[0] = y[2];
        d[1] = y[3];
        d[2] = f * y[0];
        d[3] = f * y[1];
    };
    for (int i = 0; i < n; ++i) {
        double k1[4], k2[4], k3[4], k4[4], y[4];
        deriv(s, k1);
        for (int j = 0; j < 4; ++j) y[j] = s[j] + 0.5 * h * k1[j];
        deriv(y, k2);
        for (int j = 0; j < 4; ++j) y[j] = s[j] + 0.5 * h * k2[j];
        deriv(y, k3);
        for (int j = 0; j < 4; ++j) y[j] = s[j] + h * k3[j];
        deriv(y, k4);
        for (int j = 0; j < 4; ++j) s[j] += h / 6.0 * (k1[j] + 2.0 * k2[j] + 2.0 * k3[j] + k4[j]);
    }
    *X = s[0];
    *Y = s[1];
}

// Orbital plane to ecliptic coordinates through the unit vectors P (to perihelion) and Q.
void plane_to_ecliptic(double X, double Y, double incl, double node, double peri, double out[3]) {
    const double ci = std::cos(incl * DTR), si = std::sin(incl * DTR);
    const double cn = std::cos(node * DTR), sn = std::sin(node * DTR);
    const double cw = std::cos(peri * DTR), sw = std::sin(peri * DTR);
    const double P[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
    const double Q[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
    for (int i = 0; i < 3; ++i) out[i] = X * P[i] + Y * Q[i];
}

void ecliptic_to_equator(const double in[3], double eps, double out[3]) {
    out[0] = in[0];
    out[1] = std::cos(eps) * in[1] - std::sin(eps) * in[2];
    out[2] = std::sin(eps) * in[1] + std::cos(eps) * in[2];
}

TEST(KeplerElements, ConicsMatchAnIntegratedOrbit) {
    struct Case {
        const char* what;
        double ecc, axis, t;  // axis: semi-major axis below e = 1, perihelion distance from 1 on
    };
    const Case cases[] = {
        {"ellipse", 0.3, 1.7, 0.0},
        {"ellipse", 0.3, 1.7, 123.4},
        {"ellipse", 0.3, 1.7, -250.0},
        {"ellipse", 0.3, 1.7, 900.0},
        {"near circle", 1e-9, 1.0, 100.0},
        {"eccentric", 0.95, 3.0, -40.0},
        {"parabola", 1.0, 0.9, 60.0},
        {"parabola", 1.0, 0.9, -200.0},
        {"hyperbola", 1.5, 1.2, 300.0},
        {"hyperbola", 1.5, 1.2, -150.0},
        {"hyperbola", 1.0001, 0.4, 75.0},
        // Within a few millionths of a parabola, as comet files give them: Kepler's
        // equation and its hyperbolic form lose their digits there.
        {"near-parabolic ellipse", 0.999999, 0.5 / 1e-6, 7.3},
        {"near-parabolic ellipse", 0.999999, 0.5 / 1e-6, -150.0},
        {"near-parabolic ellipse", 0.99999, 0.5 / 1e-5, 30.0},
        {"near-parabolic hyperbola", 1.000001, 0.5, 7.3},
        {"near-parabolic hyperbola", 1.000001, 0.5, 300.0},
        {"near-parabolic hyperbola", 1.00001, 0.5, -30.0},
    };
    const double incl = 23.7, node = 211.3, peri = 75.25;
    const double epoch = 2456000.5;
    const double eps2000 = eraObl06(J2000, 0.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.what << " e=" << c.ecc << " t=" << c.t);
        const double q = c.ecc < 1.0 ? c.axis * (1.0 - c.ecc) : c.axis;
        // Perihelion at the epoch: anomaly 0, mean motion from the axis.
        orbelem e = elements(epoch, incl, node, peri, c.axis, 0.0, c.ecc, 0.0, J2000);
        double rect[3], polar[3];
        kepler(epoch + c.t, &e, rect, polar);
        double X, Y, ecl[3], equ[3];
        integrate_plane(q, c.ecc, c.t, &X, &Y);
        plane_to_ecliptic(X, Y, incl, node, peri, ecl);
        ecliptic_to_equator(ecl, eps2000, equ);
        // The parabola's constant 3k/sqrt(2) = 0.0364911624 carries ten digits: relative 1.5e-9.
        const double tol = 2e-9 * norm(ecl);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rect[i], equ[i], tol) << i;
        // The polar triple is the same point on the J2000 ecliptic.
        EXPECT_NEAR(polar[2], norm(ecl), tol);
        EXPECT_NEAR(std::sin(polar[1]), ecl[2] / norm(ecl), 1e-8);
        EXPECT_NEAR(std::remainder(polar[0] - std::atan2(ecl[1], ecl[0]), 2 * PI), 0.0, 1e-8);
        EXPECT_GE(polar[0], 0.0);
        EXPECT_LT(polar[0], 2 * PI);
    }
}

TEST(KeplerElements, OtherEquinoxIsPrecessedToJ2000) {
    // Elements on the ecliptic and equinox of B1950, compared with the IAU 2006 precession
    // matrix of ERFA (its 0.02" frame bias is far inside the tolerance; the precession
    // over 50 years is 2500").
    const double b1950 = 2433282.4235;
    const double epoch = 2440000.5;
    orbelem e = elements(epoch, 10.0, 80.0, 30.0, 2.5, 0.0, 0.2, 40.0, b1950);
    double rect[3], polar[3];
    const double t = 77.0;
    kepler(epoch + t, &e, rect, polar);
    // Same orbit computed here: the mean anomaly 40 degrees + n t, Kepler's equation by bisection.
    const double a = 2.5, ecc = 0.2;
    const double M = (40.0 + 0.9856076686 / (a * std::sqrt(a)) * t) * DTR;
    double lo = M - 1, hi = M + 1;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (mid - ecc * std::sin(mid) - M < 0 ? lo : hi) = mid;
    }
    const double E = 0.5 * (lo + hi);
    double ecl[3], equ[3];
    plane_to_ecliptic(a * (std::cos(E) - ecc), a * std::sqrt(1 - ecc * ecc) * std::sin(E), 10.0, 80.0, 30.0, ecl);
    ecliptic_to_equator(ecl, eraObl06(b1950, 0.0), equ);
    double rbp[3][3], j2000[3];
    eraPmat06(b1950, 0.0, rbp);
    eraTrxp(rbp, equ, j2000);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rect[i], j2000[i], 5e-7) << i;
    // Without precession the vector would be off by about 0.03 au.
    EXPECT_GT(std::hypot(rect[0] - equ[0], rect[1] - equ[1]), 1e-2);
}

TEST(KeplerElements, SolverEdgeCases) {
    struct Case {
        const char* what;
        double ecc, axis, anomaly, r;
    };
    // At the epoch: perihelion for the parabola and hyperbola (epoch is the perihelion
    // date), and for the ellipse with mean anomaly 0.
    const Case cases[] = {
        {"parabola", 1.0, 0.75, 0.0, 0.75},
        {"hyperbola", 3.2, 0.75, 0.0, 0.75},
        {"ellipse", 0.4, 2.0, 0.0, 2.0 * (1.0 - 0.4)},
        {"ellipse e 0.9999999", 0.9999999, 0.75, 0.0, 0.75 * (1.0 - 0.9999999)},
        {"ellipse at aphelion", 0.4, 2.0, 180.0, 2.0 * (1.0 + 0.4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orbelem e = elements(2450000.5, 0.0, 0.0, 0.0, c.axis, 0.0, c.ecc, c.anomaly, J2000);
        double rect[3], polar[3];
        kepler(2450000.5, &e, rect, polar);
        EXPECT_NEAR(polar[2], c.r, 1e-15 * c.r + 1e-15);
        // With all angles 0 the perihelion lies towards the equinox.
        const double dir = c.anomaly == 0.0 ? 1.0 : -1.0;
        EXPECT_NEAR(rect[0], dir * c.r, 1e-14);
        EXPECT_NEAR(rect[1], 0.0, 1e-14);
        EXPECT_NEAR(rect[2], 0.0, 1e-14);
    }
}

TEST(KeplerElements, MeanMotionDerivedFromAxis) {
    for (double a : {1.0, 4.0, 0.387098}) {
        SCOPED_TRACE(a);
        orbelem derived = elements(2450000.5, 5.0, 20.0, 30.0, a, 0.0, 0.2, 10.0, J2000);
        orbelem given = derived;
        given.dmotion = 0.9856076686 / (a * std::sqrt(a));
        double r1[3], p1[3], r2[3], p2[3];
        for (double t : {0.0, 37.0, 400.0}) {
            kepler(2450000.5 + t, &derived, r1, p1);
            kepler(2450000.5 + t, &given, r2, p2);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(r1[i], r2[i], 1e-13 * a);
        }
        EXPECT_EQ(derived.dmotion, 0.0);  // the record is not changed
    }
}

// Kepler's equation solved here by bisection, for comparison with kepler's radius.
double radius_by_bisection(double a, double ecc, double M) {
    double lo = M - 1.0, hi = M + 1.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (mid - ecc * std::sin(mid) - M < 0 ? lo : hi) = mid;
    }
    return a * (1.0 - ecc * std::cos(0.5 * (lo + hi)));
}

TEST(KeplerElements, HighEccentricityEllipsesConverge) {
    // Newton's rule started at E = M alone cycles for some mean anomalies at these
    // eccentricities; the radius must still be that of Kepler's equation.
    for (double ecc : {0.97, 0.99, 0.999, 0.9999999}) {
        SCOPED_TRACE(ecc);
        int bad = 0;
        for (int k = 0; k < 720; ++k) {
            const double Mdeg = 0.5 * k + 0.013;
            orbelem e = elements(2450000.5, 0.0, 0.0, 0.0, 2.0, 1.0, ecc, Mdeg, J2000);
            double rect[3], polar[3];
            kepler(2450000.5, &e, rect, polar);
            const double expect = radius_by_bisection(2.0, ecc, Mdeg * DTR);
            // r = a (1 - e^2) / (1 + e cos v) loses digits in 1 - e^2 (5e-10 relative at
            // e = 0.9999999); a solver that fails to converge is off by far more.
            if (!(std::fabs(polar[2] - expect) <= 1e-8 * 2.0)) ++bad;
        }
        EXPECT_EQ(bad, 0);
    }
}

TEST(KeplerElements, NoOrbitGivesNonFinitePosition) {
    struct Case {
        const char* what;
        double ecc, axis, dmotion, J;
    };
    const Case cases[] = {
        {"axis 0, ellipse", 0.2, 0.0, 0.5, 2450100.5},    {"axis 0, mean motion derived", 0.2, 0.0, 0.0, 2450100.5},
        {"axis < 0, ellipse", 0.2, -1.0, 0.5, 2450100.5}, {"axis 0, parabola", 1.0, 0.0, 0.0, 2450100.5},
        {"axis 0, hyperbola", 1.3, 0.0, 0.0, 2450100.5},  {"axis < 0, hyperbola", 1.3, -2.0, 0.0, 2450100.5},
        {"NaN eccentricity", NAN, 1.0, 0.0, 2450100.5},   {"infinite axis", 0.2, INFINITY, 0.0, 2450100.5},
        {"infinite date", 0.2, 1.0, 0.0, INFINITY},       {"NaN date", 1.0, 1.0, 0.0, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orbelem e = elements(2450000.5, 10.0, 20.0, 30.0, c.axis, c.dmotion, c.ecc, 5.0, J2000);
        double rect[3] = {0, 0, 0}, polar[3] = {0, 0, 0};
        EXPECT_EQ(kepler(c.J, &e, rect, polar), 0);
        EXPECT_FALSE(std::isfinite(rect[0]) && std::isfinite(rect[1]) && std::isfinite(rect[2]));
        EXPECT_FALSE(std::isfinite(polar[2]));
    }
}

TEST(KeplerElements, FarFromPerihelionStaysFiniteAndStops) {
    // Mean anomalies whose rounding exceeds the tolerance: the solvers stop and keep their
    // last iterate.
    struct Case {
        double ecc, axis, t;
    };
    const Case cases[] = {{1.5, 1.0, 1e13},  {1.5, 1.0, -1e13}, {1.0000001, 0.01, 1e12},
                          {1.0, 1e-6, 1e15}, {0.5, 1.0, 1e18},  {0.9999999, 1.0, -1e17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "e=" << c.ecc << " t=" << c.t);
        orbelem e = elements(2450000.5, 10.0, 20.0, 30.0, c.axis, 0.0, c.ecc, 0.0, J2000);
        double rect[3], polar[3];
        kepler(2450000.5 + c.t, &e, rect, polar);
        EXPECT_TRUE(std::isfinite(rect[0]) && std::isfinite(rect[1]) && std::isfinite(rect[2]));
        EXPECT_GT(polar[2], 0.0);
    }
    // A hyperbola far out is still accurate: the energy integral holds at r.
    orbelem e = elements(2450000.5, 0.0, 0.0, 0.0, 1.0, 0.0, 1.5, 0.0, J2000);
    double rect[3], polar[3];
    const double t = 1e7;
    kepler(2450000.5 + t, &e, rect, polar);
    const double a = 1.0 / 0.5;
    const double M = t * kGauss / (a * std::sqrt(a));
    const double H = std::acosh((polar[2] / a + 1.0) / 1.5);
    EXPECT_NEAR((1.5 * std::sinh(H) - H) / M, 1.0, 1e-12);
}

TEST(Modtp, ReducesToOneTurn) {
    struct Case {
        double x, expect;
    };
    const Case cases[] = {
        {2 * PI, 0.0}, {-0.1, 2 * PI - 0.1}, {7 * PI, PI}, {0.0, 0.0}, {-2 * PI, 0.0}, {1.0, 1.0}, {-1e-300, 0.0},
    };
    for (const Case& c : cases) EXPECT_NEAR(modtp(c.x), c.expect, 1e-14) << c.x;
    // Large arguments end inside one turn (and do not step through the turns one by one).
    for (double x : {1e300, -1e300, 1e20, -3.7e17, 1.7976931348623157e308}) {
        const double y = modtp(x);
        EXPECT_GE(y, 0.0) << x;
        EXPECT_LT(y, 2 * PI) << x;
    }
    EXPECT_TRUE(std::isnan(modtp(INFINITY)));
    EXPECT_TRUE(std::isnan(modtp(NAN)));
}

TEST(KeplerObliquity, J2000ObliquityLeftAfterEveryCall) {
    const double eps2000 = eraObl06(J2000, 0.0);
    orbelem b1950 = elements(2440000.5, 10.0, 80.0, 30.0, 2.5, 0.0, 0.2, 40.0, 2433282.4235);
    orbelem* records[] = {&earth, &mars, &test, &b1950, &pluto};
    for (orbelem* rec : records) {
        SCOPED_TRACE(rec->name);
        epsiln(2469807.5);  // some other date first
        double rect[3], polar[3];
        kepler(2460000.5, rec, rect, polar);
        EXPECT_EQ(jdeps, J2000);
        EXPECT_NEAR(eps, eps2000, 1e-9);
        EXPECT_DOUBLE_EQ(coseps, std::cos(eps));
        EXPECT_DOUBLE_EQ(sineps, std::sin(eps));
    }
}

TEST(Records, BuiltInRecordsCarryTheirSeries) {
    struct Pair {
        const orbelem* record;
        const sertab* series;
    };
    const Pair pairs[] = {{&mercury, &mer404}, {&venus, &ven404},  {&earth, &ear404},  {&mars, &mar404},
                          {&jupiter, &jup404}, {&saturn, &sat404}, {&uranus, &ura404}, {&neptune, &nep404},
                          {&pluto, &plu404},   {&test, nullptr}};
    for (const Pair& p : pairs) {
        EXPECT_EQ(p.record->series, p.series) << p.record->name;
        EXPECT_EQ(p.record->name.size(), 15u) << p.record->name;
    }
    // The test orbit is Mars from its elements (the series path resets mars.equinox, so it
    // is not compared).
    const double tm[] = {test.epoch, test.incl, test.node, test.peri, test.axis, test.dmotion, test.ecc, test.anomaly};
    const double mm[] = {mars.epoch, mars.incl, mars.node, mars.peri, mars.axis, mars.dmotion, mars.ecc, mars.anomaly};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tm[i], mm[i]) << i;
}

TEST(KeplerSeries, SeriesPathRecordsLongitudeRadiusAndEquinox) {
    orbelem m = mars;  // a copy: the series path is taken by any record with a series
    m.equinox = 2446800.5;
    double rect[3], polar[3], sp[3];
    const double J = 2455000.5;
    kepler(J, &m, rect, polar);
    gplan(J, m.series, sp);
    EXPECT_EQ(m.equinox, J2000);
    EXPECT_EQ(m.hlon, sp[0]);
    EXPECT_EQ(m.hrad, sp[2]);
    EXPECT_EQ(polar[2], sp[2]);
    EXPECT_NEAR(norm(rect), sp[2], 1e-14 * sp[2]);
}

TEST(KeplerSeries, EarthIsTheBarycentreMovedByTheMoon) {
    for (double J : {2451545.0, 2460123.25, 2305447.5}) {
        SCOPED_TRACE(J);
        double bary[3], bpolar[3], rect[3], polar[3], moon[3], mpol[3];
        orbits::kepler_emb(J, bary, bpolar);
        kepler(J, &earth, rect, polar);
        gmoon(J, moon, mpol);
        precess(moon, J, 1);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rect[i], bary[i] - moon[i] / (1.0 + emrat), 1e-15) << i;
        // polar[2] is the corrected length, not the series radius kept in hrad.
        EXPECT_DOUBLE_EQ(polar[2], norm(rect));
        EXPECT_EQ(earth.hrad, bpolar[2]);
        EXPECT_NE(polar[2], earth.hrad);
    }
}

TEST(KeplerSeries, EarthFromCatalogueElementsIsStillCorrected) {
    const orbelem saved = earth;
    earth = elements(2451545.0, 0.0, 0.0, 102.9, 1.0000011, 0.0, 0.0167, 357.5, J2000);
    orbelem copy = earth;
    const double J = 2452000.5;
    double rect[3], polar[3], plain[3], ppolar[3], moon[3], mpol[3];
    kepler(J, &earth, rect, polar);
    kepler(J, &copy, plain, ppolar);
    earth = saved;
    gmoon(J, moon, mpol);
    precess(moon, J, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rect[i], plain[i] - moon[i] / (1.0 + emrat), 1e-15) << i;
}

TEST(KeplerSeries, TestOrbitIsCloseToMarsButNotEqual) {
    orbits::SeriesShape shape;
    ASSERT_EQ(orbits::check_series(mar404, &shape), "");
    ASSERT_GT(shape.periodic_terms, 0);
    // Two-body elements of 1986 against the perturbed series: within a tenth of a degree
    // for a few years around the epoch of the elements (measured 0.0001 to 0.02 degrees),
    // never identical.
    for (double J : {2446800.5, 2447500.5, 2448500.5}) {
        SCOPED_TRACE(J);
        double a[3], pa[3], b[3], pb[3];
        kepler(J, &test, a, pa);
        kepler(J, &mars, b, pb);
        const double cosang = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (norm(a) * norm(b));
        const double ang = std::acos(std::fmin(1.0, cosang));
        EXPECT_LT(ang, 0.1 * DTR);
        EXPECT_NEAR(norm(a), norm(b), 0.02);
        EXPECT_GT(std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]), 1e-7);
    }
}

bool generated(const sertab& plan) {
    orbits::SeriesShape shape;
    return orbits::check_series(plan, &shape).empty() && shape.periodic_terms > 0;
}

TEST(KeplerReference, PlanetsNearErfaPlan94) {
    // ERFA's analytical planetary theory is good to tens of arcseconds over 1800-2050;
    // this guards the whole chain (series, ecliptic to equator, J2000 frame) against
    // errors of that size and more, independently of the fitted tables' own fixtures.
    struct Planet {
        const char* name;
        orbelem* record;
        int np;
        double tol_arcsec;
    };
    // Measured worst over these dates: 4.3, 4.8, 23, 77, 87, 86 and 10 arcsec (ERFA's own
    // stated accuracy).
    const Planet planets[] = {{"mercury", &mercury, 1, 10},  {"venus", &venus, 2, 10},    {"mars", &mars, 4, 40},
                              {"jupiter", &jupiter, 5, 120}, {"saturn", &saturn, 6, 130}, {"uranus", &uranus, 7, 130},
                              {"neptune", &neptune, 8, 25}};
    for (const Planet& p : planets) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(generated(*p.record->series));
        for (double J = 2378496.5; J < 2470000.0; J += 3651.75) {
            double rect[3], polar[3], pv[2][3];
            kepler(J, p.record, rect, polar);
            eraPlan94(J, 0.0, p.np, pv);
            EXPECT_LT(angle_between(rect, pv[0]) * RTS, p.tol_arcsec) << J;
            // Its radius errors reach 7e5 km for Uranus: 2.5e-4 of the distance.
            EXPECT_NEAR(norm(rect) / norm(pv[0]), 1.0, 5e-4) << J;
        }
    }
}

TEST(KeplerReference, EarthNearErfaEpv00) {
    ASSERT_TRUE(generated(ear404) && generated(moonlr) && generated(moonlat));
    // ERFA's Earth (heliocentric, within a few km over 1900-2100) against kepler's Earth:
    // the barycentre series and the lunar correction together.
    MaxDiff worst("Earth - eraEpv00, arcsec");
    for (double J = 2415020.5; J < 2488070.0; J += 365.25 * 2.0 + 17.3) {
        double rect[3], polar[3], pvh[2][3], pvb[2][3];
        kepler(J, &earth, rect, polar);
        eraEpv00(J, 0.0, pvh, pvb);
        worst.add(angle_between(rect, pvh[0]) * RTS, J);
        EXPECT_NEAR(norm(rect), norm(pvh[0]), 2e-7) << J;  // 30 km; measured 11 km
    }
    EXPECT_LT(worst, 0.15);  // measured 0.048"
}

}  // namespace
