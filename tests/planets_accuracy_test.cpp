// Accuracy of the planetary series tables against the reference they are fitted to, a
// numerical integration of the solar system fitted to JPL DE405's records of 1960-2060
// (tools/de405; the fixture planets_reference.txt, written by tools/series/gen.py), and
// against DE405's records themselves; and the structure every table must keep for the
// evaluators.
//
// The planets go through kepler and are judged by the angle their error subtends at the
// Earth (|dr| / distance from the reference Earth); the barycentre goes through its
// series alone, before the correction to the Earth's centre, and is judged
// heliocentrically (|dr| / r).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/state.h"
#include "orbits/orbits.h"
#include "support/test_support.h"

namespace {

constexpr double kRts = 206264.80624709636;
constexpr double kStr = 4.84813681109536e-06;

// Columns of the fixture after "span jd": x y z of each body in this order.
enum Column { kMercury, kVenus, kEarth, kEmb, kMars, kJupiter, kSaturn, kUranus, kNeptune, kColumns };

struct FixtureRow {
    int span;  // 0: 1600..2200, 1: -3000..+3000
    double jd;
    double v[kColumns][3];
};

std::vector<FixtureRow> load_fixture() {
    std::vector<FixtureRow> rows;
    for (const std::vector<double>& v : fixture_rows("planets_reference.txt", 2 + 3 * kColumns)) {
        FixtureRow r{};
        r.span = static_cast<int>(v[0]);
        r.jd = v[1];
        for (int b = 0; b < kColumns; ++b)
            for (int k = 0; k < 3; ++k) r.v[b][k] = v[2 + 3 * b + k];
        rows.push_back(r);
    }
    return rows;
}

double dist(const double a[3], const double b[3]) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The barycentre straight from its series: ecliptic polar triple turned to the J2000
// equator with the program's J2000 obliquity (84381.406173 arcsec).
void emb_series(double jd, double out[3]) {
    double pol[3];
    g3plan(jd, &ear404, pol, 3);
    const double e = 84381.406173 * kStr;
    double x = pol[2] * std::cos(pol[1]) * std::cos(pol[0]);
    double y = pol[2] * std::cos(pol[1]) * std::sin(pol[0]);
    double z = pol[2] * std::sin(pol[1]);
    out[0] = x;
    out[1] = std::cos(e) * y - std::sin(e) * z;
    out[2] = std::sin(e) * y + std::cos(e) * z;
}

struct AccuracyCase {
    const char* name;
    orbelem* record;  // nullptr: the barycentre's series
    Column column;
    double max_near;  // arcsec, 1600..2200
    double max_far;   // arcsec, -3000..+3000
};

class PlanetAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(PlanetAccuracy, MaximumErrorWithinLimitOverBothSpans) {
    const AccuracyCase& c = GetParam();
    std::vector<FixtureRow> rows = load_fixture();
    int count[2] = {0, 0};
    MaxDiff worst[2] = {MaxDiff(std::string(c.name) + " 1600..2200, arcsec"),
                        MaxDiff(std::string(c.name) + " -3000..+3000, arcsec")};
    for (const FixtureRow& r : rows) {
        double got[3], pol[3];
        if (c.record) {
            kepler(r.jd, c.record, got, pol);
        } else {
            emb_series(r.jd, got);
        }
        const double* want = r.v[c.column];
        const double zero[3] = {0, 0, 0};
        double seen = c.record ? dist(want, r.v[kEarth]) : dist(want, zero);
        double err = dist(got, want) / seen * kRts;
        worst[r.span].add(err, r.jd);
        count[r.span]++;
    }
    ASSERT_GE(count[0], 400);
    ASSERT_GE(count[1], 400);
    EXPECT_LE(worst[0], c.max_near) << c.name << " 1600..2200, worst at JD " << worst[0].at();
    EXPECT_LE(worst[1], c.max_far) << c.name << " -3000..+3000, worst at JD " << worst[1].at();
    std::printf("%-8s max error %.3f\" (1600..2200)  %.3f\" (-3000..+3000)\n", c.name, worst[0].max(), worst[1].max());
}

// Limits: 0.25" over 1600..2200 for every planet; over -3000..+3000 what the tables fitted
// to VSOP87 reached against VSOP87 on the same dates (Mercury 1.498", Venus 0.0712", Mars
// 0.285", Jupiter 0.210", Saturn 0.645", Uranus 0.167", Neptune 0.233"; the barycentre,
// heliocentric, 0.060", and 0.1" over 1600..2200), so that following DE405 costs no
// accuracy anywhere in the span.
INSTANTIATE_TEST_SUITE_P(Tables, PlanetAccuracy,
                         ::testing::Values(AccuracyCase{"mercury", &mercury, kMercury, 0.25, 1.498},
                                           AccuracyCase{"venus", &venus, kVenus, 0.25, 0.0712},
                                           AccuracyCase{"emb", nullptr, kEmb, 0.1, 0.060},
                                           AccuracyCase{"mars", &mars, kMars, 0.25, 0.285},
                                           AccuracyCase{"jupiter", &jupiter, kJupiter, 0.25, 0.210},
                                           AccuracyCase{"saturn", &saturn, kSaturn, 0.25, 0.645},
                                           AccuracyCase{"uranus", &uranus, kUranus, 0.25, 0.167},
                                           AccuracyCase{"neptune", &neptune, kNeptune, 0.25, 0.233}),
                         [](const ::testing::TestParamInfo<AccuracyCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// Heliocentric over 1600..2200 (|dr| / r against the fixture): Mercury, Venus, the Earth
// (kepler's, from the barycentre's table and the Moon's) and the barycentre within 0.2", Mars
// within 0.25", and the outer planets no worse than the tables fitted before the mean moment
// of the Sun's tide on the Earth-Moon pair lost its transverse part (Jupiter 0.055", Saturn
// 0.070", Uranus 0.074", Neptune 0.132"), rounded up to 0.01".
struct HelioCase {
    const char* name;
    orbelem* record;  // nullptr: the barycentre's series
    Column column;
    double limit;  // arcsec
};

class PlanetHeliocentric : public ::testing::TestWithParam<HelioCase> {};

TEST_P(PlanetHeliocentric, WithinLimitOver1600To2200) {
    const HelioCase& c = GetParam();
    MaxDiff worst(std::string(c.name) + " heliocentric 1600..2200, arcsec");
    int count = 0;
    for (const FixtureRow& r : load_fixture()) {
        if (r.span != 0) continue;
        double got[3], pol[3];
        if (c.record) {
            kepler(r.jd, c.record, got, pol);
        } else {
            emb_series(r.jd, got);
        }
        const double zero[3] = {0, 0, 0};
        worst.add(dist(got, r.v[c.column]) / dist(r.v[c.column], zero) * kRts, r.jd);
        count++;
    }
    ASSERT_GE(count, 400);
    EXPECT_LE(worst, c.limit) << c.name << ", worst at JD " << worst.at();
    std::printf("%-8s heliocentric max error %.3f\" (1600..2200)\n", c.name, worst.max());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PlanetHeliocentric,
    ::testing::Values(HelioCase{"mercury", &mercury, kMercury, 0.2}, HelioCase{"venus", &venus, kVenus, 0.2},
                      HelioCase{"earth", &earth, kEarth, 0.2}, HelioCase{"emb", nullptr, kEmb, 0.2},
                      HelioCase{"mars", &mars, kMars, 0.25}, HelioCase{"jupiter", &jupiter, kJupiter, 0.06},
                      HelioCase{"saturn", &saturn, kSaturn, 0.08}, HelioCase{"uranus", &uranus, kUranus, 0.08},
                      HelioCase{"neptune", &neptune, kNeptune, 0.14}),
    [](const ::testing::TestParamInfo<HelioCase>& param_info) { return std::string(param_info.param.name); });

// Walks a table's argument stream the way the evaluators read it and checks what they rely
// on: a polynomial term first, every slot within 1..nargs, no multiple beyond the slot's
// limit (the multiple-angle rows are filled only that far), a terminator, and degrees of
// time within maxpow. Returns the number of periodic terms.
int check_structure(const sertab& t, const char* name) {
    const signed char* p = t.argtab;
    EXPECT_EQ(p[0], 0) << name << ": the first term is not the polynomial term";
    int periodic = 0;
    int guard = 0;
    while (*p >= 0 && guard++ < 100000) {
        int np = *p++;
        if (np > 0) {
            periodic++;
            for (int i = 0; i < np; i++) {
                int j = *p++;
                int m = *p++;
                EXPECT_GE(m, 1) << name << " term " << periodic;
                EXPECT_LE(m, t.nargs) << name << " term " << periodic;
                if (m >= 1 && m <= 18) {
                    EXPECT_LE(std::abs(j), t.maxharm[m - 1]) << name << " term " << periodic << " slot " << m;
                }
            }
        }
        int nt = *p++;
        EXPECT_GE(nt, 0) << name;
        EXPECT_LE(nt, t.maxpow) << name << " term " << periodic;
    }
    EXPECT_EQ(*p, -1) << name << ": no terminator";
    return periodic;
}

TEST(SeriesTables, EveryTableKeepsTheEvaluatorInvariants) {
    struct {
        const sertab* t;
        const char* name;
        // periodic terms of the tables fitted to VSOP87; the tables fitted to DE405 keep
        // within 10 % more, so that evaluating them costs no more time
        int given_terms;
    } cases[] = {{&mer404, "mer404", 190}, {&ven404, "ven404", 160}, {&ear404, "ear404", 300}, {&mar404, "mar404", 300},
                 {&jup404, "jup404", 211}, {&sat404, "sat404", 240}, {&ura404, "ura404", 264}, {&nep404, "nep404", 87}};
    for (const auto& c : cases) {
        int n = check_structure(*c.t, c.name);
        EXPECT_GT(n, c.given_terms / 2) << c.name;
        EXPECT_LE(n * 10, c.given_terms * 11) << c.name;
        EXPECT_EQ(c.t->timescale, 3652500.0) << c.name;
    }
}

TEST(SeriesTables, FixedRowsOfMercuryAndTheBarycentreAreKept) {
    // Mercury: polynomial term of degree 3 in all three tables, then the term
    // a(1) - 10 a(3) + 11 a(4) with constant coefficients.
    const signed char mer_args[] = {0, 3, 3, 1, 1, -10, 3, 11, 4, 0};
    for (int i = 0; i < 10; i++) EXPECT_EQ(mer404.argtab[i], mer_args[i]) << i;
    const double* l = static_cast<const double*>(mer404.lontab);
    const double* b = static_cast<const double*>(mer404.lattab);
    const double* r = static_cast<const double*>(mer404.radtab);
    const double mer_l[] = {35.85255, -163.26379, 53810162857.56026, 908082.18475, 0.05214, -0.07712};
    const double mer_b[] = {68.33369, 422.77623, -2057.26405, -2522.29068, -0.0003, -0.00009};
    const double mer_r[] = {-8.3049, -11.68232, 86.5488, 4361.05018, 0.00002, -0.00001};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(l[i], mer_l[i]) << i;
        EXPECT_EQ(b[i], mer_b[i]) << i;
        EXPECT_EQ(r[i], mer_r[i]) << i;
    }
    // The barycentre: polynomial term of degree 3, then 4 a(3) - 8 a(4) + 3 a(5) of degree 1
    // whose longitude coefficients are fixed.
    const signed char ear_args[] = {0, 3, 3, 4, 3, -8, 4, 3, 5, 1};
    for (int i = 0; i < 10; i++) EXPECT_EQ(ear404.argtab[i], ear_args[i]) << i;
    const std::int32_t* el = static_cast<const std::int32_t*>(ear404.lontab);
    const std::int32_t* eb = static_cast<const std::int32_t*>(ear404.lattab);
    const std::int32_t* er = static_cast<const std::int32_t*>(ear404.radtab);
    const std::int32_t ear_l[] = {-242809, -178223, -6154, -6547, 15526, -79460, 66185, -19531};
    const std::int32_t ear_b[] = {-428091, -488399, 746850, 6};
    const std::int32_t ear_r[] = {14575, -26192, -144864, 2};
    for (int i = 0; i < 8; i++) EXPECT_EQ(el[i], ear_l[i]) << i;
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(eb[i], ear_b[i]) << i;
        EXPECT_EQ(er[i], ear_r[i]) << i;
    }
}

// The tables against JPL's DE405 itself: positions read from its records at 450 dates of
// 1960-2060 (tests/fixtures/planets_de405.txt, written by tools/de405/fixture.py), each
// planet through kepler and judged by the angle its error subtends at the records' Earth.
// Every table, Pluto's too, within 0.15". Fitted to VSOP87 (and Pluto to astronomia's
// series) they were off by Mercury 0.058", Venus 0.140", Mars 0.370", Jupiter 0.399",
// Saturn 0.549", Uranus 1.815", Neptune 3.299", Pluto 0.158": the distance of those
// theories from DE405.
enum De405Column {
    kDeMercury,
    kDeVenus,
    kDeEarth,
    kDeEmb,
    kDeMars,
    kDeJupiter,
    kDeSaturn,
    kDeUranus,
    kDeNeptune,
    kDePluto,
    kDeColumns
};

struct De405Case {
    const char* name;
    orbelem* record;
    De405Column column;
    double limit;  // arcsec
};

class PlanetAgainstDe405 : public ::testing::TestWithParam<De405Case> {};

TEST_P(PlanetAgainstDe405, SeenFromTheEarthWithinLimit) {
    const De405Case& c = GetParam();
    std::vector<std::vector<double>> rows = fixture_rows("planets_de405.txt", 1 + 3 * kDeColumns);
    ASSERT_GE(rows.size(), 400u);
    MaxDiff worst(std::string(c.name) + " against DE405, arcsec");
    for (const std::vector<double>& v : rows) {
        double got[3], pol[3];
        kepler(v[0], c.record, got, pol);
        const double* want = &v[1 + 3 * c.column];
        const double* earth = &v[1 + 3 * kDeEarth];
        worst.add(dist(got, want) / dist(want, earth) * kRts, v[0]);
    }
    EXPECT_LE(worst.max(), c.limit) << c.name << ", worst at JD " << worst.at();
    std::printf("%-8s against DE405 1960-2060: max error %.3f\"\n", c.name, worst.max());
}

INSTANTIATE_TEST_SUITE_P(
    Records, PlanetAgainstDe405,
    ::testing::Values(De405Case{"mercury", &mercury, kDeMercury, 0.15}, De405Case{"venus", &venus, kDeVenus, 0.15},
                      De405Case{"mars", &mars, kDeMars, 0.15}, De405Case{"jupiter", &jupiter, kDeJupiter, 0.15},
                      De405Case{"saturn", &saturn, kDeSaturn, 0.15}, De405Case{"uranus", &uranus, kDeUranus, 0.15},
                      De405Case{"neptune", &neptune, kDeNeptune, 0.15}, De405Case{"pluto", &pluto, kDePluto, 0.15}),
    [](const ::testing::TestParamInfo<De405Case>& param) { return std::string(param.param.name); });

}  // namespace
