// The evaluators keep a pre-decoded form of the carried tables. A copy of a carried
// descriptor (another address) is evaluated from the byte stream directly, so the two
// paths can be compared: they must agree bit for bit, for every table and evaluator,
// also when the scratch rows were last filled for another date or argument set.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/routines.h"
#include "orbits/series_internal.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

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

}  // namespace
