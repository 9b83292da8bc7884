// The series evaluators on small hand-made tables, whose values are formed here directly
// from the term definitions with library sines and cosines, and the table invariants of
// the descriptors the program carries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/constants.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/series_tables.h"

namespace {

constexpr double kTurn = 1296000.0;
constexpr double kDays = 3652500.0;  // one time unit: 10000 Julian years

// gplan's linear arguments of slots 1, 3 and 4 (Mercury, Earth, Mars), radians; their
// phases are pinned by ArgumentsAtJ2000AreThePhases below, the rates by the accuracy tests.
double mean_lon(int slot, double T) { return orbits::linear_arg(slot, T); }

double reduce_turn(double v) { return v - kTurn * std::floor(v / kTurn); }

// A polynomial term, a term with a negative multiple and a high multiple, a term whose
// pairs are all zero multiples (it contributes nothing but its coefficients are consumed),
// a term with a skipped zero pair between used ones, then the terminator.
const signed char kArgs[] = {
    0,  1,                       // polynomial, degree 1
    2,  1,  1, -2, 3, 1,         // a(1) - 2 a(3), degree 1
    1,  0,  4, 0,                // no used pair, degree 0
    3,  31, 4, 0,  1, -3, 3, 2,  // 31 a(4) - 3 a(3), degree 2
    -1,
};
const double kLon[] = {2.5,  1000.25,             // polynomial
                       3.0,  -4.0,    0.5, 0.75,  // A1 B1 A0 B0
                       99.0, 99.0,                // consumed, unused
                       0.1,  0.2,     0.3, 0.4,  0.05, -0.06};
const double kLat[] = {-1.5, 20.0, 1.0, 2.0, -0.25, 0.125, -99.0, -99.0, 0.01, 0.02, 0.03, 0.04, 0.5, 0.6};
const double kRad[] = {4.0, -30.0, -2.0, 1.0, 0.2, -0.4, 55.0, 55.0, 0.0, 0.0, 0.0, 0.0, 7.0, -8.0};

struct Sums {
    double l, b, r;
};

Sums hand_sums(double T) {
    const double a1 = mean_lon(1, T), a3 = mean_lon(3, T), a4 = mean_lon(4, T);
    const double th1 = a1 - 2.0 * a3;
    const double th2 = 31.0 * a4 - 3.0 * a3;
    auto term1 = [&](const double* c) { return (c[0] * T + c[2]) * std::cos(th1) + (c[1] * T + c[3]) * std::sin(th1); };
    auto term2 = [&](const double* c) {
        const double A = (c[0] * T + c[2]) * T + c[4];
        const double B = (c[1] * T + c[3]) * T + c[5];
        return A * std::cos(th2) + B * std::sin(th2);
    };
    Sums s;
    s.l = reduce_turn(kLon[0] * T + kLon[1]) + term1(kLon + 2) + term2(kLon + 8);
    s.b = (kLat[0] * T + kLat[1]) + term1(kLat + 2) + term2(kLat + 8);
    s.r = (kRad[0] * T + kRad[1]) + term1(kRad + 2) + term2(kRad + 8);
    return s;
}

TEST(Gplan, HandTableMatchesTermDefinitions) {
    const sertab plan = make_double_plan(kArgs, kLon, kLat, kRad, {1, 0, 3, 31}, 2.5);
    for (double J : {2451545.0, 2451545.0 + 1234.5, 2451545.0 - 800000.25, 2451545.0 + 1095000.0, 625000.0}) {
        SCOPED_TRACE(J);
        const double T = (J - 2451545.0) / kDays;
        const Sums s = hand_sums(T);
        double polar[3];
        ASSERT_EQ(gplan(J, &plan, polar), 0);
        // The 31st multiple comes from the recurrence: allow its rounding (31 x ~1e-16).
        EXPECT_NEAR(polar[0], STR * s.l, 1e-13);
        EXPECT_NEAR(polar[1], STR * s.b, 1e-13);
        EXPECT_NEAR(polar[2], 2.5 * (1.0 + STR * s.r), 1e-13);
    }
}

TEST(Gplan, TerminatorOnlyGivesZeroAnglesAndMeanDistance) {
    const signed char args[] = {-1};
    const double none[] = {-1.0};
    const sertab plan = make_double_plan(args, none, none, none, {}, 39.54);
    double polar[3] = {7, 7, 7};
    gplan(2460000.5, &plan, polar);
    EXPECT_EQ(polar[0], 0.0);
    EXPECT_EQ(polar[1], 0.0);
    EXPECT_EQ(polar[2], 39.54);
}

TEST(Gplan, PolynomialLongitudeReducedToOneTurn) {
    const signed char args[] = {0, 1, -1};
    const double zero[] = {0.0, 0.0};
    struct Case {
        double rate, constant, J, expect_arcsec;
    };
    const double T1 = -0.25;  // 2500 Julian years before J2000
    const double J1 = 2451545.0 + T1 * kDays;
    const Case cases[] = {
        {0.0, kTurn, 2451545.0, 0.0},                                 // one turn exactly
        {0.0, 2.0 * kTurn + 10.0, 2451545.0, 10.0},                   // two turns and more
        {0.0, -10.0, 2451545.0, kTurn - 10.0},                        // negative
        {4000000.0, 100.0, J1, reduce_turn(4000000.0 * T1 + 100.0)},  // negative at T < 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constant);
        const double lon[] = {c.rate, c.constant};
        const sertab plan = make_double_plan(args, lon, zero, zero, {}, 1.0);
        double polar[3];
        gplan(c.J, &plan, polar);
        EXPECT_NEAR(polar[0] / STR, c.expect_arcsec, 1e-7);
        EXPECT_GE(polar[0], 0.0);
        EXPECT_LT(polar[0], 2.0 * PI);
    }
    // The latitude of a polynomial term is not reduced.
    const double lat[] = {0.0, 2.0 * kTurn};
    const double lon[] = {0.0, 0.0};
    const sertab plan = make_double_plan(args, lon, lat, zero, {}, 1.0);
    double polar[3];
    gplan(2451545.0, &plan, polar);
    EXPECT_DOUBLE_EQ(polar[1], STR * 2.0 * kTurn);
}

TEST(Gplan, ArgumentsAtJ2000AreThePhases) {
    // sin of each slot's argument at T = 0 through a unit B coefficient.
    const double phases[] = {908103.259872, 655127.28306,   361679.244588,  1279558.798488, 123665.467464,
                             180278.79948,  1130598.018396, 1095655.195728, 860492.1546};
    for (int slot = 1; slot <= 9; ++slot) {
        SCOPED_TRACE(slot);
        const signed char args[] = {1, 1, static_cast<signed char>(slot), 0, -1};
        const double lon[] = {0.0, 1.0};  // A = 0, B = 1
        const double zero[] = {0.0, 0.0, 0.0, 0.0};
        std::vector<int> harm(9, 0);
        harm[slot - 1] = 1;
        const sertab plan = make_double_plan(args, lon, zero, zero, harm, 1.0);
        double polar[3];
        gplan(2451545.0, &plan, polar);
        EXPECT_NEAR(polar[0] / STR, std::sin(STR * phases[slot - 1]), 1e-14);
    }
}

TEST(Gplan, NegativeMultipleNegatesOnlyTheSine) {
    // j = -k gives A cos(k a) - B sin(k a): compare terms (-k, 4) and (k, 4) with swapped sign of B.
    for (int k : {1, 2, 7, 24}) {
        SCOPED_TRACE(k);
        const signed char neg[] = {1, static_cast<signed char>(-k), 4, 0, -1};
        const signed char pos[] = {1, static_cast<signed char>(k), 4, 0, -1};
        const double lonneg[] = {0.7, 1.3};
        const double lonpos[] = {0.7, -1.3};
        const double zero[] = {0.0, 0.0};
        const sertab pn = make_double_plan(neg, lonneg, zero, zero, {0, 0, 0, 24}, 1.0);
        const sertab pp = make_double_plan(pos, lonpos, zero, zero, {0, 0, 0, 24}, 1.0);
        const double J = 2451545.0 + 4321.0;
        double a[3], b[3];
        gplan(J, &pn, a);
        gplan(J, &pp, b);
        EXPECT_NEAR(a[0], b[0], 1e-18);
        const double th = k * mean_lon(4, (J - 2451545.0) / kDays);
        EXPECT_NEAR(a[0] / STR, 0.7 * std::cos(th) - 1.3 * std::sin(th), 1e-12);
    }
}

// ---- integer tables over the fundamental arguments ----------------------------------

TEST(G3plan, AddsTheNamedSlotAndScalesIntegers) {
    // Polynomial term (not reduced) plus one periodic term over D (slot 10) and l' (slot 12).
    const signed char args[] = {0, 1, 2, 2, 10, -1, 12, 1, -1};
    const std::int32_t lon[] = {5000000, 20000000, 1500, -2500, 700, 900};
    const std::int32_t lat[] = {-40000, 12345, 15, 25, -35, 45};
    const std::int32_t rad[] = {300, -600, 11, 22, 33, 44};
    const sertab plan = make_int_plan(args, lon, lat, rad, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1}, 1.0001398);
    for (double J : {2451545.0, 2488070.0, 2100000.5}) {
        SCOPED_TRACE(J);
        const double T = (J - 2451545.0) / kDays;
        double polar[3];
        for (int objnum : {3, 14}) {
            g3plan(J, &plan, polar, objnum);
            const double D = orbits::args_slot(10), lp = orbits::args_slot(12);
            const double th = 2.0 * D - lp;
            auto sum = [&](const std::int32_t* c) {
                return (c[0] * T + c[1]) + (c[2] * T + c[4]) * std::cos(th) + (c[3] * T + c[5]) * std::sin(th);
            };
            EXPECT_NEAR(polar[0], STR * 0.0001 * sum(lon) + orbits::args_slot(objnum), 1e-12);
            EXPECT_NEAR(polar[1], STR * 0.0001 * sum(lat), 1e-14);
            EXPECT_NEAR(polar[2], 1.0001398 * (1.0 + STR * 0.0001 * sum(rad)), 1e-14);
        }
    }
    // The polynomial longitude is not reduced to one turn: 2000000" stays 2000000".
    double polar[3];
    const signed char poly[] = {0, 0, -1};
    const std::int32_t big[] = {2000000000};  // 200000" in units of 0.0001"
    const std::int32_t zero[] = {0};
    const sertab p2 = make_int_plan(poly, big, zero, zero, {}, 1.0);
    g3plan(2451545.0, &p2, polar, 3);
    EXPECT_NEAR(polar[0] - orbits::args_slot(3), STR * 200000.0, 1e-13);
}

TEST(G2plan, LongitudeAndRadiusTablesOnly) {
    // Term over F (slot 11) and l (slot 13); the latitude table is a placeholder that must
    // not be read, and pol[1] is left as it was.
    const signed char args[] = {0, 0, 2, 1, 11, 3, 13, 1, -1};
    const std::int32_t lon[] = {1234567, 100, 200, 300, 400};
    const std::int32_t rad[] = {-7654, 10, 20, 30, 40};
    const std::int32_t lat[] = {-1};
    std::vector<int> harm(14, 0);
    harm[10] = 1;
    harm[12] = 3;
    const sertab plan = make_int_plan(args, lon, lat, rad, harm, 0.00257);
    const double J = 2451545.0 + 73050.0;
    const double T = (J - 2451545.0) / kDays;
    double pol[3] = {0.0, -42.0, 0.0};
    g2plan(J, &plan, pol);
    const double th = orbits::args_slot(11) + 3.0 * orbits::args_slot(13);
    EXPECT_NEAR(pol[0], 0.0001 * (1234567 + (100 * T + 300) * std::cos(th) + (200 * T + 400) * std::sin(th)), 1e-9);
    EXPECT_NEAR(pol[2], 0.0001 * (-7654 + (10 * T + 30) * std::cos(th) + (20 * T + 40) * std::sin(th)), 1e-9);
    EXPECT_EQ(pol[1], -42.0);
}

TEST(G1plan, SumsTheFirstTableAndFillsAllEighteenRows) {
    // nargs 2 but slot 14 used: g1plan fills every row with a harmonic limit, not only
    // those below nargs.
    const signed char args[] = {1, 1, 14, 1, -1};
    const std::int32_t lat[] = {3140, 39, 50000, 184612405};
    const std::int32_t none[] = {-1};
    std::vector<int> harm(14, 0);
    harm[13] = 1;
    const sertab plan = make_int_plan(args, lat, none, none, harm, 0.0, 14);
    const sertab narrow = [&] {
        sertab s = plan;
        s.nargs = 2;
        return s;
    }();
    const double J = 2451545.0 - 36525.0 * 3.3;
    const double T = (J - 2451545.0) / kDays;
    for (const sertab* p : {&plan, &narrow}) {
        const double b = g1plan(J, p);
        const double L = orbits::args_slot(14);
        EXPECT_NEAR(b, 0.0001 * ((3140.0 * T + 50000.0) * std::cos(L) + (39.0 * T + 184612405.0) * std::sin(L)), 1e-8);
    }
}

TEST(Sscc, FillsMultiplesAndAlwaysTheDoubleAngle) {
    const double a = 0.7310522;
    orbits::sscc(5, a, 31);
    for (int h = 1; h <= 31; ++h) {
        EXPECT_NEAR(orbits::ss_entry(5, h), std::sin(h * a), 4e-15) << h;
        EXPECT_NEAR(orbits::cc_entry(5, h), std::cos(h * a), 4e-15) << h;
    }
    // n = 1 writes entries 0 and 1 and leaves entry 2 as the previous call left it.
    const double b = -2.25;
    orbits::sscc(5, b, 1);
    EXPECT_DOUBLE_EQ(orbits::ss_entry(5, 1), std::sin(b));
    EXPECT_NEAR(orbits::ss_entry(5, 2), std::sin(2 * b), 1e-15);
    EXPECT_NEAR(orbits::cc_entry(5, 2), std::cos(2 * b), 1e-15);
    EXPECT_NEAR(orbits::ss_entry(5, 3), std::sin(3 * a), 4e-15);
}

// ---- descriptors --------------------------------------------------------------------

TEST(SeriesShape, CheckerFindsBrokenTables) {
    struct Case {
        std::vector<signed char> args;
        int nargs;
        std::vector<int> harm;
        const char* fault;  // substring of the message, or "" when sound
    };
    const Case cases[] = {
        {{0, 2, 2, 3, 1, -2, 2, 1, -1}, 3, {3, 2}, ""},
        {{2, 1, 1, -3, 2, 0, -1}, 3, {3, 2}, "multiple -3 of slot 2"},
        {{1, 1, 4, 0, -1}, 3, {3, 2, 0, 1}, "beyond nargs"},
        {{1, 1, 4, 0, -1}, 4, {3, 2, 0, 0}, "multiple 1 of slot 4"},
        {{1, 1, 0, 0, -1}, 3, {1}, "slot 0 outside"},
        {{1, 0, 9, 0, -1}, 3, {1}, ""},  // a zero multiple names no slot
        {{0, -2, -1}, 3, {1}, "negative degree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sertab s{};
        s.nargs = static_cast<signed char>(c.nargs);
        for (std::size_t i = 0; i < c.harm.size(); ++i) s.maxharm[i] = static_cast<signed char>(c.harm[i]);
        s.argtab = c.args.data();
        const std::string why = orbits::check_series(s);
        if (*c.fault == '\0')
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    }
    orbits::SeriesShape shape;
    sertab s{};
    s.nargs = 3;
    s.maxharm[0] = 3;
    s.maxharm[1] = 2;
    const signed char args[] = {0, 2, 2, 3, 1, -2, 2, 1, 1, 1, 1, 0, -1};
    s.argtab = args;
    ASSERT_EQ(orbits::check_series(s, &shape), "");
    EXPECT_EQ(shape.polynomial_terms, 1);
    EXPECT_EQ(shape.periodic_terms, 2);
    EXPECT_EQ(shape.values_per_table, 3 + 4 + 2);
    EXPECT_EQ(shape.arg_bytes, static_cast<long>(sizeof args));
}

TEST(SeriesShape, EveryCarriedDescriptorKeepsItsInvariant) {
    struct Named {
        const char* name;
        const sertab* plan;
    };
    const Named all[] = {{"mer404", &mer404}, {"ven404", &ven404}, {"ear404", &ear404},  {"mar404", &mar404},
                         {"jup404", &jup404}, {"sat404", &sat404}, {"ura404", &ura404},  {"nep404", &nep404},
                         {"plu404", &plu404}, {"moonlr", &moonlr}, {"moonlat", &moonlat}};
    for (const Named& n : all) EXPECT_EQ(orbits::check_series(*n.plan), "") << n.name;
}

}  // namespace
