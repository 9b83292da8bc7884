// The fundamental arguments: their values at J2000 and one century later, the special
// bracket of the Moon's mean anomaly, and agreement with the IERS 2003 arguments of ERFA.
#include <gtest/gtest.h>

#include <cmath>

#include "common/constants.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"

#include <erfa.h>

namespace {

double arcsec(int slot) { return orbits::args_slot(slot) / STR; }

TEST(MeanElements, AtJ2000AndOneCenturyLater) {
    mean_elements(2451545.0);
    EXPECT_NEAR(arcsec(3), 361679.198, 1e-9);
    EXPECT_NEAR(orbits::args_slot(3) * RTD, 100.4664438889, 1e-10);
    EXPECT_EQ(orbits::lp_equinox(), 785939.8092105242);
    EXPECT_NEAR(orbits::lp_equinox() / 3600.0, 218.3166136696, 1e-10);
    EXPECT_NEAR(arcsec(14), orbits::lp_equinox(), 1e-9);
    // T = 1: the reduced linear term, 359421.481", plus -0.0204411 - 5.23e-06.
    mean_elements(2488070.0);
    EXPECT_NEAR(arcsec(3), 359421.4609826657, 2e-9);
    EXPECT_NEAR(arcsec(14), orbits::lp_equinox(), 1e-6);
}

// Slot 13 in arcseconds with its bracket as a plain polynomial. With fifth = false the
// two highest coefficients act together on T^4; with fifth = true the last one is a true
// T^5 coefficient, as a plain Horner evaluation of all six would make it.
long double slot13(long double T, bool fifth) {
    const long double c5 = -1.755312760154e-12L;
    const long double c[] = {31.501359071894147L, 0.05209964130273582L, -0.0002536291235258L, -2.506365935364e-08L,
                             3.452144225877e-11L + (fifth ? 0.0L : c5)};
    long double v = 1717915922.8846793L * T + 485868.1746582533L;
    v -= 1296000.0L * std::floor(v / 1296000.0L);
    long double p = 0, Tk = 1;
    for (long double ck : c) {
        p += ck * Tk;
        Tk *= T;
    }
    if (fifth) p += c5 * Tk;
    return v + T * T * p;
}

TEST(MeanElements, MoonMeanAnomalyBracketHasNoFifthPower) {
    for (double T : {-60.0, -20.0, 20.0, 60.0}) {
        SCOPED_TRACE(T);
        mean_elements(2451545.0 + 36525.0 * T);
        // rate x T near 1e11" keeps about 1e-5" in a double.
        EXPECT_NEAR(arcsec(13), static_cast<double>(slot13(T, false)), 1e-4);
        // The other reading differs by c5 T^6 (T - 1): over 2e-3" at |T| = 20.
        EXPECT_GT(std::fabs(arcsec(13) - static_cast<double>(slot13(T, true))), 1e-3);
    }
}

TEST(MeanElements, LinearPartReducedBeforeTheSquareTerm) {
    // Far before J2000 the linear part is reduced into one turn; the T^2 part is added
    // afterwards and may leave the value outside it. Jupiter (slot 5) at T = -50 has a
    // T^2 part of about -690".
    const double T = -50.0;
    mean_elements(2451545.0 + 36525.0 * T);
    double v = 10925660.377991 * T + 123665.42;
    v -= 1296000.0 * std::floor(v / 1296000.0);
    const double sq = T * T * ((((-3.4e-10 * T + 5.91e-08) * T + 4.667e-06) * T + 5.706e-05) * T + -0.3060378);
    EXPECT_NEAR(arcsec(5), v + sq, 1e-6);
    EXPECT_LT(sq, -600.0);
}

TEST(MeanElements, CloseToTheIers2003Arguments) {
    // Different fits of the same quantities: the planets' mean longitudes and D, F, l agree
    // within a few arcseconds over +-2 centuries; l' differs by a constant 2.05" (the
    // lunar theory's own origin) and L is F + Omega.
    struct Slot {
        int slot;
        double (*erfa)(double);
        double tol;  // arcseconds
    };
    const Slot slots[] = {
        {1, eraFame03, 3.0}, {2, eraFave03, 3.0}, {3, eraFae03, 3.0},   {4, eraFama03, 3.0},
        {5, eraFaju03, 3.0}, {6, eraFasa03, 3.0}, {7, eraFaur03, 3.0},  {8, eraFane03, 3.0},
        {10, eraFad03, 3.0}, {11, eraFaf03, 3.0}, {12, eraFalp03, 3.0}, {13, eraFal03, 3.0},
    };
    for (double T : {-2.0, -0.7, 0.0, 0.4, 1.3, 2.0}) {
        SCOPED_TRACE(T);
        mean_elements(2451545.0 + 36525.0 * T);
        for (const Slot& s : slots) {
            const double d = std::remainder(orbits::args_slot(s.slot) - s.erfa(T), 2 * PI) / STR;
            EXPECT_LT(std::fabs(d), s.tol) << "slot " << s.slot;
        }
        const double L = eraFaf03(T) + eraFaom03(T);
        EXPECT_LT(std::fabs(std::remainder(orbits::args_slot(14) - L, 2 * PI) / STR), 3.0);
    }
}

}  // namespace
