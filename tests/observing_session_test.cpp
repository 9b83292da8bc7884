// Whole observing sessions of the kestu binary, each run in a scratch folder with its own
// site, limits, templates and catalogue and scripted replies: the horizon that no script
// points below, ephemeris tabulations whose clock moves on, the topocentric pointing place
// (checked against ERFA), passes that each send their templates once, lose no record and
// close the port, the observing list's clock, and the limits used without limits.ini.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "observe/observe.h"
#include "support/erfa_places.h"
#include "support/script_text.h"
#include "support/starts_with.h"
#include "support/test_support.h"

#include <erfa.h>
#include <erfam.h>

namespace {

// Haute-Provence, times entered with TDT and UT taken as equal (one date line per date).
const char* kSite = "5.7133\n43.9317\n650\n0\n1010\n0\n0\n";

// Stars that never set at Haute-Provence, and Canopus, which never rises there.
const char* kDubhe = "Dubhe HR4301 SK0 11 03 43.67 +61 45 03.7 UMa 1.79\n";
const char* kMerak = "Merak HR4295 SA1 11 01 50.48 +56 22 56.7 UMa 2.37\n";
const char* kKochab = "Kochab HR5563 SK4 14 50 42.33 +74 09 19.8 UMi 2.08\n";
const char* kPolaris = "Polaris HR424 SF7 02 31 49.09 +89 15 50.8 UMi 1.98\n";
const char* kCaph = "Caph HR21 SF2 00 09 10.68 +59 08 59.2 Cas 2.27\n";
const char* kSchedar = "Schedar HR168 SK0 00 40 30.44 +56 32 14.4 Cas 2.24\n";
const char* kCanopus = "Canopus HR2326 SF0 06 23 57.11 -52 41 44.4 Car -0.74\n";

// Limits that pass every record of magnitude 9 or brighter, up to 90 degrees, no ranges.
const char* kOpenLimits = "0\n24\n-90\n90\n9\n90\n\n0\n";

struct Output {
    std::string out, err;
    int status;
    std::vector<std::string> lines;
};

// Runs kestu in a fresh folder holding the given files, with standard error kept apart.
Output run_session(const std::vector<std::pair<std::string, std::string>>& files, const std::string& replies) {
    const std::string dir = make_temp_dir("session");
    for (const auto& [name, text] : files) write_file(dir + "/" + name, text);
    const std::string wrapper = make_temp_dir("wrapper") + "/kestu.sh";
    write_file(wrapper, std::string("#!/bin/sh\nexec '") + KESTU_BIN + "' 2> '" + dir + "/stderr.txt'\n");
    chmod(wrapper.c_str(), 0755);
    RunResult r = run_program(wrapper, replies, dir);
    Output o{r.out, read_file(dir + "/stderr.txt"), r.status, {}};
    // The prompts end without line ends: put what follows the last prompt of a line on
    // a line of its own.
    for (std::string l : lines_of(r.out)) {
        l = without_instant(l);
        const std::size_t q = l.rfind("? ");
        if (q != std::string::npos && q + 2 < l.size()) {
            o.lines.push_back(l.substr(0, q + 2));
            l = l.substr(q + 2);
        }
        o.lines.push_back(l);
    }
    return o;
}

// Seconds from the start of the month of a date line (";2024 March 15 Friday 21h 00m
// 00.000s  TDT"); false for any other line.
bool date_seconds(const std::string& line, double& t) {
    const std::optional<DateLine> d = read_date_line(line);
    if (!d) return false;
    t = d->day * 86400.0 + d->hours * 3600.0 + d->minutes * 60.0 + d->seconds;
    return true;
}

// The outcome of one target of an observing list: its name, the time it was computed at
// (the last date line before its gate line), and the gate line.
struct Target {
    std::string name;
    double t = NAN;
    std::string gate;  // "OK", or the rejection line
    double alt = NAN;
};

std::vector<Target> targets_of(const std::vector<std::string>& L) {
    std::vector<Target> out;
    double now = NAN;
    std::string name;
    for (const std::string& l : L) {
        double t;
        if (date_seconds(l, t)) now = t;
        if (starts_with(l, "setfilename:")) name = l.substr(12);
        if (starts_with(l, "Enter starting date")) name.clear();
        const bool ok = starts_with(l, ";          OK ALT");
        if ((ok || starts_with(l, ";  REJECTED")) && !name.empty()) out.push_back({name, now, ok ? "OK" : l, NAN});
        double alt;
        if (std::sscanf(l.c_str(), ";          Topocentric:  Altitude %lf", &alt) == 1 && !out.empty())
            out.back().alt = alt;
    }
    return out;
}

// Every pointing command of a script lies at or above the horizon.
void expect_nothing_below_the_horizon(const std::vector<std::string>& L) {
    for (std::size_t k = 0; k < L.size(); ++k) {
        double alt;
        if (std::sscanf(L[k].c_str(), ";          Topocentric:  Altitude %lf", &alt) == 1) {
            EXPECT_GE(alt, 0.0) << "line " << k + 1 << ": " << L[k];
        }
    }
}

// ---- the horizon ----------------------------------------------------------------------

TEST(Horizon, MosaicsAndListsNeverPointBelowIt) {
    // One range towards the north-east only: nothing covers Canopus in the south.
    const std::string limits = "0\n24\n-90\n90\n9\n85\n\n1\n25 0 120\n";
    const std::string when = "2024\n3\n15\n21\n0\n0\n0.01\n";
    struct Case {
        const char* what;
        std::string object, catalogue;
        int rejections;  // lines "REJECTED ALT < 0.000000"
    };
    const std::vector<Case> cases = {
        {"mosaic around a star that never rises there", "111", std::string(kCanopus) + "-\n", 9},
        {"observing list", "88", std::string(kCanopus) + kPolaris + "-\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Output o = run_session({{"kestu.ini", kSite},
                                {"limits.ini", limits},
                                {"mosaic.ini", "40\n30\n1\n1\n"},
                                {"exposure.ini", "expose:120\n"},
                                {"stars.cat", c.catalogue}},
                               when + "2\n" + c.object + "\nstars.cat\n");
        EXPECT_EQ(o.status, 0);
        expect_nothing_below_the_horizon(o.lines);
        int below = 0;
        for (const std::string& l : o.lines) {
            double alt, az;
            if (std::sscanf(l.c_str(), ";  REJECTED ALT < 0.000000 Alt: %lf deg Az: %lf", &alt, &az) == 2) {
                ++below;
                EXPECT_LT(alt, -5.0) << l;
                EXPECT_GT(az, 120.0) << l;  // outside the one range
            }
        }
        EXPECT_EQ(below, c.rejections) << o.out;
        // Polaris, up, is still observed.
        if (c.object == "88") {
            EXPECT_NE(o.out.find("goto:   3 0"), std::string::npos) << o.out;
        }
    }
}

TEST(Horizon, MosaicKeepsTheObserversMaximumAltitude) {
    // Dubhe stands above 15 degrees all night; a maximum of 10 degrees leaves nothing.
    Output o = run_session({{"kestu.ini", kSite},
                            {"limits.ini", "0\n24\n-90\n90\n9\n10\n\n0\n"},
                            {"mosaic.ini", "40\n30\n1\n1\n"},
                            {"stars.cat", std::string(kDubhe) + "-\n"}},
                           "2024\n3\n15\n21\n0\n0\n0.01\n1\n111\nstars.cat\n");
    EXPECT_EQ(o.status, 0);
    int tiles = 0;
    for (const std::string& l : o.lines) tiles += starts_with(l, ";        i= ");
    EXPECT_EQ(tiles, 9);
    EXPECT_EQ(o.out.find("goto:"), std::string::npos) << o.out;
    int too_high = 0;  // each tile rejected with its reason
    for (const std::string& l : o.lines) too_high += starts_with(l, ";  REJECTED ALT > 10.000000 Alt: ");
    EXPECT_EQ(too_high, 9) << o.out;
}

// ---- ephemeris tabulations ------------------------------------------------------------

// The times of the tabulation steps of the last enquiry: the date line that starts
// each step (the first after the object prompt, then the first after each ";").
std::vector<double> step_times(const std::vector<std::string>& L, std::size_t from) {
    std::vector<double> times;
    bool expect_step = true;
    for (std::size_t k = from; k < L.size(); ++k) {
        double t;
        if (expect_step && date_seconds(L[k], t)) {
            times.push_back(t);
            expect_step = false;
        }
        if (L[k] == ";") expect_step = true;
    }
    return times;
}

std::size_t last_object_prompt(const std::vector<std::string>& L) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < L.size(); ++k)
        if (L[k].find("Planet number 0-9") != std::string::npos) at = k + 1;
    return at;
}

TEST(Tabulation, EveryStepMovesOnAndShowsTheBody) {
    // Mars hourly at 0 C and 1010 mb, before any observing configuration: three steps an
    // hour apart, each showing the body's own position right after its date line.
    const std::string mars = "2024\n3\n15\n20\n0\n0\n0.041666666666666667\n3\n4\n";
    Output o = run_session({{"kestu.ini", kSite}}, mars);
    EXPECT_EQ(o.status, 0);
    const std::size_t from = last_object_prompt(o.lines);
    std::vector<double> t = step_times(o.lines, from);
    ASSERT_EQ(t.size(), 3u) << o.out;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k] - t[0], 3600.0 * k, 0.002) << k;
    EXPECT_NEAR(t[0], 15 * 86400.0 + 20 * 3600.0, 0.002);
    int own = 0;
    for (std::size_t k = from; k + 1 < o.lines.size(); ++k) {
        double x;
        if (date_seconds(o.lines[k], x) && (x == t[0] || x == t[1] || x == t[2]) &&
            starts_with(o.lines[k + 1], ";          OK ALT"))
            ++own;
    }
    EXPECT_GE(own, 3);

    // After an observing-list pass whose last record failed the filters, with limits that
    // reject everything below 89 degrees: every Mars position prints its rejection, and
    // the clock still moves on an hour a step.
    const std::string list = "2024\n3\n15\n19\n0\n0\n0.01\n2\n88\nstars.cat\n";
    Output after = run_session(
        {{"kestu.ini", kSite},
         {"limits.ini", "0\n24\n-90\n90\n9\n90\n\n1\n89 0 360\n"},
         {"stars.cat", std::string(kDubhe) + "Faint HR1 SA0 10 00 00 +60 00 00 UMa 15.0\n" + kMerak + "-\n"}},
        list + mars);
    EXPECT_EQ(after.status, 0);
    const std::size_t mars_from = last_object_prompt(after.lines);
    t = step_times(after.lines, mars_from);
    ASSERT_EQ(t.size(), 3u) << after.out;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k] - t[0], 3600.0 * k, 0.002) << k;
    int rejected = 0, semicolons = 0;
    for (std::size_t k = mars_from; k < after.lines.size(); ++k) {
        rejected += starts_with(after.lines[k], ";  REJECTED ALT < 89.000000 Alt: ");
        semicolons += after.lines[k] == ";";
        EXPECT_FALSE(starts_with(after.lines[k], "goto:")) << after.lines[k];
    }
    EXPECT_GE(rejected, 3);
    EXPECT_EQ(semicolons, 3);
}

// ---- passes ---------------------------------------------------------------------------

struct Pass {
    std::vector<std::string> lines;  // from the separator to the end of the pass
};

std::vector<Pass> passes_of(const std::vector<std::string>& L) {
    std::vector<Pass> p;
    for (const std::string& l : L) {
        if (l == "=============================") p.emplace_back();
        if (starts_with(l, "Enter starting date")) {
            if (!p.empty() && !p.back().lines.empty() && p.back().lines.back() != "<ended>")
                p.back().lines.push_back("<ended>");
            continue;
        }
        if (!p.empty() && (p.back().lines.empty() || p.back().lines.back() != "<ended>")) p.back().lines.push_back(l);
    }
    for (Pass& x : p)
        if (!x.lines.empty() && x.lines.back() == "<ended>") x.lines.pop_back();
    return p;
}

TEST(Passes, EachSendsItsTemplatesOnceLosesNoRecordAndClosesThePort) {
    const std::vector<std::string> names = {"Polaris", "Dubhe", "Merak", "Kochab", "Caph", "Schedar"};
    const std::string catalogue = std::string(kPolaris) + kDubhe + kMerak + kKochab + kCaph + kSchedar + "-\n";
    // Three passes of 2, 3 and 5 tries; the third meets the catalogue's end.
    const std::string replies =
        "2024\n3\n15\n21\n0\n0\n0.01\n2\n88\nstars.cat\n"
        "\n\n\n22\n\n\n\n3\n88\n"
        "\n\n\n23\n\n\n\n5\n88\n";
    Output o = run_session({{"kestu.ini", kSite},
                            {"limits.ini", kOpenLimits},
                            {"camera.ini", "opencommport:\nsetcooler:-20\n"},
                            {"exposure.ini", "setfilter:L\nexpose:120\n"},
                            {"stars.cat", catalogue}},
                           replies);
    EXPECT_EQ(o.status, 0);
    expect_nothing_below_the_horizon(o.lines);

    // The echo lines count from 0 in every pass.
    int echoes_at_zero = 0;
    for (const std::string& l : o.lines) echoes_at_zero += starts_with(l, "Cameraini cnt = 0 val = <opencommport:");
    EXPECT_EQ(echoes_at_zero, 3);
    EXPECT_EQ(o.out.find("Cameraini cnt = 3"), std::string::npos);
    EXPECT_EQ(o.out.find("expini cnt = 3"), std::string::npos);

    std::vector<Pass> passes = passes_of(o.lines);
    ASSERT_EQ(passes.size(), 3u) << o.out;
    const std::vector<std::vector<std::string>> expected = {
        {"Polaris", "Dubhe"}, {"Merak", "Kochab", "Caph"}, {"Schedar"}};
    for (std::size_t p = 0; p < passes.size(); ++p) {
        SCOPED_TRACE("pass " + std::to_string(p + 1));
        const std::vector<std::string>& L = passes[p].lines;
        // Opens with the camera lines, once.
        ASSERT_GE(L.size(), 4u);
        EXPECT_EQ(L[1], "");
        EXPECT_EQ(L[2], "opencommport:");
        EXPECT_EQ(L[3], "setcooler:-20");
        int camera = 0, gotos = 0, filters = 0, exposures = 0;
        std::vector<std::string> headers;
        for (std::size_t k = 0; k < L.size(); ++k) {
            camera += L[k] == "opencommport:";
            filters += L[k] == "setfilter:L";
            exposures += L[k] == "expose:120";
            if (starts_with(L[k], "goto:")) {
                ++gotos;
                // Each pointing command is followed by the exposure lines, once.
                ASSERT_LT(k + 2, L.size());
                EXPECT_EQ(L[k + 1], "setfilter:L");
                EXPECT_EQ(L[k + 2], "expose:120");
            }
            if (starts_with(L[k], "setfilename:")) headers.push_back(L[k].substr(12));
        }
        EXPECT_EQ(camera, 1);
        EXPECT_EQ(filters, gotos);
        EXPECT_EQ(exposures, gotos);
        // Each record's header appears once, in the pass that computes it.
        EXPECT_EQ(headers, expected[p]);
        EXPECT_EQ(gotos, static_cast<int>(expected[p].size()));
        // Closes the port, then a blank line.
        ASSERT_GE(L.size(), 2u);
        EXPECT_EQ(L[L.size() - 2], "closecommport:");
        EXPECT_EQ(L.back(), "");
    }
    // Each record was computed once, in catalogue order.
    std::vector<std::string> computed;
    for (const Target& t : targets_of(o.lines)) computed.push_back(t.name);
    EXPECT_EQ(computed, names);
}

// ---- the observing list's clock --------------------------------------------------------

TEST(ListClock, FirstTargetAtTheStartThenOneIntervalAfterEachAcceptedTarget) {
    const double djd = 0.0104167;  // 900.003 s
    struct Case {
        const char* what;
        std::string before;  // records before the first target that reaches the gate
    };
    const std::vector<Case> cases = {
        {"nothing before", ""},
        {"a comment line", "# bright stars of the northern sky\n"},
        {"an unreadable record", "Broken HR1 SA0 xx 00 00 +10 00 00 Ori 1.0\n"},
        {"a record that fails the filters", "Faint HR2 SA0 10 00 00 +60 00 00 UMa 15.0\n"},
        {"all three",
         "# northern sky\nBroken HR1 SA0 xx 00 00 +10 00 00 Ori 1.0\n"
         "Faint HR2 SA0 10 00 00 +60 00 00 UMa 15.0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dubhe accepted, Canopus rejected by the range of 5 degrees all round, Kochab at
        // the same time, Polaris one interval later.
        const std::string catalogue = c.before + kDubhe + kCanopus + kKochab + kPolaris + "-\n";
        const std::string limits = "0\n24\n-90\n90\n9\n90\n\n1\n5 0 360\n";
        Output o = run_session({{"kestu.ini", kSite}, {"limits.ini", limits}, {"stars.cat", catalogue}},
                               "2024\n3\n15\n21\n0\n0\n0.0104167\n10\n88\nstars.cat\n");
        EXPECT_EQ(o.status, 0);
        std::vector<Target> t = targets_of(o.lines);
        ASSERT_EQ(t.size(), 4u) << o.out;
        const double start = 15 * 86400.0 + 21 * 3600.0;
        const struct {
            const char* name;
            bool accepted;
            int intervals;
        } want[] = {{"Dubhe", true, 0}, {"Canopus", false, 1}, {"Kochab", true, 1}, {"Polaris", true, 2}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(t[k].name, want[k].name);
            if (want[k].accepted) {
                EXPECT_EQ(t[k].gate, "OK");
            } else {
                EXPECT_TRUE(starts_with(t[k].gate, ";  REJECTED ALT < 5.000000 Alt: -")) << t[k].gate;
            }
            EXPECT_NEAR(t[k].t - start, want[k].intervals * djd * 86400.0, 0.002) << t[k].name;
        }
        // One ";" per accepted target that has a successor: after Dubhe and after Kochab.
        int semicolons = 0;
        const std::vector<Pass> passes = passes_of(o.lines);
        ASSERT_EQ(passes.size(), 1u);
        for (const std::string& l : passes[0].lines) semicolons += l == ";" ? 1 : 0;
        const int header_semicolons = 2 * 4;  // two in each record's header block
        EXPECT_EQ(semicolons - header_semicolons, 2);
    }
}

// ---- without limits.ini ---------------------------------------------------------------

TEST(NoLimitsFile, OpenFiltersTheHorizonStillAndOneLineOnStandardError) {
    const std::string catalogue = std::string("Dim HR9 QQ 23 00 00 +80 00 00 Cep 19.5\n") +
                                  "TooDim HR8 SA0 12 00 00 +80 00 00 UMa 20.5\n" + kCanopus + kDubhe + "-\n";
    Output o = run_session({{"kestu.ini", kSite}, {"stars.cat", catalogue}},
                           "2024\n3\n15\n21\n0\n0\n0.01\n10\n88\nstars.cat\n");
    EXPECT_EQ(o.status, 0);
    std::vector<Target> t = targets_of(o.lines);
    ASSERT_EQ(t.size(), 3u) << o.out;
    EXPECT_EQ(t[0].name, "Dim");  // any class, magnitudes to 20
    EXPECT_EQ(t[0].gate, "OK");
    EXPECT_EQ(t[1].name, "Canopus");
    EXPECT_TRUE(starts_with(t[1].gate, ";  REJECTED ALT < 0.000000 Alt: -")) << t[1].gate;
    EXPECT_EQ(t[2].name, "Dubhe");
    EXPECT_EQ(t[2].gate, "OK");
    EXPECT_EQ(o.out.find("setfilename:TooDim"), std::string::npos);
    EXPECT_NE(o.out.find(";  FILTERED TooDim: magnitude 20.5 fainter than 20\n"), std::string::npos);
    expect_nothing_below_the_horizon(o.lines);
    EXPECT_EQ(
        o.err,
        "kestu: limits.ini not found: using every right ascension and declination, magnitudes to 20, every class, "
        "altitudes from 0 to 90 degrees and no azimuth ranges\n");
    // Nothing of it reaches the script.
    EXPECT_EQ(o.out.find("limits.ini"), std::string::npos);
}

// ---- the topocentric pointing place ---------------------------------------------------

// The Moon tabulated at five sites, each at steps that run round the clock, with the rise,
// transit and set trials: every printed place is the topocentric one, within 1" of ERFA's
// topocentric place of the apparent geocentric place that the program hands to altaz.
TEST(Topocentric, MoonPointingPlaceAgreesWithErfa) {
    struct Site {
        const char* name;
        double elong, lat, height;
    };
    const std::vector<Site> sites = {{"Haute-Provence", 5.7133, 43.9317, 650},
                                     {"La Silla", -70.7346, -29.2563, 2400},
                                     {"equator", 0.0, 0.0, 0.0},
                                     {"Tromso", 18.9553, 69.6492, 100},
                                     {"Mauna Kea", -155.4681, 19.8207, 4205}};
    const double arcsec = 180 * 3600 / M_PI;
    double worst = 0, largest_parallax = 0;
    int checked = 0;
    for (const Site& s : sites) {
        SCOPED_TRACE(s.name);
        char ini[256];
        std::snprintf(ini, sizeof ini, "%.4f\n%.4f\n%.0f\n10\n1010\n0\n0\n", s.elong, s.lat, s.height);
        Output o = run_session({{"kestu.ini", ini}}, "2024\n3\n15\n0\n0\n0\n0.23\n5\n3\n");
        EXPECT_EQ(o.status, 0);
        // Printed places with the date of the date line before them.
        struct Printed {
            double jd, ra, dec;
        };
        std::vector<Printed> printed;
        double jd = NAN;
        for (std::size_t k = 0; k < o.lines.size(); ++k) {
            date_line_jd(o.lines[k], "TDT", jd);
            const std::string& l = o.lines[k];
            const std::size_t a = l.find("Topocentric: R.A."), b = l.find(" Dec.");
            if (a == std::string::npos || b == std::string::npos) continue;
            printed.push_back({jd, hms_text(l.substr(a + 17, b - a - 17)), dms_text(l.substr(b + 5))});
        }
        ASSERT_GE(printed.size(), 5u) << o.out;  // each step's own place at least
        // The geocentric places at the same dates, from the query tool.
        std::ostringstream q;
        q.precision(17);
        for (const Printed& p : printed) q << "apparent moon " << p.jd << "\n";
        RunResult e = run_eph(q.str());
        ASSERT_EQ(e.status, 0);
        std::vector<std::string> answers = lines_of(e.out);
        ASSERT_EQ(answers.size(), printed.size());
        for (std::size_t k = 0; k < printed.size(); ++k) {
            double ra, dec, dist;
            ASSERT_EQ(std::sscanf(answers[k].c_str(), "%lf %lf %lf", &ra, &dec, &dist), 3);
            // TDT and UT are taken as equal here.
            const ErfaSite site{s.elong * M_PI / 180, s.lat * M_PI / 180, s.height, 10, 1010, 0};
            double tra = ra, tdec = dec;
            erfa_topocentric(tra, tdec, dist, erfa_last(printed[k].jd, site), site);
            const double dra = std::fabs(std::remainder(printed[k].ra - tra, 2 * M_PI)) * std::cos(tdec) * arcsec;
            const double ddec = std::fabs(printed[k].dec - tdec) * arcsec;
            EXPECT_LT(dra, 1.0) << "jd " << printed[k].jd;
            EXPECT_LT(ddec, 1.0) << "jd " << printed[k].jd;
            worst = std::max({worst, dra, ddec});
            largest_parallax = std::max(largest_parallax, eraSeps(ra, dec, tra, tdec) * arcsec / 60);
            ++checked;
        }
    }
    // The check means something only where the parallax is large.
    EXPECT_GT(largest_parallax, 50.0);
    std::printf("%d places: largest difference from ERFA %.3f\", largest parallax %.1f'\n", checked, worst,
                largest_parallax);
}

}  // namespace
