// kestu-eph's riseset, twilight and moon against astronomy-engine (tests/eph_events_ref.js)
// at a few sites, one of them beyond the polar circle, where events that do not happen
// are none on both sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/types.h"
#include "orbits/orbits.h"
#include "support/series_tables.h"
#include "support/test_support.h"

namespace {

struct Site {
    const char* name;
    double lat, lon, height;
};
const Site sites[] = {
    {"Haute-Provence", 43.93, 5.7133, 650.0},
    {"La Silla", -29.2563, -70.738, 2400.0},
    {"Longyearbyen", 78.22, 15.65, 10.0},
    {"Quito", -0.18, -78.47, 2850.0},
};
// Dates (UT) through the year and the centuries, at various hours.
const double dates[] = {2460385.0, 2460482.9, 2460666.0, 2451545.3, 2455000.7, 2420000.45, 2488000.2};

// A value of an answer: a Julian date or none.
struct Value {
    bool none;
    double v;
};
std::vector<Value> values_of(const std::string& line) {
    std::vector<Value> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (w == "none") {
            out.push_back({true, 0.0});
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        EXPECT_TRUE(end != w.c_str() && *end == '\0') << "not a number: " << w << " in '" << line << "'";
        out.push_back({false, v});
    }
    return out;
}

std::vector<std::string> reference(const std::string& queries) {
    const std::string dir = std::string(KESTU_SOURCE_DIR) + "/tests";
    const std::string in = make_temp_dir("eph-events-ref") + "/queries.txt";
    write_file(in, queries);
    const ShellResult r = run_shell("node eph_events_ref.js < '" + in + "'", "", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return lines_of(r.out);
}

// The answers of kestu-eph at a site given in UT, one line per query.
std::vector<std::string> answers_at(const Site& s, const std::string& queries) {
    const std::string dir = make_temp_dir("eph-events");
    char ini[200];
    std::snprintf(ini, sizeof ini, "%.6f\n%.6f\n%.1f\n10\n1010\n2\n0\n", s.lon, s.lat, s.height);
    write_file(dir + "/kestu.ini", ini);
    const ShellResult r = run_shell("\"$KESTU_EPH\"", queries, dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    return lines_of(r.out);
}

bool references_present() {
    return std::filesystem::exists(std::string(KESTU_SOURCE_DIR) + "/tests/node_modules/astronomy-engine");
}

bool series_fitted() { return fitted(ear404) && fitted(moonlr) && fitted(moonlat) && fitted(mar404); }

// Compares one answer line with its reference: the same events none, the others within
// tolerance_s seconds. An event within a few minutes of the end of the searched span may
// fall on either side of it, and is not held against either.
void compare(const std::string& ours, const std::string& ref, double tolerance_s, double span_end_jd, MaxDiff& worst,
             int& nones, const std::string& what) {
    SCOPED_TRACE(what + "\n ours: " + ours + "\n  ref: " + ref);
    const std::vector<Value> a = values_of(ours), b = values_of(ref);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].none && b[i].none) {
            ++nones;
            continue;
        }
        const Value& present = a[i].none ? b[i] : a[i];
        if (a[i].none != b[i].none && span_end_jd > 0 && std::fabs(present.v - span_end_jd) < 0.005) continue;
        ASSERT_EQ(a[i].none, b[i].none) << "event " << i;
        const double d = (a[i].v - b[i].v) * 86400.0;
        worst.add(d, a[i].v);
        EXPECT_LT(std::fabs(d), tolerance_s) << "event " << i;
    }
}

TEST(EphEvents, RiseTransitSetAgreeWithAstronomyEngine) {
    if (!references_present()) GTEST_SKIP() << "tests/node_modules/astronomy-engine is not installed";
    ASSERT_TRUE(series_fitted());
    struct Body {
        const char* ours;
        const char* ref;
        double tolerance_s;
    };
    const Body bodies[] = {{"sun", "Sun", 45.0}, {"moon", "Moon", 90.0}, {"mars", "Mars", 45.0}};
    MaxDiff worst("riseset - astronomy-engine, seconds");
    int nones = 0, polar_nones = 0;
    for (const Site& s : sites) {
        std::string ours_q, ref_q;
        for (double jd : dates)
            for (const Body& b : bodies) {
                char q[200];
                std::snprintf(q, sizeof q, "riseset %s %.8f\n", b.ours, jd);
                ours_q += q;
                std::snprintf(q, sizeof q, "riseset %s %.6f %.6f %.1f %.8f\n", b.ref, s.lat, s.lon, s.height, jd);
                ref_q += q;
            }
        const std::vector<std::string> ours = answers_at(s, ours_q), ref = reference(ref_q);
        ASSERT_EQ(ours.size(), std::size(dates) * std::size(bodies));
        ASSERT_EQ(ref.size(), ours.size());
        std::size_t k = 0;
        for (double jd : dates)
            for (const Body& b : bodies) {
                int n = 0;
                compare(ours[k], ref[k], b.tolerance_s, jd + 2.0, worst, n,
                        std::string(s.name) + " " + b.ours + " " + std::to_string(jd));
                nones += n;
                if (s.lat > 66.6) polar_nones += n;
                // Each event found lies after the date and within the two days.
                for (const Value& v : values_of(ours[k])) {
                    if (v.none) continue;
                    EXPECT_GT(v.v, jd);
                    EXPECT_LE(v.v, jd + 2.0);
                }
                ++k;
            }
    }
    std::printf("riseset: largest difference %.1f s; events that do not happen %d (beyond the polar circle %d)\n",
                worst.max(), nones, polar_nones);
    EXPECT_LT(worst, 90.0);
    // The midnight Sun and the polar night: no rise and no set, on both sides.
    EXPECT_GE(polar_nones, 4);
}

TEST(EphEvents, PolarDayAndNightHaveNoSunriseOrSunset) {
    const Site& polar = sites[2];
    // 2024 June 19 and December 20: the Sun circles above, then below, the horizon.
    const std::vector<std::string> a = answers_at(polar,
                                                  "riseset sun 2460480.5\nriseset sun 2460665.5\n"
                                                  "twilight 2460480.5\n");
    ASSERT_EQ(a.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        const std::vector<Value> v = values_of(a[i]);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_TRUE(v[0].none) << a[i];
        EXPECT_FALSE(v[1].none) << a[i];  // the transit happens all the same
        EXPECT_TRUE(v[2].none) << a[i];
    }
    EXPECT_EQ(a[2], "none none none none none none none none");
}

TEST(EphEvents, TwilightsAgreeWithAstronomyEngine) {
    if (!references_present()) GTEST_SKIP() << "tests/node_modules/astronomy-engine is not installed";
    ASSERT_TRUE(series_fitted());
    MaxDiff worst("twilight - astronomy-engine, seconds");
    int nones = 0;
    for (const Site& s : sites) {
        std::string ours_q, ref_q;
        for (double jd : dates) {
            char q[200];
            std::snprintf(q, sizeof q, "twilight %.8f\n", jd);
            ours_q += q;
            std::snprintf(q, sizeof q, "twilight %.6f %.6f %.1f %.8f\n", s.lat, s.lon, s.height, jd);
            ref_q += q;
        }
        const std::vector<std::string> ours = answers_at(s, ours_q), ref = reference(ref_q);
        ASSERT_EQ(ours.size(), std::size(dates));
        ASSERT_EQ(ref.size(), ours.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            compare(ours[k], ref[k], 60.0, 0.0, worst, nones, std::string(s.name) + " " + std::to_string(dates[k]));
            // In order through the night: each event found after the ones before it.
            double last = dates[k];
            for (const Value& v : values_of(ours[k])) {
                if (v.none) continue;
                EXPECT_GT(v.v, last) << s.name << " " << ours[k];
                last = v.v;
            }
        }
    }
    std::printf("twilight: largest difference %.1f s; events that do not happen %d\n", worst.max(), nones);
    EXPECT_LT(worst, 60.0);
}

TEST(EphEvents, MoonPlacePhaseAndAgeAgreeWithAstronomyEngine) {
    if (!references_present()) GTEST_SKIP() << "tests/node_modules/astronomy-engine is not installed";
    ASSERT_TRUE(series_fitted());
    MaxDiff place("Moon topocentric place - astronomy-engine, arcsec"), lit("lit fraction difference"),
        age("age difference, days");
    for (const Site& s : sites) {
        std::string ours_q, ref_q;
        for (double jd : dates) {
            char q[200];
            std::snprintf(q, sizeof q, "moon %.8f\n", jd);
            ours_q += q;
            std::snprintf(q, sizeof q, "moon %.6f %.6f %.1f %.8f\n", s.lat, s.lon, s.height, jd);
            ref_q += q;
        }
        const std::string dir = make_temp_dir("eph-moon");
        char ini[200];
        std::snprintf(ini, sizeof ini, "%.6f\n%.6f\n%.1f\n10\n1010\n2\n0\n", s.lon, s.lat, s.height);
        write_file(dir + "/kestu.ini", ini);
        const ShellResult r = run_shell("\"$KESTU_EPH\" --degrees", ours_q, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> ours = lines_of(r.out), ref = reference(ref_q);
        ASSERT_EQ(ours.size(), std::size(dates));
        ASSERT_EQ(ref.size(), ours.size());
        for (std::size_t k = 0; k < ours.size(); ++k) {
            SCOPED_TRACE(std::string(s.name) + " " + ours[k] + " / " + ref[k]);
            const std::vector<Value> a = values_of(ours[k]), b = values_of(ref[k]);
            ASSERT_EQ(a.size(), 6u);
            ASSERT_EQ(b.size(), 4u);
            const double dra = std::remainder(a[0].v - b[0].v, 24.0) * 15.0 * std::cos(a[1].v * DTR) * 3600.0;
            const double ddec = (a[1].v - b[1].v) * 3600.0;
            // Far from the present the two models of Delta T part by tens of seconds, in which
            // the Moon moves by as many arcseconds: its place is compared from 1950 to 2030.
            if (std::fabs(dates[k] - J2000) < 30 * 365.25) place.add(std::hypot(dra, ddec), dates[k]);
            lit.add(a[4].v - b[2].v, dates[k]);
            age.add(a[5].v - b[3].v, dates[k]);
            EXPECT_GE(a[2].v, -90.0);
            EXPECT_LE(a[2].v, 90.0);
            EXPECT_GE(a[4].v, 0.0);
            EXPECT_LE(a[4].v, 1.0);
            EXPECT_GE(a[5].v, 0.0);
            EXPECT_LT(a[5].v, 29.9);
        }
    }
    std::printf("moon: largest differences %.2f arcsec, lit %.2e, age %.4f d\n", place.max(), lit.max(), age.max());
    EXPECT_GT(place.max(), 0.0);  // compared at all
    EXPECT_LT(place, 5.0);
    EXPECT_LT(lit, 1e-3);
    EXPECT_LT(age, 0.01);
}

}  // namespace
