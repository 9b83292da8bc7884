// Golden observing sessions: each directory under tests/golden/ holds the files of one
// night (site, limits with azimuth ranges, templates, mosaic geometry, star and orbit
// catalogues), the replies typed at the prompts (replies.txt) and the complete script the
// program must write (expected.txt), compared byte for byte.
//
// The expected scripts were produced by the program and then checked by independent
// means, which these tests repeat on every run:
//  - every star and mosaic tile that reaches the observing gate is recomputed with ERFA
//    (space motion zero, light deflection by the Sun, annual aberration from the Earth's
//    barycentric velocity of eraEpv00, IAU 1976 precession and IAU 1980 nutation through
//    eraPnm80; sidereal time from eraGst94; the site from eraGd2gc, whose rotation with the
//    Earth gives the diurnal aberration; altitude and azimuth from eraHd2ae with eraRefco
//    refraction), from the catalogue line and the times printed on the date lines. The
//    printed topocentric right ascension and declination must agree within 0.15", the
//    altitude and azimuth within 0.01 degree, and the gate's decision (accepted, rejected
//    by a range with the printed minimum, rejected below the horizon with 0 as the
//    minimum, or above the maximum altitude with its own line) must follow from the ERFA altitude
//    and azimuth and the session's limits.ini, which the mosaic obeys too;
//  - the clock: within an observing pass, every time printed on a UT date line is the
//    pass's start time (the date typed for that enquiry) plus as many intervals as ";"
//    lines the pass has printed, each ";" stands right after a record's header and follows
//    an accepted position, and no date line follows a rejection before the next position.
//    The start times and intervals come from the sessions' replies as listed below.
//  - every position of the orbit-catalogue enquiry (the start time and the trial times of
//    the rise and set search) is recomputed from the record's elements by a universal-
//    variable two-body solution written here, with ERFA's Earth, light time, annual
//    aberration and IAU 1976/1980 precession and nutation, then the parallax and diurnal
//    aberration of the site: within 0.5".
// By hand, for the clock of ohp-spring's second pass: the interval 0.0104167 day is
// 900.003 s; Mintaka and M42 (both rejected) and Sirius are computed at 22h 00m, Procyon at
// 22h 15m 00.003s, and the pass, its four tries used, closes the port.
#include <gtest/gtest.h>

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/erfa_places.h"
#include "support/night_oracle.h"
#include "support/sample_files.h"
#include "support/script_text.h"
#include "support/starts_with.h"
#include "support/test_support.h"
#include "support/two_body.h"

#include <erfa.h>
#include <erfam.h>

namespace {

namespace fs = std::filesystem;

// One enquiry in star-catalogue or mosaic mode: its start (as typed, UT) and interval.
struct Pass {
    int year, month;
    double day;
    int hours, minutes;
    double seconds;
    double djd;
};

struct Session {
    const char* name;
    std::vector<Pass> passes;  // the star-catalogue and mosaic enquiries, in order
};

const std::vector<Session> kSessions = {
    {"ohp-spring",
     {{2024, 3, 15, 21, 0, 0.0, 0.0104167},
      {2024, 3, 15, 22, 0, 0.0, 0.0104167},
      {2024, 3, 15, 23, 30, 0.0, 0.0104167}}},
    {"ohp-daylight",
     {{2024, 3, 15, 12, 0, 0.0, 0.0104167},
      {2024, 3, 15, 21, 0, 0.0, 0.0104167},
      {2024, 3, 15, 21, 30, 0.0, 0.0104167}}},
    {"lasilla-winter",
     {{2024, 6, 20, 1, 0, 0.0, 0.0069444}, {2024, 6, 20, 4, 0, 0.0, 0.0069444}, {2024, 6, 20, 4, 30, 0.0, 0.0069444}}},
    {"ohp-horizon",
     {{2026, 12, 16, 18, 0, 0.0, 0.0208333},
      {2026, 12, 16, 23, 0, 0.0, 0.0104167},
      {2026, 12, 16, 19, 0, 0.0, 0.0034722}}},
    {"ohp-bodies", {{2024, 10, 20, 17, 15, 0.0, 0.0138889}}},
};

std::string session_dir(const Session& s) { return source_path(std::string("tests/golden/") + s.name); }

TEST(Golden, SessionsReproduceTheirScriptsByteForByte) {
    for (const Session& s : kSessions) {
        SCOPED_TRACE(s.name);
        const std::string src = session_dir(s);
        const std::string dir = copy_of_session(s.name, std::string("golden-") + s.name);
        RunResult r = run_kestu(read_file(src + "/replies.txt"), dir);
        EXPECT_EQ(r.status, 0);
        const std::string expected = read_file(src + "/expected.txt");
        ASSERT_FALSE(expected.empty());
        if (r.out != expected) {
            // Point at the first line that differs before the full comparison.
            std::vector<std::string> a = lines_of(r.out), b = lines_of(expected);
            for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
                std::string x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
                if (x != y) {
                    ADD_FAILURE() << "line " << i + 1 << "\n  got:      " << x << "\n  expected: " << y;
                    break;
                }
            }
        }
        EXPECT_TRUE(r.out == expected);
    }
}

// The sample files in examples/ make complete scripts: every record of the sample
// catalogue is readable, the list ends at the catalogue's end marker, and the mosaic
// covers its whole grid.
TEST(Golden, ExampleFilesMakeCompleteScripts) {
    const std::string src = source_path("examples");
    const std::string dir = copy_of_examples("examples");
    int records = 0;
    for (const std::string& l : lines_of(read_file(src + "/stars.cat")))
        if (!starts_with(l, "-")) ++records;
    ASSERT_GE(records, 15);

    RunResult list = run_kestu("2024\n3\n15\n21\n0\n0\n0.0104167\n100\n88\nstars.cat\n", dir);
    EXPECT_EQ(list.status, 0);
    const std::string end = "closecommport:\n\n";
    ASSERT_GE(list.out.size(), end.size());
    EXPECT_EQ(list.out.substr(list.out.size() - end.size()), end);
    EXPECT_EQ(list.out.find("SKIPPED"), std::string::npos);
    EXPECT_EQ(list.out.find("Operator error"), std::string::npos);
    int headers = 0, accepted = 0;
    for (const std::string& l : lines_of(list.out)) {
        headers += starts_with(l, "setfilename:");
        accepted += starts_with(l, "goto: ");
    }
    EXPECT_GT(headers, 0);
    EXPECT_LE(headers, records);
    EXPECT_GT(accepted, 0);

    RunResult mosaic = run_kestu("2024\n3\n15\n21\n0\n0\n0.0104167\n1\n111\nstars.cat\n", dir);
    EXPECT_EQ(mosaic.status, 0);
    ASSERT_GE(mosaic.out.size(), end.size());
    EXPECT_EQ(mosaic.out.substr(mosaic.out.size() - end.size()), end);
    std::vector<std::string> g = lines_of(read_file(src + "/mosaic.ini"));
    const int tiles = (2 * std::atoi(g.at(2).c_str()) + 1) * (2 * std::atoi(g.at(3).c_str()) + 1);
    int seen = 0;
    for (const std::string& l : lines_of(mosaic.out)) seen += starts_with(l, ";        i= ");
    EXPECT_EQ(seen, tiles);
}

// ---- reading the script -----------------------------------------------------------

// The J2000 place of a catalogue line (eleven words); south when any declination number
// is negative or the degrees word starts with '-'.
bool star_place(const std::string& line, double& ra, double& dec) {
    char w[11][128];
    if (std::sscanf(line.c_str(), "%127s %127s %127s %127s %127s %127s %127s %127s %127s %127s %127s", w[0], w[1], w[2],
                    w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10]) != 11)
        return false;
    ra = hms_to_rad(std::atof(w[3]), std::atof(w[4]), std::atof(w[5]));
    double d = std::fabs(std::atof(w[6])), m = std::fabs(std::atof(w[7])), s = std::fabs(std::atof(w[8]));
    bool south = w[6][0] == '-' || std::atof(w[7]) < 0 || std::atof(w[8]) < 0;
    dec = dms_to_rad(d, m, s) * (south ? -1 : 1);
    return true;
}

// The header comment of a `planet NAME` or `orbit NAME` line of the star catalogue.
bool body_header(const std::string& line) { return starts_with(line, ";planet ") || starts_with(line, ";orbit "); }

struct Limits {
    double emaxalt = 0;
    std::vector<double> minalt, azstart, azend;
    // The session's horizon.txt, when it has one: (azimuth, altitude) from 0 to 360.
    std::vector<std::pair<double, double>> profile;
};

// A horizon file as NINA reads it: "az alt" a line (blanks, tabs, commas or semicolons
// between), '#' comments; a missing end (0 or 360) takes the altitude of the point
// nearest it round the circle when both are missing, of the other end when one is given.
std::vector<std::pair<double, double>> read_profile(const std::string& path) {
    std::vector<std::pair<double, double>> pts;
    if (!fs::exists(path)) return pts;
    for (std::string l : lines_of(read_file(path))) {
        if (const std::size_t hash = l.find('#'); hash != std::string::npos) l.resize(hash);
        for (char& c : l)
            if (c == ',' || c == ';' || c == '\t') c = ' ';
        double az, alt;
        char extra;
        if (std::sscanf(l.c_str(), "%lf %lf %c", &az, &alt, &extra) == 2) pts.push_back({az, alt});
    }
    std::stable_sort(pts.begin(), pts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (pts.empty()) return pts;
    const bool north = pts.front().first == 0.0, full = pts.back().first == 360.0;
    const double first = pts.front().second, last = pts.back().second;
    if (!north) pts.insert(pts.begin(), {0.0, full ? last : first});
    if (!full) pts.push_back({360.0, north ? first : last});
    return pts;
}

// The profile's altitude at az (0 to 360): linear between the last point at or before az
// and the one after it.
double profile_alt(const std::vector<std::pair<double, double>>& pts, double az) {
    std::size_t i = 0;
    while (i + 1 < pts.size() && pts[i + 1].first <= az) ++i;
    if (i + 1 == pts.size()) return pts[i].second;
    const auto& a = pts[i];
    const auto& b = pts[i + 1];
    return a.second + (az - a.first) / (b.first - a.first) * (b.second - a.second);
}

Limits read_limits(const std::string& path) {
    Limits l;
    std::vector<std::string> v = lines_of(read_file(path));
    l.emaxalt = std::atof(v.at(5).c_str());
    int n = std::atoi(v.at(7).c_str());
    for (int i = 0; i < n; ++i) {
        double a, b, c;
        std::sscanf(v.at(8 + i).c_str(), "%lf %lf %lf", &a, &b, &c);
        l.minalt.push_back(a);
        l.azstart.push_back(b);
        l.azend.push_back(c);
    }
    l.profile = read_profile(fs::path(path).parent_path().string() + "/horizon.txt");
    return l;
}

// What the gate's rules say of a position and the Sun at one instant, by ERFA: the name
// of the first rule that fails ("" when all hold), in the gate's order (the Sun's
// altitude, the ranges, the horizon profile, the horizon, the maximum altitude, the Sun's
// distance). A rule within margin degrees of its limit counts as holding and failing both:
// near is set.
struct RuleCheck {
    std::string fails;  // "SUN ALT", "ALT <", "HORIZON <", "ALT >", "SUN DISTANCE" or ""
    double limit = NAN;
    bool near = false;
};

RuleCheck erfa_rules(const ErfaPlace& p, const ErfaPlace& sun, const Limits& lim, double margin) {
    RuleCheck c;
    auto test = [&](bool fails, double distance, const char* rule, double limit) {
        if (std::fabs(distance) < margin) c.near = true;
        if (fails && c.fails.empty() && std::fabs(distance) >= margin) {
            c.fails = rule;
            c.limit = limit;
        }
    };
    test(sun.alt > 0.0, sun.alt, "SUN ALT", 0.0);
    for (std::size_t i = 0; i < lim.minalt.size(); ++i) {
        const bool in = lim.azstart[i] <= lim.azend[i] ? (lim.azstart[i] <= p.az && p.az <= lim.azend[i])
                                                       : (p.az >= lim.azstart[i] || p.az <= lim.azend[i]);
        if (in) test(p.alt < lim.minalt[i], p.alt - lim.minalt[i], "ALT <", lim.minalt[i]);
    }
    if (!lim.profile.empty()) {
        const double h = profile_alt(lim.profile, p.az);
        test(p.alt < h, p.alt - h, "HORIZON <", h);
    }
    test(p.alt < 0.0, p.alt, "ALT <", 0.0);
    test(p.alt > lim.emaxalt, p.alt - lim.emaxalt, "ALT >", lim.emaxalt);
    double a[3], b[3];
    eraS2c(p.ra, p.dec, a);
    eraS2c(sun.ra, sun.dec, b);
    const double dist = eraSepp(a, b) * 180 / M_PI;
    test(dist < 20.0, dist - 20.0, "SUN DISTANCE", 20.0);
    return c;
}

// "at 23h 41m 30.000s UT" in a gate line: seconds of the day, or NAN.
double instant_of(const std::string& line) {
    const std::size_t at = line.find(" at ");
    int h, m;
    double s;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " at %dh %dm %lfs UT", &h, &m, &s) != 3) return NAN;
    return h * 3600.0 + m * 60.0 + s;
}

TEST(Golden, PlacesAndGateDecisionsAgreeWithErfa) {
    double worst_place = 0, worst_altaz = 0;  // arcseconds, degrees
    int all_later = 0, all_above = 0;
    for (const Session& s : kSessions) {
        SCOPED_TRACE(s.name);
        const std::string dir = session_dir(s);
        const ErfaSite site = read_site(dir + "/kestu.ini");
        const Limits lim = read_limits(dir + "/limits.ini");
        // Mosaic steps (arcminutes) and half-widths.
        std::vector<std::string> mos = lines_of(read_file(dir + "/mosaic.ini"));
        const double step_ra = std::atof(mos.at(0).c_str()) * M_PI / 10800,
                     step_dec = std::atof(mos.at(1).c_str()) * M_PI / 10800;
        const int ranum = std::atoi(mos.at(2).c_str()), decnum = std::atoi(mos.at(3).c_str());

        std::vector<std::string> L = lines_of(read_file(dir + "/expected.txt"));
        double tt = 0, ut = 0, cra = 0, cdec = 0;
        bool have_target = false, mosaic = false, tile_accepted = false;
        double tra = 0, tdec = 0;
        std::string what;
        int checked_ok = 0, checked_range = 0, checked_above = 0, checked_later = 0, checked_profile = 0;
        std::size_t pass = 0;
        double djd = 0;
        // The whole slot from its start (tt0, ut0) to until_ut, at the gate's 30 s steps and
        // at until_ut itself: no rule may fail clearly by ERFA.
        auto slot_holds = [&](double tt0, double ut0, double until_ut, bool include_end) {
            std::vector<double> at;
            for (double t = ut0; t < until_ut - 1e-9; t += 30.0 / 86400.0) at.push_back(t);
            if (include_end) at.push_back(until_ut);
            for (double t : at) {
                const ErfaPlace p = erfa_star(tra, tdec, tt0 + (t - ut0), t, site);
                const ErfaPlace sun = erfa_sun(tt0 + (t - ut0), t, site, SunDirection::geometric);
                const RuleCheck c = erfa_rules(p, sun, lim, 0.02);
                EXPECT_EQ(c.fails, "") << what << " at " << (t - ut0) * 86400.0 << " s into its slot";
            }
        };

        // The minimum altitude that rejects a position with a line (a range's, or the
        // horizon's 0), or NAN when nothing does.
        auto rejecting_minimum = [&](const ErfaPlace& p) -> double {
            for (std::size_t i = 0; i < lim.minalt.size(); ++i) {
                const bool in = lim.azstart[i] <= lim.azend[i] ? (lim.azstart[i] <= p.az && p.az <= lim.azend[i])
                                                               : (p.az >= lim.azstart[i] || p.az <= lim.azend[i]);
                if (in && p.alt < lim.minalt[i]) return lim.minalt[i];
            }
            if (!lim.profile.empty() && p.alt < profile_alt(lim.profile, p.az)) return profile_alt(lim.profile, p.az);
            return p.alt < 0.0 ? 0.0 : NAN;
        };
        // Every computed target leaves its outcome: accepted, or rejected with a reason.
        auto silent = [&] { ADD_FAILURE() << "a computed target left no outcome: " << what; };

        for (std::size_t k = 0; k < L.size(); ++k) {
            const std::string& line = L[k];
            double jd;
            if (date_line_jd(line, "TDT", jd)) tt = jd;
            date_line_jd(line, "UT", ut);  // the sessions enter UT: both date lines are printed
            // The ";" after an accepted tile starts the next tile's slot; a rejected tile
            // prints no date lines of its own.
            if (mosaic && tile_accepted && line == ";") {
                ut += djd;
                tt += djd;
                tile_accepted = false;
            }
            // A tile's own file name follows its date lines; the tile line came before it.
            const bool tile_name = mosaic && starts_with(line, "setfilename:") && k > 0 && starts_with(L[k - 1], ";20");
            const bool computed_next = (starts_with(line, "setfilename:") && !tile_name) ||
                                       starts_with(line, ";        i= ") || starts_with(line, "closecommport:");
            if (computed_next || starts_with(line, "Enter starting date") ||
                line.find("Name of orbit catalogue file") != std::string::npos) {
                // The previous target got no outcome although something was computed after
                // it.
                if (have_target && computed_next) silent();
                have_target = false;
            }
            if (starts_with(line, "Enter starting date")) mosaic = false;
            if (starts_with(line, "mosaic_ra = ")) mosaic = true;
            if (line == "=============================") djd = s.passes.at(pass++).djd;
            if (starts_with(line, "setfilename:") && !tile_name && k >= 3 && body_header(L[k - 3])) {
                // A planet or orbit target: Golden.ListBodiesAgreeWithErfaAndTwoBodyMotion.
                have_target = false;
                continue;
            }
            if (starts_with(line, "setfilename:") && !tile_name) {
                ASSERT_GE(k, 3u);
                ASSERT_TRUE(star_place(L[k - 3].substr(1), cra, cdec)) << L[k - 3];
                tra = cra;
                tdec = cdec;
                have_target = !mosaic;
                what = "header " + L[k - 3];
            }
            int i, j;
            if (std::sscanf(line.c_str(), ";        i= %d j = %d", &i, &j) == 2) {
                tra = cra + (i - ranum) * step_ra;
                tdec = cdec + (j - decnum) * step_dec;
                have_target = true;
                what = "tile " + line;
            }
            if (!have_target) continue;
            if (starts_with(line, ";          OK ALT")) {
                ASSERT_LT(k + 3, L.size());
                double alt, az;
                ASSERT_EQ(
                    std::sscanf(L[k + 1].c_str(),
                                ";          Topocentric:  Altitude %lf deg,            Azimuth %lf deg", &alt, &az),
                    2);
                const std::string& rd = L[k + 2];
                const std::size_t a = rd.find("R.A."), b = rd.find(" Dec.");
                ASSERT_NE(a, std::string::npos);
                ASSERT_NE(b, std::string::npos);
                const double ra = hms_text(rd.substr(a + 4, b - a - 4)), dec = dms_text(rd.substr(b + 5));
                ErfaPlace p = erfa_star(tra, tdec, tt, ut, site);
                const double arcsec = 180 * 3600 / M_PI;
                const double dra = std::fabs(std::remainder(ra - p.ra, 2 * M_PI)) * std::cos(p.dec) * arcsec;
                const double ddec = std::fabs(dec - p.dec) * arcsec;
                const double daz = std::fabs(std::remainder(az - p.az, 360.0) * std::cos(p.alt * M_PI / 180));
                EXPECT_LT(dra, 0.15) << what;
                EXPECT_LT(ddec, 0.15) << what;
                EXPECT_NEAR(alt, p.alt, 0.01) << what;
                EXPECT_LT(daz, 0.01) << what;
                worst_place = std::max({worst_place, dra, ddec});
                worst_altaz = std::max({worst_altaz, std::fabs(alt - p.alt), daz});
                EXPECT_TRUE(std::isnan(rejecting_minimum(p))) << what;
                EXPECT_LE(p.alt, lim.emaxalt) << what;
                slot_holds(tt, ut, ut + djd, true);
                ++checked_ok;
                have_target = false;
                tile_accepted = mosaic;
            }
            // A rejection names the first instant at which its rule fails: every earlier
            // instant of the slot keeps every rule, and at that instant ERFA finds the rule
            // failing (or within 0.02 degree of its limit).
            const double sec = instant_of(line);
            double rut = ut, rtt = tt;
            if (starts_with(line, ";  REJECTED") && !std::isnan(sec)) {
                rut = std::floor(ut - 0.5) + 0.5 + sec / 86400.0;
                if (rut < ut - 1e-7) rut += 1.0;
                rtt = tt + (rut - ut);
                EXPECT_LE(rut - ut, djd + 1e-7) << line;
                slot_holds(tt, ut, rut, false);
                const RuleCheck c = erfa_rules(erfa_star(tra, tdec, rtt, rut, site),
                                               erfa_sun(rtt, rut, site, SunDirection::geometric), lim, 0.02);
                EXPECT_TRUE(c.near || line.find("REJECTED " + c.fails + " ") != std::string::npos)
                    << line << " ERFA: " << c.fails;
                if (rut > ut + 1e-7) ++checked_later;
            }
            const std::string bare = without_instant(line);
            double minalt, alt, az;
            if (std::sscanf(bare.c_str(), ";  REJECTED ALT < %lf Alt: %lf deg Az: %lf", &minalt, &alt, &az) == 3) {
                ErfaPlace p = erfa_star(tra, tdec, rtt, rut, site);
                EXPECT_NEAR(alt, p.alt, 0.01) << what;
                EXPECT_NEAR(std::remainder(az - p.az, 360.0) * std::cos(p.alt * M_PI / 180), 0.0, 0.01) << what;
                if (std::fabs(p.alt - minalt) > 0.02) {
                    EXPECT_EQ(rejecting_minimum(p), minalt) << what;
                }
                ++checked_range;
                have_target = false;
            }
            // Below the horizon profile: the limit is the profile's altitude at the printed
            // azimuth, and ERFA puts the position below the profile where no range rejects it.
            double profile_limit;
            if (std::sscanf(bare.c_str(), ";  REJECTED HORIZON < %lf Alt: %lf deg Az: %lf", &profile_limit, &alt,
                            &az) == 3) {
                ASSERT_FALSE(lim.profile.empty()) << line;
                ErfaPlace p = erfa_star(tra, tdec, rtt, rut, site);
                EXPECT_NEAR(alt, p.alt, 0.01) << what;
                EXPECT_NEAR(std::remainder(az - p.az, 360.0) * std::cos(p.alt * M_PI / 180), 0.0, 0.01) << what;
                // The azimuth is printed to 1e-4 degree; no slope of the profile is steeper than 1.
                EXPECT_NEAR(profile_limit, profile_alt(lim.profile, az), 1e-4) << line;
                if (std::fabs(p.alt - profile_limit) > 0.02) {
                    EXPECT_EQ(rejecting_minimum(p), profile_alt(lim.profile, p.az)) << what;
                }
                ++checked_profile;
                have_target = false;
            }
            double maxalt;
            if (std::sscanf(bare.c_str(), ";  REJECTED ALT > %lf Alt: %lf deg Az: %lf", &maxalt, &alt, &az) == 3) {
                ErfaPlace p = erfa_star(tra, tdec, rtt, rut, site);
                EXPECT_NEAR(alt, p.alt, 0.01) << what;
                EXPECT_NEAR(std::remainder(az - p.az, 360.0) * std::cos(p.alt * M_PI / 180), 0.0, 0.01) << what;
                EXPECT_EQ(maxalt, lim.emaxalt) << what;
                EXPECT_TRUE(std::isnan(rejecting_minimum(p))) << what;
                EXPECT_GT(p.alt, lim.emaxalt - 0.02) << what;
                ++checked_above;
                have_target = false;
            }
            double limit, sun_value;
            if (std::sscanf(bare.c_str(), ";  REJECTED SUN ALT > %lf Sun alt: %lf deg", &limit, &sun_value) == 2) {
                EXPECT_NEAR(sun_value, erfa_sun(rtt, rut, site, SunDirection::geometric).alt, 0.01) << line;
                have_target = false;
            }
            if (std::sscanf(bare.c_str(), ";  REJECTED SUN DISTANCE < %lf Sun dist: %lf deg", &limit, &sun_value) ==
                2) {
                const ErfaPlace p = erfa_star(tra, tdec, rtt, rut, site),
                                sun = erfa_sun(rtt, rut, site, SunDirection::geometric);
                double a[3], b[3];
                eraS2c(p.ra, p.dec, a);
                eraS2c(sun.ra, sun.dec, b);
                EXPECT_NEAR(sun_value, eraSepp(a, b) * 180 / M_PI, 0.01) << line;
                have_target = false;
            }
        }
        // Every session shows each kind of outcome.
        EXPECT_GT(checked_ok, 0);
        EXPECT_GT(checked_range, 0);
        if (!lim.profile.empty()) {
            EXPECT_GT(checked_profile, 0);
        }
        all_above += checked_above;
        all_later += checked_later;
    }
    EXPECT_GT(all_above, 0);
    EXPECT_GT(all_later, 0);  // a rule that fails only inside the slot
    std::printf("largest difference from ERFA: place %.3f\", altitude and azimuth %.4f deg\n", worst_place,
                worst_altaz);
}

// The columns first..last (1-based) of an MPC line, as a number.
double mpc_field(const std::string& l, int first, int last) {
    return std::atof(l.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)).c_str());
}

// A CometEls.txt line (orbit type in column 5, perihelion year in 15-18) as its
// perihelion orbit, by the MPC's columns; false for any other line.
bool mpc_comet_orbit(const std::string& l, two_body_support::PerihelionOrbit& o) {
    if (l.size() < 100 || std::string("CPDXIA").find(l[4]) == std::string::npos || l[18] != ' ') return false;
    double d1, d2;
    if (eraCal2jd(static_cast<int>(mpc_field(l, 15, 18)), static_cast<int>(mpc_field(l, 20, 21)), 1, &d1, &d2) != 0)
        return false;
    o = {mpc_field(l, 31, 39),
         mpc_field(l, 42, 49),
         d1 + d2 + mpc_field(l, 23, 29) - 1.0,
         mpc_field(l, 72, 79),
         mpc_field(l, 62, 69),
         mpc_field(l, 52, 59),
         2451545.0};
    return true;
}

// The apparent geocentric direction of date (unit vector) and distance (au) of a body
// whose heliocentric J2000 equatorial position at any TT the function gives: ERFA's Earth
// (eraEpv00), light time, annual aberration, IAU 1976/1980 precession and nutation. Light
// deflection is left out (below 0.01" more than 20 degrees from the Sun).
void erfa_body_apparent(const std::function<void(double, double[3])>& helio, double tt, double w[3], double& dist) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    const double c_au_day = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
    double tau = 0, p[3];
    for (int it = 0; it < 5; ++it) {
        double body[3];
        helio(tt - tau, body);
        eraPmp(body, pvh[0], p);
        tau = eraPm(p) / c_au_day;
    }
    double u[3], v[3], u2[3];
    eraPn(p, &dist, u);
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / c_au_day;
    eraAb(u, v, eraPm(pvh[0]), std::sqrt(1 - eraPm(v) * eraPm(v)), u2);
    double rnpb[3][3];
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraRxp(rnpb, u2, w);
}

// The same body observed from the site at tt and ut (topocentric place, altitude, azimuth).
ErfaPlace erfa_body(const std::function<void(double, double[3])>& helio, double tt, double ut, const ErfaSite& site) {
    double w[3], dist;
    erfa_body_apparent(helio, tt, w, dist);
    return erfa_observed(w, dist, ut, site);
}

// The positions of each orbit-catalogue enquiry against two-body motion, ERFA's Earth, light time, annual
// aberration, IAU 1976/1980 precession and nutation and the site's parallax and diurnal
// aberration: within 0.5".
TEST(Golden, OrbitRecordPlacesAgreeWithTwoBodyMotionAndErfa) {
    int checked = 0;
    double worst = 0;  // arcseconds
    for (const Session& s : kSessions) {
        SCOPED_TRACE(s.name);
        const ErfaSite site = read_site(session_dir(s) + "/kestu.ini");
        std::vector<std::string> L = lines_of(read_file(session_dir(s) + "/expected.txt"));
        for (std::size_t k = 0; k + 2 < L.size(); ++k) {
            const std::size_t at = L[k].find("Name of orbit catalogue file:");
            if (at == std::string::npos) continue;
            const std::string l1 = L[k].substr(L[k].find(") ? ", at) + 4), l2 = L[k + 2];
            // The record's motion: the program's two lines, or a CometEls.txt line read by
            // its columns here.
            std::function<void(double, double[3])> two_body;
            two_body_support::PerihelionOrbit comet{};
            const bool one_line = mpc_comet_orbit(l1, comet);
            if (one_line) {
                two_body = [comet](double t, double out[3]) { two_body_support::position(comet, t, out); };
            } else {
                std::vector<double> el(9);
                ASSERT_EQ(
                    std::sscanf(l1.c_str(), "%lf %lf %lf %lf %lf %lf", &el[0], &el[1], &el[2], &el[3], &el[4], &el[5]),
                    6);
                ASSERT_EQ(std::sscanf(l2.c_str(), "%lf %lf %lf", &el[6], &el[7], &el[8]), 3);
                two_body = [el](double t, double out[3]) { ::two_body(el, t, out); };
            }
            // Every position of the enquiry that was printed (the start time and the
            // trial times of the rise and set search), at the time of the date line
            // before it.
            double tt = 0, ut = 0;
            // The date lines follow the record's echo (one line or two, each with an empty line).
            for (std::size_t j = k + (one_line ? 2 : 3); j + 2 < L.size() && !starts_with(L[j], "Enter starting date");
                 ++j) {
                date_line_jd(L[j], "TDT", tt);
                date_line_jd(L[j], "UT", ut);  // the sessions enter UT: both date lines are printed
                if (!starts_with(L[j], ";          OK ALT")) continue;
                const std::string& rd = L[j + 2];
                const std::size_t a = rd.find("R.A."), b = rd.find(" Dec.");
                ASSERT_NE(b, std::string::npos);
                const double ra = hms_text(rd.substr(a + 4, b - a - 4)), dec = dms_text(rd.substr(b + 5));

                double w[3], dist, era, edec;
                erfa_body_apparent(two_body, tt, w, dist);
                eraC2s(w, &era, &edec);
                erfa_topocentric(era, edec, dist, erfa_last(ut, site), site);
                const double arcsec = 180 * 3600 / M_PI;
                const double dra = std::fabs(std::remainder(ra - era, 2 * M_PI)) * std::cos(edec) * arcsec;
                const double ddec = std::fabs(dec - edec) * arcsec;
                EXPECT_LT(dra, 0.5) << l2 << " line " << j + 1;
                EXPECT_LT(ddec, 0.5) << l2 << " line " << j + 1;
                worst = std::max({worst, dra, ddec});
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
    std::printf("largest difference from two-body motion and ERFA: %.3f\" over %d positions\n", worst, checked);
}

// A crossing that lasts a few minutes inside the slot: a narrow sector (azimuth 100 to 101,
// minimum 80 degrees) that Arcturus crosses in about four minutes while rising. Found with
// ERFA: the slot that holds the crossing is refused at the sector, at an instant where ERFA
// puts the star inside it; the slot that ends before the crossing is accepted.
TEST(Golden, AFewMinutesInsideANarrowSectorRejectTheSlot) {
    const ErfaSite site{5.7133 * M_PI / 180, 43.9317 * M_PI / 180, 650, 10, 935, 69.2};
    const double ra = hms_to_rad(14, 15, 39.7), dec = dms_to_rad(19, 10, 57);
    // Universal time of the crossing of azimuth 100.5 on 2024 March 15, by ERFA (Delta T 69.2 s).
    double d1, d2;
    ASSERT_EQ(eraCal2jd(2024, 3, 15, &d1, &d2), 0);
    const double day = d1 + d2;
    double cross = NAN;
    for (double t = day + 0.75; t < day + 1.25 && std::isnan(cross); t += 10.0 / 86400.0) {
        const ErfaPlace a = erfa_star(ra, dec, t + 69.2 / 86400.0, t, site);
        const ErfaPlace b = erfa_star(ra, dec, t + (69.2 + 10.0) / 86400.0, t + 10.0 / 86400.0, site);
        if (a.alt > 5 && a.az < 100.5 && b.az >= 100.5) cross = t;
    }
    ASSERT_FALSE(std::isnan(cross));
    const std::string dir = make_temp_dir("narrow");
    write_file(dir + "/kestu.ini", "5.7133\n43.9317\n650\n10\n935\n2\n69.2\n");
    write_file(dir + "/limits.ini", "0\n24\n-90\n90\n20\n90\n\n1\n80 100 101\n");
    write_file(dir + "/stars.cat", "Arcturus HR5340 SK1 14 15 39.7 +19 10 57 Boo -0.05\n-\n");
    auto session = [&](double start, double minutes) {
        const double f = (start - day) * 24.0;  // hours from midnight of March 15
        const int h = static_cast<int>(f), m = static_cast<int>((f - h) * 60.0);
        char replies[200];
        std::snprintf(replies, sizeof replies, "2024\n3\n%d\n%d\n%d\n0\n%.9f\n1\n88\nstars.cat\n", 15 + (h >= 24),
                      h % 24, m, minutes / 1440.0);
        return run_kestu(replies, dir).out;
    };
    // Start ten whole minutes before the crossing: a 20-minute slot holds it.
    const double start = std::floor((cross - 10.0 / 1440.0 - day) * 1440.0 + 1e-6) / 1440.0 + day;
    const std::string held = session(start, 20.0);
    const std::size_t at = held.find(";  REJECTED ALT < 80.000000 at ");
    ASSERT_NE(at, std::string::npos) << held;
    const double sec = instant_of(held.substr(at, held.find('\n', at) - at));
    const double t = std::floor(start - 0.5) + 0.5 + sec / 86400.0;
    EXPECT_GT(t, start + 5.0 / 1440.0);  // well inside the slot: the start itself is clear
    const ErfaPlace p = erfa_star(ra, dec, t + 69.2 / 86400.0, t, site);
    EXPECT_GE(p.az, 100.0 - 0.01);
    EXPECT_LE(p.az, 101.0 + 0.01);
    // A 5-minute slot from the same start ends before the star reaches the sector.
    EXPECT_NE(session(start, 5.0).find(";          OK ALT"), std::string::npos);
}

// The planned sessions: a night.ini with an order and rules; one pass, which plans the
// whole catalogue and ends the run.
struct PlannedSession {
    const char* name;
    double start_ut;  // the typed start, universal time (Julian date)
    double djd;
    int count;
};
const PlannedSession kPlanned[] = {
    {"ohp-priority", 2461390.5 + 16.5 / 24.0, 0.0208333, 30},
    {"ohp-most", 2461390.5 + 16.5 / 24.0, 0.0208333, 30},
};

TEST(Golden, PlannedSessionsReproduceTheirScriptsAndKeepTheirOrderAsErfaSeesIt) {
    for (const PlannedSession& p : kPlanned) {
        SCOPED_TRACE(p.name);
        const std::string src = source_path(std::string("tests/golden/") + p.name);
        const std::string dir = copy_of_session(p.name, std::string("golden-") + p.name);
        const RunResult r = run_kestu(read_file(src + "/replies.txt"), dir);
        EXPECT_EQ(r.status, 0);
        const std::string expected = read_file(src + "/expected.txt");
        EXPECT_TRUE(r.out == expected) << "the session's script changed";
        night_oracle::Oracle o(src);
        const bool most = night_oracle::read_night_rules(src + "/night.ini", o);
        const std::vector<night_oracle::Star> stars = night_oracle::read_catalogue(read_file(src + "/stars.cat"));
        const std::vector<std::string> observed =
            night_oracle::expect_planned_night(expected, o, stars, p.start_ut, p.djd, p.count, most);
        EXPECT_GT(observed.size(), 10u);
    }
}

TEST(Golden, ClockAdvancesOnlyAfterAcceptedPositions) {
    for (const Session& s : kSessions) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> L = lines_of(read_file(session_dir(s) + "/expected.txt"));
        std::size_t pass = 0;
        for (std::size_t k = 0; k < L.size(); ++k) {
            if (L[k] != "=============================") continue;
            ASSERT_LT(pass, s.passes.size());
            const Pass& p = s.passes[pass++];
            double d1, d2;
            ASSERT_EQ(eraCal2jd(p.year, p.month, static_cast<int>(p.day), &d1, &d2), 0);
            const double jd0 =
                d1 + d2 + (p.day - std::floor(p.day)) + (p.hours * 3600.0 + p.minutes * 60.0 + p.seconds) / 86400.0;
            int steps = 0, dates = 0, outcomes = 0;
            enum { none, ok, rejected } last = none;
            for (++k; k < L.size() && !starts_with(L[k], "Enter starting date"); ++k) {
                const std::string& line = L[k];
                double ut;
                // The clock's step: after a list target's header, or before a mosaic's tile.
                const bool step = line == ";" && (starts_with(L[k - 1], "setfilename:") ||
                                                  (k + 1 < L.size() && starts_with(L[k + 1], ";        i= ")));
                if (step) {
                    EXPECT_EQ(last, ok) << "line " << k + 1;
                    ++steps;
                } else if (date_line_jd(line, "UT", ut)) {
                    EXPECT_NE(last, rejected) << "line " << k + 1;
                    // The date line shows whole milliseconds.
                    EXPECT_NEAR((ut - (jd0 + steps * p.djd)) * 86400.0, 0.0, 0.0006) << "line " << k + 1;
                    ++dates;
                } else if (starts_with(line, ";          OK ALT")) {
                    last = ok;
                    ++outcomes;
                } else if (starts_with(line, ";  REJECTED ")) {
                    last = rejected;
                    ++outcomes;
                }
            }
            --k;
            EXPECT_GT(dates, 0);
            EXPECT_GT(outcomes, 0);
        }
        EXPECT_EQ(pass, s.passes.size());
    }
}

// The planets and comets of an observing list (`planet NAME`, `orbit NAME` lines of
// ohp-bodies' star catalogue), recomputed apart from the program: a planet from ERFA's
// eraPlan94, a comet from its CometEls.txt line in the session's orbit.cat by the
// universal-variable two-body solution, each with ERFA's Earth, light time, aberration,
// precession and nutation and the site's parallax and diurnal aberration. The printed
// topocentric place must agree within eraPlan94's own error (10" for Venus, 150" for
// Saturn) or 0.5" for a comet, and every rule must hold over the slot by ERFA. A body is
// pointed at afresh exactly at the 10 s samples where ERFA has it one arcminute (within
// 0.5") from the last pointing, and never otherwise before the slot's last 10 s.
TEST(Golden, ListBodiesAgreeWithErfaAndTwoBodyMotion) {
    const auto session = std::find_if(kSessions.begin(), kSessions.end(),
                                      [](const Session& x) { return std::string(x.name) == "ohp-bodies"; });
    ASSERT_NE(session, kSessions.end());
    const Session& s = *session;
    const std::string dir = session_dir(s);
    const ErfaSite site = read_site(dir + "/kestu.ini");
    const Limits lim = read_limits(dir + "/limits.ini");
    const std::vector<std::string> orbits = lines_of(read_file(dir + "/orbit.cat"));
    const double djd = s.passes.at(0).djd;
    const double arcsec = M_PI / (180 * 3600), step = 10.0 / 86400.0;
    struct Planet {
        const char* name;
        int np;
        double tol_arcsec;
    };
    const Planet planets[] = {{"Venus", 2, 10.0}, {"Jupiter", 5, 150.0}, {"Saturn", 6, 150.0}};

    std::vector<std::string> L = lines_of(read_file(dir + "/expected.txt"));
    double tt = 0, ut = 0;
    int accepted = 0, rejected = 0, follows = 0, comets = 0;
    double worst_comet = 0, worst_planet = 0;
    for (std::size_t k = 0; k < L.size(); ++k) {
        date_line_jd(L[k], "TDT", tt);
        date_line_jd(L[k], "UT", ut);
        if (!starts_with(L[k], "setfilename:") || k < 3 || !body_header(L[k - 3])) continue;
        const std::string header = L[k - 3];
        const bool planet = starts_with(header, ";planet ");
        std::string name = header.substr(planet ? 8 : 7);
        std::replace(name.begin(), name.end(), '_', ' ');
        // The body's heliocentric motion and the tolerance of its reference.
        std::function<void(double, double[3])> helio;
        double tol = 0.5;
        if (planet) {
            const Planet* found = nullptr;
            for (const Planet& p : planets)
                if (strcasecmp(p.name, name.c_str()) == 0) found = &p;
            if (!found) {
                // The Moon, which the session only rejects far below its limit.
                EXPECT_TRUE(starts_with(L[k + 1], ";  REJECTED ALT < ")) << L[k + 1];
                ++rejected;
                continue;
            }
            const int np = found->np;
            tol = found->tol_arcsec;
            helio = [np](double t, double out[3]) {
                double pv[2][3];
                eraPlan94(2400000.5, t - 2400000.5, np, pv);
                eraCp(pv[0], out);
            };
        } else {
            two_body_support::PerihelionOrbit o{};
            bool found = false;
            for (const std::string& l : orbits)
                if (!found && l.find(name) != std::string::npos && mpc_comet_orbit(l, o)) found = true;
            if (!found) {
                // The minor planet, which the session only rejects far below the horizon.
                EXPECT_TRUE(starts_with(L[k + 1], ";  REJECTED ALT < ")) << L[k + 1];
                ++rejected;
                continue;
            }
            helio = [o](double t, double out[3]) { two_body_support::position(o, t, out); };
            ++comets;
        }
        SCOPED_TRACE(header);
        // The outcome: the OK block or a rejection, after the date lines of its slot.
        std::size_t j = k + 1;
        while (j < L.size() && !starts_with(L[j], ";          OK ALT") && !starts_with(L[j], ";  REJECTED")) {
            date_line_jd(L[j], "TDT", tt);
            date_line_jd(L[j], "UT", ut);
            ++j;
        }
        ASSERT_LT(j + 2, L.size());
        if (starts_with(L[j], ";  REJECTED")) {
            double minalt, alt, az;
            ASSERT_EQ(std::sscanf(without_instant(L[j]).c_str(), ";  REJECTED ALT < %lf Alt: %lf deg Az: %lf", &minalt,
                                  &alt, &az),
                      3);
            const ErfaPlace p = erfa_body(helio, tt, ut, site);
            EXPECT_LT(p.alt, minalt - 1.0);
            ++rejected;
            continue;
        }
        // The place pointed at, at the slot's start.
        const std::string& rd = L[j + 2];
        const std::size_t a = rd.find("R.A."), b = rd.find(" Dec.");
        ASSERT_NE(b, std::string::npos);
        double pointed[2] = {hms_text(rd.substr(a + 4, b - a - 4)), dms_text(rd.substr(b + 5))};
        auto off = [&](const ErfaPlace& p, double ra, double dec) {
            double x[3], y[3];
            eraS2c(p.ra, p.dec, x);
            eraS2c(ra, dec, y);
            return eraSepp(x, y) / arcsec;
        };
        const ErfaPlace start = erfa_body(helio, tt, ut, site);
        double d = off(start, pointed[0], pointed[1]);
        EXPECT_LT(d, tol);
        (planet ? worst_planet : worst_comet) = std::max(planet ? worst_planet : worst_comet, d);
        std::printf("%s at its slot's start: %.2f\" from ERFA\n", name.c_str(), d);
        // Every rule over the slot, by ERFA, every minute and at its end.
        for (double t = 0; t <= djd + 1e-9; t += std::min(60.0 / 86400.0, djd - t > 1e-9 ? djd - t : 1.0)) {
            const ErfaPlace p = erfa_body(helio, tt + t, ut + t, site);
            const RuleCheck c = erfa_rules(p, erfa_sun(tt + t, ut + t, site, SunDirection::geometric), lim, 0.02);
            EXPECT_EQ(c.fails, "") << t * 86400 << " s into the slot";
            if (t >= djd - 1e-9) break;
        }
        // The fresh pointings, in order: each comment line gives its instant and place.
        struct Fresh {
            double ut, ra, dec;
        };
        std::vector<Fresh> fresh;
        for (std::size_t f = j + 3;
             f < L.size() && L[f] != ";" && !(starts_with(L[f], ";  ") && !starts_with(L[f], ";   ")); ++f) {
            if (!starts_with(L[f], ";          Follow ")) continue;
            int h, mi;
            double sec;
            const std::size_t at_pos = L[f].rfind(" at ");
            ASSERT_EQ(std::sscanf(L[f].c_str() + at_pos, " at %dh %dm %lfs UT", &h, &mi, &sec), 3) << L[f];
            const std::size_t fa = L[f].find("R.A."), fb = L[f].find(" Dec.");
            ASSERT_NE(fb, std::string::npos);
            double fut = std::floor(ut - 0.5) + 0.5 + (h * 3600 + mi * 60 + sec) / 86400.0;
            if (fut < ut - 1e-7) fut += 1.0;
            fresh.push_back({fut, hms_text(L[f].substr(fa + 4, fb - fa - 4)), dms_text(L[f].substr(fb + 5))});
            // Its wait line and its pointing command come next.
            ASSERT_LT(f + 2, L.size());
            EXPECT_TRUE(starts_with(L[f + 1], "waituntil:")) << L[f + 1];
            EXPECT_TRUE(starts_with(L[f + 2], "goto: ")) << L[f + 2];
        }
        // Against ERFA's motion at the 10 s samples of the slot, from where ERFA has the
        // body at the last pointing.
        ErfaPlace last = start;
        std::size_t next = 0;
        for (long n = 1; static_cast<double>(n + 1) * step <= djd; ++n) {
            const double at = ut + static_cast<double>(n) * step;
            const ErfaPlace p = erfa_body(helio, tt + (at - ut), at, site);
            const double moved = off(p, last.ra, last.dec) / 60.0;  // arcminutes
            const bool printed = next < fresh.size() && std::fabs(fresh[next].ut - at) * 86400.0 < 0.002;
            if (std::fabs(moved - 1.0) > 0.5 / 60.0) {
                EXPECT_EQ(printed, moved > 1.0) << (at - ut) * 86400 << " s";
            }
            if (!printed) continue;
            EXPECT_LT(off(p, fresh[next].ra, fresh[next].dec), tol);
            last = p;
            ++next;
            ++follows;
        }
        EXPECT_EQ(next, fresh.size()) << "fresh pointings at instants that are no sample of the slot";
        ++accepted;
    }
    EXPECT_EQ(accepted, 3);  // Venus, the comet and Saturn
    EXPECT_EQ(rejected, 3);  // Jupiter, the minor planet and the Moon
    EXPECT_EQ(comets, 1);
    EXPECT_GT(follows, 0);
    std::printf("list bodies against ERFA: comet %.3f\", planets %.2f\" (eraPlan94); %d fresh pointings\n", worst_comet,
                worst_planet, follows);
}

}  // namespace
