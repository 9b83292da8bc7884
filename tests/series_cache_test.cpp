// The evaluators keep a pre-decoded form of the carried tables. A copy of a carried
// descriptor (another address) is evaluated from the byte stream directly, so the two
// paths can be compared: they must agree bit for bit, for every table and evaluator,
// also when the scratch rows were last filled for another date or argument set. Where the
// processor has AVX2, the decoded three-table sums run two tables in one four-lane vector,
// so there the same comparison checks that form.
#include <gtest/gtest.h>

#include <string>

#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/same_bits.h"

namespace {

// Dates over +-4000 years, with a fraction of a day, including J2000 itself.
const double kDates[] = {2451545.0,  2451545.37,  2415020.31, 2488070.77, 990557.5,
                         3912529.25, 1721424.125, 2299160.9,  2460000.6,  2305447.0};

TEST(SeriesCache, DecodedTablesAgreeWithTheByteStream) {
    struct Case {
        const char* name;
        const sertab* plan;
        int evaluator;  // 0 gplan, 3 g3plan, 2 g2plan, 1 g1plan
    };
    const Case cases[] = {{"mer404", &mer404, 0}, {"ven404", &ven404, 0},  {"ear404", &ear404, 3},
                          {"mar404", &mar404, 0}, {"jup404", &jup404, 0},  {"sat404", &sat404, 0},
                          {"ura404", &ura404, 0}, {"nep404", &nep404, 0},  {"plu404", &plu404, 0},
                          {"moonlr", &moonlr, 2}, {"moonlat", &moonlat, 1}};
    for (const Case& c : cases) {
        ASSERT_EQ(orbits::check_series(*c.plan, nullptr), "") << c.name;
        const sertab copy = *c.plan;
        for (double J : kDates) {
            double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            switch (c.evaluator) {
            case 0:
                gplan(J, c.plan, a);
                gplan(J + 0.5, &copy, b);  // leave the rows of another date behind
                gplan(J, &copy, b);
                break;
            case 3:
                g3plan(J, c.plan, a, 3);
                g3plan(J, &copy, b, 3);
                break;
            case 2:
                g2plan(J, c.plan, a);
                g2plan(J, &copy, b);
                break;
            default:
                a[0] = g1plan(J, c.plan);
                b[0] = g1plan(J, &copy);
                break;
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(same_bits(a[k], b[k]))
                    << c.name << " J=" << J << " component " << k << ": " << a[k] << " vs " << b[k];
        }
    }
}

TEST(SeriesCache, LunarTheoryIndependentOfWhatRanBefore) {
    // gmoon reuses scratch rows filled earlier for the same date; results must not depend
    // on what another evaluator left in them.
    const sertab lr = moonlr, lat = moonlat;
    for (double J : kDates) {
        double r1[3], p1[3], r2[3], p2[3], other[3];
        gmoon(J, r1, p1);
        gplan(J, &sat404, other);
        g3plan(J + 1.0, &ear404, other, 3);
        orbits::gmoon_with(J, &lr, &lat, r2, p2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(same_bits(r1[k], r2[k])) << "J=" << J << " rect " << k;
            EXPECT_TRUE(same_bits(p1[k], p2[k])) << "J=" << J << " polar " << k;
        }
    }
}

// Two dates in one pass give each date's single evaluation bit for bit: dates a step of
// the Earth's velocity or the Moon's motion apart, far apart, equal, and in either order,
// with the rows of other dates left behind in between.
TEST(SeriesCache, PairEvaluationsAgreeWithSingleOnes) {
    const double steps[] = {-0.005, -0.001, 0.0, 0.37, -36525.0, 1.0e6};
    for (double Ja : kDates) {
        for (double step : steps) {
            const double Jb = Ja + step;
            SCOPED_TRACE("Ja=" + std::to_string(Ja) + " Jb=" + std::to_string(Jb));
            double pa[3], pb[3], sa[3], sb[3], lp[2], other[3];
            // (Without AVX2 the Earth's tables are not paired: false, nothing computed.)
            const bool paired = orbits::g3plan_pair(Ja, Jb, &ear404, pa, pb, 3);
            g3plan(Ja, &ear404, sa, 3);
            gplan(Jb + 3.0, &mar404, other);
            g3plan(Jb, &ear404, sb, 3);
            for (int k = 0; k < 3 && paired; ++k) {
                EXPECT_TRUE(same_bits(pa[k], sa[k])) << "g3plan a " << k;
                EXPECT_TRUE(same_bits(pb[k], sb[k])) << "g3plan b " << k;
            }
            ASSERT_TRUE(orbits::g2plan_pair(Ja, Jb, &moonlr, pa, pb, lp));
            g2plan(Ja, &moonlr, sa);
            const double lp_a = orbits::lp_equinox();
            g2plan(Jb, &moonlr, sb);
            EXPECT_TRUE(same_bits(lp[0], lp_a));
            EXPECT_TRUE(same_bits(lp[1], orbits::lp_equinox()));
            for (int k : {0, 2}) {
                EXPECT_TRUE(same_bits(pa[k], sa[k])) << "g2plan a " << k;
                EXPECT_TRUE(same_bits(pb[k], sb[k])) << "g2plan b " << k;
            }
            double la[2];
            ASSERT_TRUE(orbits::g1plan_pair(Ja, Jb, &moonlat, la));
            EXPECT_TRUE(same_bits(la[0], g1plan(Ja, &moonlat)));
            EXPECT_TRUE(same_bits(la[1], g1plan(Jb, &moonlat)));

            // The whole Earth (series and lunar correction) and the Moon.
            double ra[3], rb[3], qa[3], qb[3];
            kepler_pair(Ja, Jb, &earth, ra, pa, rb, pb);
            kepler(Ja, &earth, qa, sa);
            kepler(Jb, &earth, qb, sb);
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(same_bits(ra[k], qa[k]) && same_bits(pa[k], sa[k])) << "Earth a " << k;
                EXPECT_TRUE(same_bits(rb[k], qb[k]) && same_bits(pb[k], sb[k])) << "Earth b " << k;
            }
            gmoon_pair(Ja, Jb, ra, pa, rb, pb);
            gmoon(Ja, qa, sa);
            gmoon(Jb, qb, sb);
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(same_bits(ra[k], qa[k]) && same_bits(pa[k], sa[k])) << "Moon a " << k;
                EXPECT_TRUE(same_bits(rb[k], qb[k]) && same_bits(pb[k], sb[k])) << "Moon b " << k;
            }
        }
    }
}

// Descriptors that are not the program's own (a copy at another address) are refused by
// the pair evaluators, and kepler_pair then evaluates the two dates one by one; so it does
// for any record other than the Earth.
TEST(SeriesCache, PairEvaluationsFallBackOutsideTheProgramsTables) {
    const sertab copy = ear404, lr = moonlr, lat = moonlat;
    double pa[3], pb[3], lp[2], la[2];
    EXPECT_FALSE(orbits::g3plan_pair(2451545.3, 2451545.2, &copy, pa, pb, 3));
    EXPECT_FALSE(orbits::g2plan_pair(2451545.3, 2451545.2, &lr, pa, pb, lp));
    EXPECT_FALSE(orbits::g1plan_pair(2451545.3, 2451545.2, &lat, la));
    for (orbelem* e : {&mars, &test}) {
        double ra[3], rb[3], qa[3], qb[3], sa[3], sb[3];
        kepler_pair(2460000.25, 2459999.0, e, ra, pa, rb, pb);
        kepler(2460000.25, e, qa, sa);
        kepler(2459999.0, e, qb, sb);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(same_bits(ra[k], qa[k]) && same_bits(pa[k], sa[k])) << e->name << " a " << k;
            EXPECT_TRUE(same_bits(rb[k], qb[k]) && same_bits(pb[k], sb[k])) << e->name << " b " << k;
        }
    }
}

}  // namespace
