// Accuracy of the fitted lunar tables (mlr404, mlat404) against the full lunar theory
// ELP/MPP02 (DE405 fit), and of the Earth that kepler derives with them and the
// barycentre's table. The lunar and VSOP87 reference positions come from
// tools/moon/fixture.mjs (npm astronomia only).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/julian_years.h"
#include "support/series_tables.h"
#include "support/test_support.h"

namespace {

struct Sample {
    double J;
    double v[3];
};

std::vector<Sample> load(const char* name) {
    std::vector<Sample> out;
    for (const std::vector<double>& r : fixture_rows(name, 4)) out.push_back({r[0], {r[1], r[2], r[3]}});
    return out;
}

// Longitude, latitude (arcseconds) and distance (km) on the J2000 ecliptic.
void ecliptic(const double v[3], double* lon, double* lat, double* dist) {
    epsiln(J2000);
    const double y = coseps * v[1] + sineps * v[2];
    const double z = -sineps * v[1] + coseps * v[2];
    const double r = std::sqrt(v[0] * v[0] + y * y + z * z);
    *lon = std::atan2(y, v[0]) * RTS;
    *lat = std::asin(z / r) * RTS;
    *dist = r * au;
}

double wrap_arcsec(double d) { return d - 1296000.0 * std::floor(d / 1296000.0 + 0.5); }

struct Span {
    const char* name;
    double y0, y1;    // calendar years
    double lon, lat;  // arcseconds
    double dist;      // km
};

// The accuracy aims: 0.4" / 0.3" / 0.4 km over 1600-2200 and 0.8" / 0.8 km over
// -3000..+3000. Measured on these epochs: 0.256" / 0.248" / 0.206 km and 0.462" / 0.389" /
// 0.378 km; at the generator's own check epochs 0.283" / 0.209" / 0.205 km and 0.390" /
// 0.533" / 0.338 km (see tools/moon/README.md).
const Span kSpans[] = {
    {"1600-2200", 1600.0, 2200.0, 0.4, 0.3, 0.4},
    {"-3000..+3000", -3000.0, 3000.0, 0.8, 0.8, 0.8},
};

// One term of a table as read from its argument stream, with its coefficients in the
// first and the last coefficient table the descriptor uses.
struct Term {
    std::vector<int> pairs;  // j, slot, j, slot, ...
    int nt;
    std::vector<std::int32_t> first, second;
};

std::vector<Term> terms_of(const sertab& s, const void* second_table) {
    std::vector<Term> out;
    const signed char* p = s.argtab;
    const auto* c1 = static_cast<const std::int32_t*>(s.lontab);
    const auto* c2 = static_cast<const std::int32_t*>(second_table);
    for (;;) {
        const int np = *p++;
        if (np < 0) break;
        Term t;
        for (int k = 0; k < np; ++k) {
            t.pairs.push_back(p[0]);
            t.pairs.push_back(p[1]);
            p += 2;
        }
        t.nt = *p++;
        const int n = np == 0 ? t.nt + 1 : 2 * (t.nt + 1);
        t.first.assign(c1, c1 + n);
        c1 += n;
        if (c2) {
            t.second.assign(c2, c2 + n);
            c2 += n;
        }
        out.push_back(t);
    }
    return out;
}

bool has_term(const std::vector<Term>& terms, const Term& want) {
    for (const Term& t : terms)
        if (t.pairs == want.pairs && t.nt == want.nt && t.first == want.first && t.second == want.second) return true;
    return false;
}

// The fitted tables keep the descriptor's harmonic limits, 631 and about 360 periodic
// terms (400 for the latitude, which needs them over 1600-2200), and the rows that identify them (polynomial terms, the
// l and F terms, the five-argument planetary term) unchanged by the fit.
TEST(MoonTables, ShapeAndIdentifyingRows) {
    ASSERT_TRUE(fitted(moonlr) && fitted(moonlat));
    struct Case {
        const sertab* plan;
        const void* second;
        int periodic;
        std::vector<Term> rows;
    };
    const Case cases[] = {
        {&moonlr,
         moonlr.radtab,
         631,
         {{{}, 3, {175667, 66453, 5249, -42}, {-5422, -2120, 1077, 772}},
          {{1, 13},
           3,
           {14071, 5280, 5614, 3026, 488, 1576, -2, 226395859},
           {-2411, 7074, -1529, 2828, -1335, 247, -112000844, -1}},
          {{-1, 10, 2, 13, -1, 11, 3, 3, -7, 4}, 0, {232, -289}, {1, 3}}}},
        {&moonlat,
         nullptr,
         400,
         {{{}, 1, {-3, -4}, {}}, {{1, 11}, 3, {3140, 39, 1221, 120, 96, -30, -1, 184612405}, {}}}},
    };
    for (const Case& c : cases) {
        orbits::SeriesShape shape;
        ASSERT_EQ(orbits::check_series(*c.plan, &shape), "");
        EXPECT_EQ(shape.polynomial_terms, 1);
        EXPECT_NEAR(shape.periodic_terms, c.periodic, 5);
        const std::vector<Term> terms = terms_of(*c.plan, c.second);
        EXPECT_TRUE(terms.front().pairs.empty());
        for (const Term& row : c.rows) EXPECT_TRUE(has_term(terms, row)) << row.pairs.size() << " pairs";
    }
}

TEST(MoonAccuracy, GmoonThenPrecessionGivesTheReferenceVector) {
    ASSERT_TRUE(fitted(moonlr) && fitted(moonlat));
    const std::vector<Sample> ref = load("moon_reference.txt");
    ASSERT_GE(ref.size(), 3000u);
    for (const Span& span : kSpans) {
        MaxDiff mlon("Moon longitude - reference, arcsec"), mlat("Moon latitude - reference, arcsec"),
            mdist("Moon distance - reference, km");
        int n = 0;
        for (const Sample& s : ref) {
            if (s.J < jd_of_year(span.y0) || s.J > jd_of_year(span.y1)) continue;
            double rect[3], pol[3];
            gmoon(s.J, rect, pol);
            precess(rect, s.J, 1);
            double l1, b1, d1, l0, b0, d0;
            ecliptic(rect, &l1, &b1, &d1);
            ecliptic(s.v, &l0, &b0, &d0);
            mlon.add(wrap_arcsec(l1 - l0), s.J);
            mlat.add(b1 - b0, s.J);
            mdist.add(d1 - d0, s.J);
            ++n;
        }
        std::printf("%s: %d epochs, max |dlon| %.3f\", |dlat| %.3f\", |ddist| %.3f km\n", span.name, n, mlon.max(),
                    mlat.max(), mdist.max());
        EXPECT_GE(n, 1000) << span.name;
        EXPECT_LE(mlon, span.lon) << span.name;
        EXPECT_LE(mlat, span.lat) << span.name;
        EXPECT_LE(mdist, span.dist) << span.name;
    }
}

// The polar triple is the ecliptic of date: its vector, turned by the obliquity of the
// date, is the rectangular result, and the latitude stays within the orbit's tilt.
TEST(MoonAccuracy, PolarTripleAndVectorAgree) {
    ASSERT_TRUE(fitted(moonlr) && fitted(moonlat));
    for (double y : {-2999.0, -1000.5, 0.25, 1650.0, 2000.0, 2024.7, 2999.0}) {
        const double J = jd_of_year(y);
        double rect[3], pol[3];
        gmoon(J, rect, pol);
        epsiln(J);
        const double x = std::cos(pol[1]) * std::cos(pol[0]) * pol[2];
        const double yy = std::cos(pol[1]) * std::sin(pol[0]) * pol[2];
        const double z = std::sin(pol[1]) * pol[2];
        EXPECT_NEAR(rect[0], x, 1e-15) << y;
        EXPECT_NEAR(rect[1], coseps * yy - sineps * z, 1e-15) << y;
        EXPECT_NEAR(rect[2], sineps * yy + coseps * z, 1e-15) << y;
        EXPECT_LT(std::fabs(pol[1]), 5.35 * DTR) << y;
        EXPECT_GT(pol[2] * au, 356000.0) << y;
        EXPECT_LT(pol[2] * au, 407000.0) << y;
    }
}

// The Earth that kepler derives from the barycentre's table and the lunar tables, 1600-2200,
// against the reference the barycentre's table follows (the integration fitted to DE405:
// its barycentre less the ELP/MPP02 Moon, the Earth column of planets_reference.txt), and
// against VSOP87's Earth. Outside DE405's records of 1960-2060 VSOP87's Earth departs from
// them along its orbit by about 0.02" a century (measured inside the records), so the
// integration's Earth and VSOP87's are 0.05" apart there and 0.16" at 1600: 0.25" holds
// the Earth to the shape of VSOP87's outside the records. (When the mean moment of the
// Sun's tide on the pair kept a transverse part, the integration's Earth wound away from
// VSOP87's as 0.04" T^2, T in centuries: 0.56" at 1600.)
TEST(MoonAccuracy, EarthFromBarycentreAndMoonMatchesTheReferences) {
    ASSERT_TRUE(fitted(ear404) && fitted(moonlr) && fitted(moonlat));
    std::vector<Sample> integrated;
    for (const std::vector<double>& r : fixture_rows("planets_reference.txt", 2 + 3 * 9))
        if (r[0] == 0.0) integrated.push_back({r[1], {r[2 + 3 * 2], r[3 + 3 * 2], r[4 + 3 * 2]}});
    const struct {
        const char* name;
        std::vector<Sample> ref;
        double limit;  // arcsec
    } cases[] = {{"the integration", integrated, 0.05}, {"VSOP87", load("moon_earth_vsop87.txt"), 0.25}};
    for (const auto& c : cases) {
        ASSERT_GE(c.ref.size(), 300u) << c.name;
        MaxDiff worst(std::string("Earth - ") + c.name + ", arcsec");
        for (const Sample& s : c.ref) {
            double rect[3], polar[3];
            kepler(s.J, &earth, rect, polar);
            const double dot = rect[0] * s.v[0] + rect[1] * s.v[1] + rect[2] * s.v[2];
            const double cx = rect[1] * s.v[2] - rect[2] * s.v[1];
            const double cy = rect[2] * s.v[0] - rect[0] * s.v[2];
            const double cz = rect[0] * s.v[1] - rect[1] * s.v[0];
            worst.add(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) * RTS, s.J);
        }
        std::printf("Earth vs %s, 1600-2200: max %.3f\" at JD %.1f\n", c.name, worst.max(), worst.at());
        EXPECT_LE(worst, c.limit) << c.name;
    }
}

}  // namespace
