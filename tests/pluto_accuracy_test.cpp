// Accuracy of Pluto's series through kepler against reference positions that the
// generator in tools/pluto took from the references themselves (never from the table):
// npm astronomia's Pluto (1885-2099) and the integration of the solar system fitted to
// DE405 (-3000..3000).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/julian_years.h"
#include "support/test_support.h"

namespace {

struct Row {
    double jd;
    double pluto[3];
    double earth[3];
};

std::vector<Row> load(const std::string& name) {
    std::vector<Row> rows;
    for (const std::vector<double>& v : fixture_rows(name, 7))
        rows.push_back({v[0], {v[1], v[2], v[3]}, {v[4], v[5], v[6]}});
    return rows;
}

struct Case {
    const char* fixture;
    double first_year, last_year;  // the span the fixture must cover
    double max_arcsec;             // largest angle between table and reference seen from the Earth
    double max_dr;                 // largest heliocentric distance error, au
};

// The table follows the integration of the solar system fitted to DE405 (tools/de405);
// astronomia's series, 0.16" from that integration over 1885-2099, is the check of an
// independent theory. Limits: what the fit reaches (0.158" and 0.111", radius 3.1e-6 and
// 1.3e-5 au, see tools/pluto/README.md) with some margin, well inside the required 0.3"
// and 2".
const Case kCases[] = {
    {"pluto_astronomia.txt", 1885.1, 2099.9, 0.2, 1e-5},
    {"pluto_integrated.txt", -2999.0, 3000.0, 0.15, 3e-5},
};

TEST(PlutoSeries, MatchesReferencesSeenFromTheEarth) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<Row> rows = load(c.fixture);
        ASSERT_GE(rows.size(), 400u);
        EXPECT_LE(year_of_jd(rows.front().jd), c.first_year);
        EXPECT_GE(year_of_jd(rows.back().jd), c.last_year);
        MaxDiff worst("Pluto - reference seen from the Earth, arcsec"), worst_dr("Pluto radius - reference, au");
        for (const Row& r : rows) {
            double rect[3], polar[3];
            kepler(r.jd, &pluto, rect, polar);
            double d2 = 0, g2 = 0, rr = 0, rm = 0;
            for (int i = 0; i < 3; ++i) {
                d2 += (rect[i] - r.pluto[i]) * (rect[i] - r.pluto[i]);
                g2 += (r.pluto[i] - r.earth[i]) * (r.pluto[i] - r.earth[i]);
                rr += r.pluto[i] * r.pluto[i];
                rm += rect[i] * rect[i];
            }
            const double arcsec = std::sqrt(d2 / g2) * RTS;
            worst.add(arcsec, r.jd);
            worst_dr.add(std::sqrt(rm) - std::sqrt(rr), r.jd);
            // kepler's polar triple is the same position on the J2000 ecliptic.
            EXPECT_NEAR(polar[2], std::sqrt(rm), 1e-9 * polar[2]);
        }
        EXPECT_LE(worst, c.max_arcsec) << "worst at JD " << worst.at();
        EXPECT_LE(worst_dr, c.max_dr);
        std::printf("%s: max %.3f arcsec at JD %.1f, max radius error %.2e au\n", c.fixture, worst.max(), worst.at(),
                    worst_dr.max());
    }
}

// The descriptor carries the values the evaluator and kepler rely on, and the table keeps
// the evaluator's invariant (multiples within maxharm, slots within nargs, terminator).
TEST(PlutoSeries, TableKeepsItsDescriptor) {
    const sertab& t = plu404;
    EXPECT_EQ(t.nargs, 9);
    const int limits[18] = {0, 0, 0, 0, 2, 2, 9, 13, 13};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(t.maxharm[i], limits[i]) << "slot " << i + 1;
    EXPECT_EQ(t.maxpow, 7);
    EXPECT_EQ(t.distance, 39.54);
    EXPECT_EQ(t.timescale, 3652500.0);
    orbits::SeriesShape shape;
    ASSERT_EQ(orbits::check_series(t, &shape), "");
    EXPECT_EQ(shape.polynomial_terms, 1);
    EXPECT_EQ(t.argtab[0], 0) << "the polynomial term comes first";
    EXPECT_EQ(t.argtab[1], 7) << "the polynomial term is of degree 7";
    // Up to 10 % more than the 250 periodic terms of the fit to the orbit fitted to
    // astronomia's Pluto, so that evaluating it costs about as much.
    EXPECT_GE(shape.periodic_terms, 100);
    EXPECT_LE(shape.periodic_terms, 275);
}

}  // namespace
