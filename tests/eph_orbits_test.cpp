// The orbit queries of kestu-eph answer exactly what the library computes in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "support/eph_answers.h"
#include "support/test_support.h"

namespace {

// Sends orbit queries as text to kestu-eph, parses the printed numbers into rows, and compares
// them with direct calls to kepler, kepler_emb and gmoon. Rows are matched to queries by position,
// so the order of the query text and of the checks must stay in step. Equality is exact, which
// holds only if the program prints enough digits to read back the same double. The size assertion
// here leaves only this helper, before the loop could index past a short row.
void expect_same(const std::vector<double>& got, const double* want, int n) {
    ASSERT_EQ(got.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST(EphOrbits, HelioForEveryBody) {
    struct Body {
        const char* name;
        orbelem* record;
    };
    // A null record sends emb to kepler_emb below. The order matters too: the last check takes
    // earth as row 2 and emb as row 3.
    const Body bodies[] = {{"mercury", &mercury}, {"venus", &venus},     {"earth", &earth},   {"emb", nullptr},
                           {"mars", &mars},       {"jupiter", &jupiter}, {"saturn", &saturn}, {"uranus", &uranus},
                           {"neptune", &neptune}, {"pluto", &pluto},     {"test", &test}};
    const double J = 2455197.25;
    std::string q;
    for (const Body& b : bodies) q += std::string("helio ") + b.name + " 2455197.25\n";
    const RunResult r = run_eph(q);
    ASSERT_EQ(r.status, 0) << r.out;
    const auto rows = number_rows(r.out);
    ASSERT_EQ(rows.size(), std::size(bodies));
    for (std::size_t k = 0; k < std::size(bodies); ++k) {
        SCOPED_TRACE(bodies[k].name);
        double rect[3], polar[3];
        if (bodies[k].record)
            kepler(J, bodies[k].record, rect, polar);
        else
            orbits::kepler_emb(J, rect, polar);
        expect_same(rows[k], rect, 3);
    }
    // earth and emb differ by the Moon's share.
    double m[3], pm[3];
    gmoon(J, m, pm);
    precess(m, J, 1);
    // The barycentre lies 1/(1 + emrat) of the way from Earth to Moon. The tolerance is needed
    // because subtracting two rounded coordinates loses the last bits.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rows[3][i] - rows[2][i], m[i] / (1.0 + emrat), 1e-15);
}

TEST(EphOrbits, ElementsMoonrectAndMoonpolar) {
    const RunResult r = run_eph(
        "elements 2451000.5 12.5 80.25 150.75 2.2 0 0.35 100 2433282.4235 2452000.5\n"
        "elements 2451000.5 12.5 80.25 150.75 0.8 0 1.0 0 2451545 2451100.5\n"
        "moonrect 2440000.5\n"
        "moonpolar 2440000.5\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto rows = number_rows(r.out);
    ASSERT_EQ(rows.size(), 4u);
    // Zeroing covers the field that matches the sixth query word, 0, which is not set below.
    orbelem e{};
    e.epoch = 2451000.5;
    e.incl = 12.5;
    e.node = 80.25;
    e.peri = 150.75;
    e.axis = 2.2;
    e.ecc = 0.35;
    e.anomaly = 100;
    e.equinox = 2433282.4235;
    double rect[3], polar[3];
    kepler(2452000.5, &e, rect, polar);
    expect_same(rows[0], rect, 3);
    // The second query keeps epoch, incl, node and peri, so only the changed fields are set.
    // Eccentricity 1.0 makes this orbit a parabola.
    e.axis = 0.8;
    e.ecc = 1.0;
    e.anomaly = 0;
    e.equinox = 2451545;
    kepler(2451100.5, &e, rect, polar);
    expect_same(rows[1], rect, 3);
    double m[3], pm[3];
    gmoon(2440000.5, m, pm);
    expect_same(rows[3], pm, 3);
    // moonpolar answers gmoon's polar values as they are, while moonrect answers the rectangular
    // ones after this precession, done in place.
    precess(m, 2440000.5, 1);
    expect_same(rows[2], m, 3);
}

TEST(EphOrbits, BadQueriesAnswerErrorLines) {
    const char* bad[] = {"helio ceres 2451545", "helio mars", "helio mars x",
                         "elements 1 2 3",      "moon",       "moonpolar 1 2"};
    // Each query gets its own run, so the exit status and the single output line belong to it
    // alone.
    for (const char* q : bad) {
        SCOPED_TRACE(q);
        const RunResult r = run_eph(std::string(q) + "\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out.rfind("error: ", 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    }
    // Elements that make no orbit answer non-finite numbers, not an error.
    const RunResult r = run_eph("elements 2451000.5 12.5 80.25 150.75 0 0 0.35 100 2451545 2452000.5\n");
    EXPECT_EQ(r.status, 0);
    const auto rows = number_rows(r.out);
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_FALSE(std::isfinite(rows[0][0]));
}

}  // namespace
