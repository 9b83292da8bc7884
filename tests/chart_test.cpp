// The night chart (kestu --chart FILE.svg): the document is XML; every observed target
// is drawn with a curve whose samples and highest point agree with the script's own
// altitude lines and with an independent ERFA computation of the same instants; the
// twilight boundaries lie where the Sun (ERFA, and the query tool for the horizon itself)
// stands at their altitudes; the forbidden region of the sky map is that of limits.ini,
// read back from its geometry; a chart that cannot be written fails the run with status
// 1; and the dialogue and the script are the same with the option as without it. Every
// chart made here is parsed as XML. A pass of any span or length gives a chart of bounded
// size (a note where the span cannot be drawn, marks where there are too many targets for
// curves), and text that is not UTF-8 is replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "common/state.h"
#include "common/svg_writer.h"
#include "console/console.h"
#include "observe/altitude_sampler.h"
#include "observe/chart_file.h"
#include "observe/observe.h"
#include "support/bounded_run.h"
#include "support/erfa_places.h"
#include "support/same_bits.h"
#include "support/sample_files.h"
#include "support/test_support.h"
#include "time/time.h"

#include <erfa.h>
#include <erfam.h>

namespace {

namespace fs = std::filesystem;

// ---- reading the chart back ---------------------------------------------------------
// The writer puts every element on a line of its own, its attributes double-quoted.
struct Element {
    std::string tag;
    std::map<std::string, std::string> attr;
    std::string text;  // of a one-line element with content
    double num(const std::string& name) const {
        auto it = attr.find(name);
        if (it == attr.end()) throw std::runtime_error("no attribute " + name + " on <" + tag + ">");
        return std::stod(it->second);
    }
    bool has_class(const std::string& c) const {
        auto it = attr.find("class");
        if (it == attr.end()) return false;
        std::istringstream words(it->second);
        for (std::string w; words >> w;)
            if (w == c) return true;
        return false;
    }
};

std::string unescape(std::string s) {
    const std::pair<const char*, const char*> ents[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : ents)
        for (std::size_t k; (k = s.find(from)) != std::string::npos;) s.replace(k, std::string(from).size(), to);
    return s;
}

std::vector<Element> elements(const std::string& svg) {
    static const std::regex open_tag(R"re(^\s*<([A-Za-z][\w-]*)((?:\s+[\w:-]+="[^"]*")*)\s*/?>(.*)$)re");
    static const std::regex attr(R"re(([\w:-]+)="([^"]*)")re");
    std::vector<Element> out;
    for (const std::string& line : lines_of(svg)) {
        std::smatch m;
        if (!std::regex_match(line, m, open_tag)) continue;
        Element e;
        e.tag = m[1];
        const std::string attrs = m[2];
        for (auto it = std::sregex_iterator(attrs.begin(), attrs.end(), attr); it != std::sregex_iterator(); ++it)
            e.attr[(*it)[1]] = unescape((*it)[2]);
        std::string rest = m[3];
        const std::size_t close = rest.find("</");
        if (close != std::string::npos) e.text = unescape(rest.substr(0, close));
        out.push_back(e);
    }
    return out;
}

// The elements that follow `from` up to its closing </g> (one level of <g> groups).
std::vector<Element> children(const std::string& svg, const std::string& marker) {
    const std::size_t at = svg.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t end = svg.find("</g>", at);
    return elements(svg.substr(at, end - at));
}

// Whether python3's XML parser takes the file.
bool parses_as_xml(const std::string& path) {
    const ShellResult r =
        run_shell("python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' '" + path + "'", "");
    if (r.status != 0) ADD_FAILURE() << path << ": " << r.err;
    return r.status == 0;
}

std::vector<std::pair<double, double>> points_of(const std::string& s) {
    std::vector<std::pair<double, double>> p;
    std::istringstream in(s);
    for (std::string w; in >> w;) {
        const std::size_t c = w.find(',');
        p.push_back({std::stod(w.substr(0, c)), std::stod(w.substr(c + 1))});
    }
    return p;
}

// ---- a run in a copy of examples/ ---------------------------------------------------
struct Night {
    std::string dir, svg, script, out, err;
    int status = -1;
};

Night run_night(const std::string& tag, const std::string& replies, const std::string& limits = "",
                const std::string& catalogue = "") {
    Night n;
    n.dir = copy_of_examples(tag);
    if (!limits.empty()) write_file(n.dir + "/limits.ini", limits);
    if (!catalogue.empty()) write_file(n.dir + "/stars.cat", catalogue);
    const ArgsRun r = run_kestu_args({"--script", "night.script", "--chart", "night.svg"}, replies, n.dir);
    n.out = r.out;
    n.err = r.err;
    n.status = r.status;
    if (fs::exists(n.dir + "/night.svg")) {
        n.svg = read_file(n.dir + "/night.svg");
        EXPECT_TRUE(parses_as_xml(n.dir + "/night.svg"));
    }
    if (fs::exists(n.dir + "/night.script")) n.script = read_file(n.dir + "/night.script");
    return n;
}

// ---- the script ---------------------------------------------------------------------
// The observed targets of a script in order, with the altitude printed for each.
std::vector<std::pair<std::string, double>> observed_in_script(const std::string& script) {
    std::vector<std::pair<std::string, double>> out;
    std::string name;
    for (const std::string& line : lines_of(script)) {
        if (line.rfind("setfilename:", 0) == 0) name = line.substr(12);
        double alt;
        if (std::sscanf(line.c_str(), ";          Topocentric:  Altitude %lf", &alt) == 1) out.push_back({name, alt});
    }
    return out;
}

// The file names of the list's planet and orbit targets (`planet NAME`, `orbit NAME`
// lines), whose places move: the chart draws them along their own paths.
std::vector<std::string> bodies_in_script(const std::string& script) {
    std::vector<std::string> out;
    const std::vector<std::string> l = lines_of(script);
    for (std::size_t k = 3; k < l.size(); ++k)
        if (l[k].rfind("setfilename:", 0) == 0 &&
            (l[k - 3].rfind(";planet ", 0) == 0 || l[k - 3].rfind(";orbit ", 0) == 0))
            out.push_back(l[k].substr(12));
    return out;
}

// Jupiter observed at tt and ut by ERFA: eraPlan94 (good to about 80" heliocentric) and
// eraEpv00, light time, aberration, precession and nutation, then the site.
ErfaPlace erfa_jupiter(double tt, double ut, const ErfaSite& site) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    const double c = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
    double tau = 0.0, p[3];
    for (int i = 0; i < 5; ++i) {
        double pv[2][3];
        eraPlan94(2400000.5, tt - tau - 2400000.5, 5, pv);
        eraPmp(pv[0], pvh[0], p);
        tau = eraPm(p) / c;
    }
    double dist, u[3], v[3], u2[3], rnpb[3][3], w[3];
    eraPn(p, &dist, u);
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / c;
    eraAb(u, v, eraPm(pvh[0]), std::sqrt(1 - eraPm(v) * eraPm(v)), u2);
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraRxp(rnpb, u2, w);
    return erfa_observed(w, dist, ut, site);
}

// A name as the script's file name gives it: '/' and blanks made '_'.
std::string as_file_name(std::string name) {
    for (char& c : name)
        if (c == '/' || c == ' ') c = '_';
    return name;
}

const std::string kNightReplies = night_replies();

// The Moon of an observing list is drawn along its own path, some 13 degrees a day: the
// highest of its curve's 5-minute samples is that of ERFA's Moon (eraMoon98, good to
// about 10"; precession and nutation, the site's parallax and refraction), not that of a
// fixed place, which it leaves by half a degree an hour.
TEST(ChartTest, AMovingTargetIsDrawnAlongItsPath) {
    const Night n = run_night("chart-moon", kNightReplies, "", "planet Moon\n-\n");
    ASSERT_EQ(n.status, 0) << n.err;
    const ErfaSite site = read_site(n.dir + "/kestu.ini");
    const std::vector<Element> all = elements(n.svg);
    int moons = 0;
    for (const Element& t : all) {
        if (!(t.tag == "g" && t.has_class("target") && t.has_class("observed"))) continue;
        ASSERT_EQ(t.attr.at("data-name"), "Moon");
        const int samples = static_cast<int>(t.num("data-samples"));
        const double jd0 = t.num("data-jd-first"), jd1 = t.num("data-jd-last");
        ASSERT_GT(jd1 - jd0, 0.1);
        double best = -1e9, fixed = -1e9;
        for (int k = 0; k < samples; ++k) {
            const double jd = k == samples - 1 ? jd1 : jd0 + k * (5.0 / 1440.0);
            const double tt = jd + site.delta_t / 86400.0;  // input in UT
            double pv[2][3], rnpb[3][3], w[3], dist, u[3];
            eraMoon98(2400000.5, tt - 2400000.5, pv);
            eraPn(pv[0], &dist, u);
            eraPnm80(2400000.5, tt - 2400000.5, rnpb);
            eraRxp(rnpb, u, w);
            best = std::max(best, erfa_observed(w, dist, jd, site).alt);
            fixed = std::max(fixed, erfa_star(t.num("data-ra"), t.num("data-dec"), tt, jd, site).alt);
        }
        EXPECT_NEAR(best, t.num("data-alt-max"), 0.02);
        EXPECT_GT(std::fabs(fixed - t.num("data-alt-max")), 0.1);  // a fixed place is far off
        ++moons;
    }
    EXPECT_EQ(moons, 1);
}

TEST(ChartTest, ExampleNightIsXmlAndScriptIsUnchanged) {
    const Night n = run_night("chart-night", kNightReplies);
    ASSERT_EQ(n.status, 0) << n.err;
    EXPECT_EQ(n.err, "");
    EXPECT_TRUE(parses_as_xml(n.dir + "/night.svg"));
    EXPECT_NE(n.svg.find("width=\"1200\""), std::string::npos);

    const ArgsRun plain = run_kestu_args({"--script", "plain.script"}, kNightReplies, n.dir);
    ASSERT_EQ(plain.status, 0);
    EXPECT_EQ(plain.out, n.out);
    EXPECT_EQ(read_file(n.dir + "/plain.script"), n.script);
    // The committed example is what this build writes.
    EXPECT_EQ(read_file(source_path("examples/night.script")), n.script);
}

TEST(ChartTest, ObservedTargetsMatchTheScriptAndErfa) {
    const Night n = run_night("chart-targets", kNightReplies);
    ASSERT_EQ(n.status, 0) << n.err;
    const ErfaSite site = read_site(n.dir + "/kestu.ini");
    const auto script = observed_in_script(n.script);
    ASSERT_GE(script.size(), 5u);

    const std::vector<Element> all = elements(n.svg);
    Element panel;
    for (const Element& e : all)
        if (e.has_class("altitude-panel")) panel = e;
    const double top = panel.num("data-top"), bottom = panel.num("data-bottom");

    std::vector<Element> observed;
    for (const Element& e : all)
        if (e.tag == "g" && e.has_class("target") && e.has_class("observed")) observed.push_back(e);
    ASSERT_EQ(observed.size(), script.size());

    int jupiters = 0;
    MaxDiff script_diff("slot altitude against the script"), erfa_diff("highest sample against ERFA"),
        drawn_diff("highest point drawn against the data");
    for (std::size_t i = 0; i < observed.size(); ++i) {
        const Element& t = observed[i];
        SCOPED_TRACE(t.attr.at("data-name"));
        EXPECT_EQ(as_file_name(t.attr.at("data-name")), script[i].first);
        const std::vector<std::string> bodies = bodies_in_script(n.script);
        const bool body = std::find(bodies.begin(), bodies.end(), script[i].first) != bodies.end();
        EXPECT_EQ(t.num("data-order"), static_cast<double>(i + 1));
        // The script prints three decimals.
        script_diff.add(t.num("data-slot-alt") - script[i].second);
        script_diff.add(t.num("data-gate-alt") - script[i].second);

        // The same 5-minute instants, independently.
        const int samples = static_cast<int>(t.num("data-samples"));
        const double jd0 = t.num("data-jd-first"), jd1 = t.num("data-jd-last");
        double best = -1e9, best_jupiter = -1e9;
        for (int k = 0; k < samples; ++k) {
            const double jd = k == samples - 1 ? jd1 : jd0 + k * (5.0 / 1440.0);
            const double tt = jd + site.delta_t / 86400.0;  // input in UT
            best = std::max(best, erfa_star(t.num("data-ra"), t.num("data-dec"), tt, jd, site).alt);
            if (script[i].first == "Jupiter") best_jupiter = std::max(best_jupiter, erfa_jupiter(tt, jd, site).alt);
        }
        if (script[i].first == "Jupiter") {
            // The planet's own path, within eraPlan94's accuracy.
            EXPECT_NEAR(best_jupiter, t.num("data-alt-max"), 0.03);
            ++jupiters;
        }
        // A star's place is fixed; a planet or orbit target's data-ra and data-dec are where
        // it stood at its slot's start, and its curve follows it.
        if (!body) erfa_diff.add(best - t.num("data-alt-max"), static_cast<double>(i));

        // The curve drawn reaches that height.
        const std::vector<Element> parts = children(n.svg, "data-name=\"" + t.attr.at("data-name") + "\" data-order");
        double min_y = 1e9;
        int curves = 0, points = 0;
        for (const Element& p : parts)
            if (p.tag == "polyline" && p.has_class("curve")) {
                ++curves;
                for (const auto& [x, y] : points_of(p.attr.at("points"))) {
                    min_y = std::min(min_y, y);
                    ++points;
                }
            }
        EXPECT_EQ(curves, 1);
        EXPECT_EQ(points, samples);
        drawn_diff.add((bottom - min_y) / (bottom - top) * 90.0 - t.num("data-alt-max"));
    }
    std::printf("largest differences: slot %.5f deg, highest sample %.5f deg, drawn %.5f deg\n", script_diff.max(),
                erfa_diff.max(), drawn_diff.max());
    EXPECT_LE(script_diff.max(), 0.00056);
    EXPECT_LT(erfa_diff.max(), 0.002);
    EXPECT_LT(drawn_diff.max(), 0.005);
    EXPECT_EQ(jupiters, 1);  // the example night observes Jupiter after its stars

    // Every target the gate turned away is drawn faint with its reason.
    int rejected = 0;
    for (const Element& e : all)
        if (e.tag == "g" && e.has_class("target") && e.has_class("rejected")) {
            ++rejected;
            EXPECT_NE(n.script.find(";  " + e.attr.at("data-reason") + "\n"), std::string::npos)
                << e.attr.at("data-reason");
        }
    int rejected_in_script = 0;
    for (const std::string& line : lines_of(n.script)) rejected_in_script += line.rfind(";  REJECTED", 0) == 0;
    EXPECT_EQ(rejected, rejected_in_script);
    EXPECT_GT(rejected, 0);
}

TEST(ChartTest, TwilightBoundariesStandAtTheirSunAltitudes) {
    // One target an hour from 16h30 UT, each Polaris, which the gate accepts all night: the
    // span runs from before sunset to after sunrise.
    std::string polaris;
    for (int k = 1; k <= 17; ++k)
        polaris += "Polaris" + std::to_string(k) + " HR424 SF7 02 31 49.09 +89 15 50.8 UMi 1.98\n";
    const Night n =
        run_night("chart-twilight", "2026\n12\n16\n16\n30\n0\n0.0416667\n17\n88\nstars.cat\n", "", polaris + "-\n");
    ASSERT_EQ(n.status, 0) << n.err;
    const ErfaSite site = read_site(n.dir + "/kestu.ini");
    std::map<std::string, int> seen;
    MaxDiff erfa("Sun against ERFA"), eph("Sun against kestu-eph at the horizon");
    for (const Element& e : elements(n.svg)) {
        if (!e.has_class("twilight-boundary")) continue;
        ++seen[e.attr.at("data-event")];
        const double level = e.num("data-alt"), ut = e.num("data-ut");
        if (level < -2.0) {  // where there is no refraction
            const double tt = ut + site.delta_t / 86400.0;
            erfa.add(erfa_sun(tt, ut, site, SunDirection::light_time).airless_alt - level, ut);
        } else {
            // The horizon itself: the program's refracted altitude, through the query tool
            // (which takes TDT equal to UT: 69 s move the Sun by 0.0008 degree).
            char q[256];
            std::snprintf(q, sizeof q, "site %.10f %.10f %.3f %.3f %.3f\napparent sun %.10f\n", site.elong * 180 / M_PI,
                          site.phi * 180 / M_PI, site.height, site.temp, site.press, ut);
            const RunResult r = run_eph(q);
            ASSERT_EQ(r.status, 0) << r.out;
            const std::vector<std::string> l = lines_of(r.out);
            double ra, dec, dist, alt, az;
            ASSERT_EQ(std::sscanf(l.at(1).c_str(), "%lf %lf %lf", &ra, &dec, &dist), 3);
            std::snprintf(q, sizeof q, "site %.10f %.10f %.3f %.3f %.3f\naltaz %.17g %.17g %.17g %.10f\n",
                          site.elong * 180 / M_PI, site.phi * 180 / M_PI, site.height, site.temp, site.press, ra, dec,
                          dist, ut);
            const RunResult a = run_eph(q);
            ASSERT_EQ(std::sscanf(lines_of(a.out).at(1).c_str(), "%lf %lf", &alt, &az), 2);
            eph.add(alt - level, ut);
        }
    }
    for (const char* event : {"sunset", "civil dusk", "nautical dusk", "astronomical dusk", "astronomical dawn",
                              "nautical dawn", "civil dawn", "sunrise"})
        EXPECT_EQ(seen[event], 1) << event;
    std::printf("largest differences: twilight %.5f deg (ERFA), horizon %.5f deg (kestu-eph)\n", erfa.max(), eph.max());
    EXPECT_LT(erfa.max(), 0.002);
    EXPECT_LT(eph.max(), 0.002);
}

// The ranges and the maximum altitude read back from the sky map's geometry.
TEST(ChartTest, ForbiddenRegionIsThatOfLimitsIni) {
    struct Case {
        const char* name;
        std::string limits;  // empty: examples/limits.ini
        double max_alt;
        std::vector<std::vector<double>> ranges;  // min altitude, first and last azimuth
    };
    const Case cases[] = {
        {"examples", "", 85, {{25, 0, 120}, {15, 120, 240}, {30, 240, 360}}},
        {"uneven",
         "0\n24\n-90\n90\n20\n70\n\n4\n10 0 45\n40 45 90\n0 150 200\n20 300 359.5\n",
         70,
         {{10, 0, 45}, {40, 45, 90}, {0, 150, 200}, {20, 300, 359.5}}},
        // A range whose first azimuth is greater than its last runs through north.
        {"through north", "0\n24\n-90\n90\n20\n70\n\n2\n35 330 30\n10 100 200\n", 70, {{35, 330, 30}, {10, 100, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Night n = run_night(std::string("chart-limits-") + c.name, kNightReplies, c.limits);
        ASSERT_EQ(n.status, 0) << n.err;
        const std::vector<Element> all = elements(n.svg);
        Element map;
        std::vector<Element> drawn;
        const Element* zenith = nullptr;
        for (const Element& e : all) {
            if (e.has_class("sky-map")) map = e;
            if (e.has_class("forbidden-range")) drawn.push_back(e);
            if (e.has_class("forbidden-zenith")) zenith = &e;
        }
        const double cx = map.num("data-cx"), cy = map.num("data-cy"), R = map.num("data-r");
        ASSERT_NE(zenith, nullptr);
        EXPECT_EQ(zenith->num("data-max-alt"), c.max_alt);
        EXPECT_NEAR(zenith->num("r"), R * (90 - c.max_alt) / 90, 0.002);
        ASSERT_EQ(drawn.size(), c.ranges.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const Element& e = drawn[i];
            const double lo = c.ranges[i][1], last = c.ranges[i][2], min_alt = c.ranges[i][0];
            const double hi = last < lo ? last + 360 : last;  // azimuths counted on through north
            EXPECT_EQ(e.num("data-min-alt"), min_alt);
            EXPECT_EQ(e.num("data-az-start"), lo);
            EXPECT_EQ(e.num("data-az-end"), last);
            // Every vertex lies on the range's minimum-altitude circle or on the horizon,
            // within its azimuths, and both edges run the whole range.
            std::string d = e.attr.at("d");
            for (char& ch : d)
                if (ch == 'M' || ch == 'L' || ch == 'Z') ch = ' ';
            double az_min_inner = 1e9, az_max_inner = -1e9, az_min_outer = 1e9, az_max_outer = -1e9;
            std::vector<double> inner_azimuths;
            for (const auto& [x, y] : points_of(d)) {
                const double r = std::hypot(x - cx, y - cy);
                double az = std::atan2(-(x - cx), -(y - cy)) * 180 / M_PI;
                if (az < -0.01) az += 360;
                if (std::fabs(az - 360) < 0.01 && hi >= 359.99) az = 360;  // the north point of a range ending at 360
                if (az < 0.01 && lo > 0.0) az += 360;
                if (last < lo && az <= last + 0.01) az += 360;
                const bool inner = std::fabs(r - R * (90 - min_alt) / 90) < 0.01;
                const bool outer = std::fabs(r - R) < 0.01;
                EXPECT_TRUE(inner || outer) << "radius " << r;
                EXPECT_GE(az, lo - 0.01);
                EXPECT_LE(az, hi + 0.01);
                if (inner) {
                    az_min_inner = std::min(az_min_inner, az), az_max_inner = std::max(az_max_inner, az);
                    inner_azimuths.push_back(az);
                }
                if (outer) az_min_outer = std::min(az_min_outer, az), az_max_outer = std::max(az_max_outer, az);
            }
            for (double a : {az_min_inner, az_min_outer}) EXPECT_NEAR(a, lo, 0.01);
            for (double a : {az_max_inner, az_max_outer}) EXPECT_NEAR(a, hi, 0.01);
            // The edge follows the circle: its points stand at most a degree apart.
            std::sort(inner_azimuths.begin(), inner_azimuths.end());
            for (std::size_t k = 1; k < inner_azimuths.size(); ++k)
                EXPECT_LE(inner_azimuths[k] - inner_azimuths[k - 1], 1.01) << "at " << inner_azimuths[k];
        }
    }
}

// The horizon profile read back from the sky map: the part below it is shaded, its edge
// at the profile's altitude (linear between the points, a step drawn where two points
// share an azimuth) all round, its other edge the horizon; nothing without a profile.
TEST(ChartTest, TheHorizonProfileIsShadedBelowItsLine) {
    struct Case {
        const char* name;
        const char* profile;                            // nullptr: no horizon.txt
        std::vector<std::pair<double, double>> points;  // the same, from 0 to 360, by hand
    };
    const Case cases[] = {
        {"none", nullptr, {}},
        {"slopes and a step",
         "0 10\n90 30\n180 30\n180 5\n270 20\n360 10\n",
         {{0, 10}, {90, 30}, {180, 30}, {180, 5}, {270, 20}, {360, 10}}},
        // neither end given: north takes 15 from the east side and 25 from the west
        {"through north", "# no north\n30 15\n300 25\n", {{0, 15}, {30, 15}, {300, 25}, {360, 25}}},
    };
    auto profile_at = [](const std::vector<std::pair<double, double>>& pts, double az) {
        std::size_t i = 0;
        while (i + 1 < pts.size() && pts[i + 1].first <= az) ++i;
        if (i + 1 == pts.size()) return pts[i].second;
        return pts[i].second +
               (az - pts[i].first) / (pts[i + 1].first - pts[i].first) * (pts[i + 1].second - pts[i].second);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = copy_of_examples(std::string("chart-profile-") + c.name,
                                                 [](const std::string& f) { return f != "horizon.txt"; });
        if (c.profile) write_file(dir + "/horizon.txt", c.profile);
        const ArgsRun r = run_kestu_args({"--chart", "night.svg"}, kNightReplies, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<Element> all = elements(read_file(dir + "/night.svg"));
        Element map;
        std::vector<Element> drawn;
        for (const Element& e : all) {
            if (e.has_class("sky-map")) map = e;
            if (e.has_class("forbidden-profile")) drawn.push_back(e);
        }
        if (!c.profile) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        const double cx = map.num("data-cx"), cy = map.num("data-cy"), R = map.num("data-r");
        const std::string d = drawn[0].attr.at("d");
        const std::size_t second = d.find("M", 1);
        ASSERT_NE(second, std::string::npos);
        auto vertices = [](std::string part) {
            for (char& ch : part)
                if (ch == 'M' || ch == 'L' || ch == 'Z') ch = ' ';
            return points_of(part);
        };
        std::vector<double> azimuths;
        for (const auto& [x, y] : vertices(d.substr(0, second))) {
            const double alt = 90.0 * (1.0 - std::hypot(x - cx, y - cy) / R);
            double az = std::atan2(-(x - cx), -(y - cy)) * 180 / M_PI;
            if (az < -0.01) az += 360;
            // On a step, or at north between two ends, the vertex may belong to either side.
            double lo = 1e9, hi = -1e9;
            for (double a : {az - 0.02, az, az + 0.02, az + 360 - 0.02, az - 360 + 0.02}) {
                if (a < 0 || a > 360) continue;
                lo = std::min(lo, profile_at(c.points, a));
                hi = std::max(hi, profile_at(c.points, a));
            }
            for (const auto& q : c.points)
                if (std::fabs(q.first - az) < 0.02 || std::fabs(q.first - az - 360) < 0.02) {
                    lo = std::min(lo, q.second);
                    hi = std::max(hi, q.second);
                }
            EXPECT_GE(alt, lo - 0.02) << "az " << az;
            EXPECT_LE(alt, hi + 0.02) << "az " << az;
            azimuths.push_back(az < 0.01 && !azimuths.empty() ? 360.0 : az);
        }
        // The line runs all round, its vertices at most a degree apart.
        std::sort(azimuths.begin(), azimuths.end());
        ASSERT_FALSE(azimuths.empty());
        EXPECT_NEAR(azimuths.front(), 0.0, 0.01);
        EXPECT_NEAR(azimuths.back(), 360.0, 0.01);
        for (std::size_t k = 1; k < azimuths.size(); ++k) EXPECT_LE(azimuths[k] - azimuths[k - 1], 1.01);
        // The other edge is the horizon.
        const auto outer = vertices(d.substr(second));
        EXPECT_GE(outer.size(), 360u);
        for (const auto& [x, y] : outer) EXPECT_NEAR(std::hypot(x - cx, y - cy), R, 0.01);
    }
}

TEST(ChartTest, ChartThatCannotBeWrittenFailsTheRun) {
    const std::string dir = copy_of_examples("chart-unwritable");
    // Two observing-list passes: the second pass's chart is night-2.svg.
    const std::string two_passes = kNightReplies + "\n\n\n\n\n\n\n4\n88\n";
    fs::create_directory(dir + "/blocked-2.svg");
    struct Case {
        const char* chart;
        const std::string& replies;
        bool dialogue_runs;  // false: refused at the start, before any work
        const char* message;
    };
    const Case cases[] = {
        {"no-such-folder/night.svg", two_passes, false, "kestu: cannot open the chart file no-such-folder/night.svg: "},
        {"/dev/full", kNightReplies, true, "kestu: the chart file /dev/full was not written completely: "},
        {"blocked.svg", two_passes, true, "kestu: cannot open the chart file blocked-2.svg: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chart);
        const ArgsRun r = run_kestu_args({"--script", "s.script", "--chart", c.chart}, c.replies, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(!r.out.empty(), c.dialogue_runs);
        if (c.dialogue_runs) {  // the script itself is complete
            const ArgsRun plain = run_kestu_args({"--script", "p.script"}, c.replies, dir);
            EXPECT_EQ(r.out, plain.out);
            EXPECT_EQ(read_file(dir + "/s.script"), read_file(dir + "/p.script"));
        }
    }
    EXPECT_TRUE(parses_as_xml(dir + "/blocked.svg"));
}

TEST(ChartTest, GoldenSessionsAreUnchangedAndChartEveryPass) {
    int all_tiles = 0;
    for (const char* session : {"ohp-spring", "lasilla-winter"}) {
        SCOPED_TRACE(session);
        const std::string dir = make_temp_dir(std::string("chart-golden-") + session);
        const std::string src = source_path(std::string("tests/golden/") + session);
        for (const auto& f : fs::directory_iterator(src))
            fs::copy_file(f.path(), dir + "/" + f.path().filename().string());
        const ArgsRun r = run_kestu_args({"--chart", "c.svg"}, read_file(src + "/replies.txt"), dir);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, read_file(src + "/expected.txt"));
        // Two observing-list passes and a mosaic.
        for (const char* f : {"c.svg", "c-2.svg", "c-3.svg"}) EXPECT_TRUE(parses_as_xml(dir + "/" + f)) << f;
        EXPECT_FALSE(fs::exists(dir + "/c-4.svg"));
        // The mosaic's tiles: one mark for each pointing of its script part.
        const std::string expected = read_file(src + "/expected.txt");
        const std::size_t mosaic = expected.find("; ranum=");
        ASSERT_NE(mosaic, std::string::npos);
        int gotos = 0;
        for (const std::string& line : lines_of(expected.substr(mosaic))) gotos += line.rfind("goto:", 0) == 0;
        int tiles = 0;
        for (const Element& e : elements(read_file(dir + "/c-3.svg"))) tiles += e.has_class("tile");
        EXPECT_EQ(tiles, gotos);
        all_tiles += tiles;
    }
    EXPECT_GT(all_tiles, 0);
}

TEST(ChartTest, NoPassNoChart) {
    const std::string dir = copy_of_examples("chart-none");
    // Jupiter, one step: a tabulation, not an observing pass.
    const ArgsRun r = run_kestu_args({"--chart", "none.svg"}, "2026\n12\n16\n21\n30\n0\n0.0104167\n1\n5\n", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/none.svg"));
}

// The chart's reductions print nothing and leave every variable of the running pass as
// they found it, bit for bit, while giving the same altitude as the pass's own step.
TEST(ChartTest, SamplingIsQuietAndLeavesThePassAlone) {
    reset_module_state();
    objnum = 88;
    session.gate.ehorizon = 1;
    JD = 2461391.625;  // 03h UT: night at the built-in site
    catstar star{"Capella", 2451545.0, 1.3818, 0.8028, 0.0, 0.0, 0.0, 0.0, 0.08};
    elobject = &star;
    std::string printed = capture_stdout([] {
        update();
        earth_step();
        dostar();
    });
    ASSERT_NE(printed.find("OK ALT"), std::string::npos) << printed;
    const std::size_t line = printed.find("Altitude ");
    const double step_alt = std::atof(printed.c_str() + line + 9);

    auto snapshot = [] {
        std::vector<double> v{JD,
                              TDT,
                              UT,
                              jdeps,
                              eps,
                              coseps,
                              sineps,
                              jdnut,
                              nutl,
                              nuto,
                              EO,
                              SE,
                              SO,
                              pq,
                              ep,
                              qe,
                              jvearth,
                              dradt,
                              ddecdt,
                              r_trnsit,
                              r_rise,
                              r_set,
                              t_trnsit,
                              t_rise,
                              t_set,
                              day,
                              seconds,
                              static_cast<double>(objnum),
                              static_cast<double>(eskip),
                              static_cast<double>(rejectalt),
                              static_cast<double>(f_trnsit),
                              static_cast<double>(cyear)};
        for (const double* a : {rearth, eapolar, robject, obpolar, vearth}) v.insert(v.end(), a, a + 3);
        return v;
    };
    const std::vector<double> before = snapshot();
    const void* object_before = elobject;
    SkyPosition at_step, sun, moon;
    printed = capture_stdout([&] {
        at_step = star_position(star, JD);
        sun = sun_position(JD + 0.3);
        moon = moon_position(JD - 0.2);
        star_position(star, JD + 0.1);
    });
    EXPECT_EQ(printed, "");
    const std::vector<double> after = snapshot();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(same_bits(before[i], after[i])) << i;
    EXPECT_EQ(elobject, object_before);
    EXPECT_NEAR(at_step.alt_deg, step_alt, 0.0005);
    EXPECT_TRUE(std::isfinite(sun.alt_deg) && std::isfinite(moon.alt_deg));
    reset_module_state();
}

// ---- passes beyond what a chart can draw ---------------------------------------------
int count_class(const std::vector<Element>& all, const std::string& c) {
    int n = 0;
    for (const Element& e : all) n += e.has_class(c);
    return n;
}

// Intervals and dates far beyond a night: the chart says so in a note, with a bounded
// axis, and the run and its script are those of a run without the chart.
TEST(ChartTest, HugeSpansAreDrawnAsANote) {
    struct Case {
        const char* what;
        std::string replies;
        bool note;  // false: an ordinary chart
    };
    const std::string tail = "\n27\n88\nstars.cat\n";
    // A slot longer than a day is never accepted, so an interval that long holds the clock
    // at the start: an ordinary chart of one instant's tries.
    const Case cases[] = {
        {"interval of 1e308 days", "2026\n12\n16\n18\n0\n0\n1e308" + tail, false},
        {"interval of 2e9 days", "2026\n12\n16\n18\n0\n0\n2e9" + tail, false},
        {"Day.fraction of 1e15", "2026\n12\n1e15\n18\n0\n0\n0.0208333" + tail, true},
        {"Day.fraction of 1e19", "2026\n12\n1e19\n18\n0\n0\n0.0208333" + tail, true},
        {"Day.fraction of -1e19", "2026\n12\n-1e19\n18\n0\n0\n0.0208333" + tail, true},
        {"interval of 40 days", "2026\n12\n16\n18\n0\n0\n40" + tail, false},
        {"mosaic at intervals of 1e308 days", "2026\n12\n16\n18\n0\n0\n1e308\n27\n111\nstars.cat\n", false},
        // Slots of a day are accepted only in the polar night: a site 0.5 degree from the pole.
        {"interval of a day: ticks at 0h with their dates", "2026\n12\n16\n18\n0\n0\n1" + tail, false},
        {"4713 B.C.", "-4713\n1\n1.5\n18\n0\n0\n0.0208333" + tail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = copy_of_examples("chart-huge");
        if (std::string(c.what).find("ticks at 0h") != std::string::npos)
            write_file(dir + "/kestu.ini", "0\n89.5\n0\n-20\n1000\n2\n69.2\n");
        const ShellResult r = bounded_run(dir, "--script s.script --chart c.svg", c.replies);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(fs::exists(dir + "/c.svg"));
        EXPECT_TRUE(parses_as_xml(dir + "/c.svg"));
        const std::string svg = read_file(dir + "/c.svg");
        EXPECT_LT(svg.size(), c.note ? 100000u : 2000000u);
        const std::vector<Element> all = elements(svg);
        int notes = 0, ticks = 0;
        for (const Element& e : all) {
            if (e.has_class("chart-note") && e.text.find("its altitudes are not drawn") != std::string::npos) ++notes;
            if (e.tag == "text" && e.attr.count("y") && e.attr.at("y") == "515.0") {  // tick labels
                ++ticks;
                if (std::string(c.what).find("ticks at 0h") != std::string::npos) {
                    EXPECT_EQ(e.text.rfind("Dec ", 0), 0u) << e.text;
                }
            }
        }
        EXPECT_EQ(notes, c.note ? 1 : 0);
        EXPECT_LE(ticks, 17);
        EXPECT_EQ(count_class(all, "sun") > 0, !c.note);
        const ShellResult plain = bounded_run(dir, "--script p.script", c.replies);
        EXPECT_EQ(plain.status, 0);
        EXPECT_EQ(r.out, plain.out);
        EXPECT_EQ(read_file(dir + "/s.script"), read_file(dir + "/p.script"));
    }
}

// Names that are not UTF-8 (saved in Latin-1) and names full of XML's own characters.
TEST(ChartTest, NamesThatAreNotUtf8OrHoldMarkupMakeValidXml) {
    const std::string dir = copy_of_examples("chart-names");
    std::string cat = read_file(dir + "/stars.cat");
    auto rename = [&](const std::string& from, const std::string& to) {
        const std::size_t at = cat.find(from + " ");
        ASSERT_NE(at, std::string::npos) << from;
        cat.replace(at, from.size(), to);
    };
    rename("Procyon", "Proc\xe9on");
    rename("Sirius", "S&i<r>i\"u's");
    rename("Arcturus", "Arc\xf0\x9f\x8c\x9fturus\xc3");  // a four-byte character, then a cut one
    write_file(dir + "/stars.cat", cat);
    const ArgsRun r = run_kestu_args({"--script", "s.script", "--chart", "c.svg"}, kNightReplies, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(parses_as_xml(dir + "/c.svg"));
    // The script keeps the names as the catalogue gives them.
    const std::string script = read_file(dir + "/s.script");
    EXPECT_NE(script.find("setfilename:Proc\xe9on\n"), std::string::npos);
    // The chart names them with the bad bytes replaced, read back by the XML parser.
    const ShellResult names = run_shell(
        "python3 -c 'import sys, xml.etree.ElementTree as E\n"
        "for e in E.parse(sys.argv[1]).iter():\n"
        "    n = e.get(\"data-name\")\n"
        "    if n: sys.stdout.buffer.write((n + \"\\n\").encode())' c.svg",
        "", dir);
    ASSERT_EQ(names.status, 0) << names.err;
    const std::vector<std::string> got = lines_of(names.out);
    for (const char* want : {"Proc\xef\xbf\xbdon", "S&i<r>i\"u's", "Arc\xf0\x9f\x8c\x9fturus\xef\xbf\xbd"})
        EXPECT_NE(std::find(got.begin(), got.end(), want), got.end()) << want;
}

// The replacement of bad bytes agrees with Python's UTF-8 decoder ("replace": one U+FFFD
// for each maximal ill-formed sequence) on every kind of ill-formed sequence.
TEST(ChartTest, BadBytesAreReplacedAsTheUnicodeStandardCountsThem) {
    const std::vector<std::string> cases = {
        "plain",
        "Proc\xe9on",
        "\xc3\xa9t\xc3\xa9",
        "\xc3",
        "\xc3(",
        "\x80\x80",
        "\xc0\xaf",
        "\xe0\x80\xaf",
        "\xe0\xa0",
        "\xe2\x82\xac",
        "\xe2\x82",
        "\xed\xa0\x80",
        "\xed\x9f\xbf",
        "\xef\xbb\xbf",
        "\xf0\x9f\x98\x80",
        "\xf0\x9f\x98",
        "\xf0\x80\x80\x80",
        "\xf4\x8f\xbf\xbf",
        "\xf4\x90\x80\x80",
        "\xf5\x80",
        "\xfe\xff",
        // The split ends the \xac escape; no comma is missing.
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
        "a\xe2\x82\xe2\x82\xac"
        "b",
    };
    std::string input;
    for (const std::string& c : cases) input += c + "\n";
    const ShellResult py = run_shell(
        "python3 -c 'import sys\n"
        "for l in sys.stdin.buffer.read().split(b\"\\n\")[:-1]:\n"
        "    sys.stdout.buffer.write(l.decode(\"utf-8\", \"replace\").encode() + b\"\\n\")'",
        input);
    ASSERT_EQ(py.status, 0) << py.err;
    const std::vector<std::string> want = lines_of(py.out);
    ASSERT_EQ(want.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(xml_escape(cases[i]), want[i]) << i;
    // XML has no U+FFFE or U+FFFF.
    EXPECT_EQ(xml_escape("a\xef\xbf\xbe\xef\xbf\xbfz"), "a\xef\xbf\xbd\xef\xbf\xbdz");
}

// A catalogue of the given number of records in the sky of examples/limits.ini: about
// half of them dropped by its catalogue limits, the others tried 20 seconds apart.
std::string long_catalogue(int n) {
    std::string cat;
    char line[160];
    for (int i = 0; i < n; ++i) {
        const int ra = (i * 7919) % 86400;
        const double dec = (i * 104729) % 1800 / 10.0 - 90.0, mag = (i * 31) % 140 / 10.0;
        const double a = std::fabs(dec);
        std::snprintf(line, sizeof line, "Star%06d HD%d SA0 %02d %02d %02d.0 %s%02d %02d %02d.0 Xx %.1f\n", i, i,
                      ra / 3600, ra % 3600 / 60, ra % 60, dec < 0 ? "-" : "+", static_cast<int>(a),
                      static_cast<int>(a * 60) % 60, static_cast<int>(a * 3600) % 60, mag);
        cat += line;
    }
    return cat + "-\n";
}

// The counts of the script's summary line: read, observed, rejected, filtered.
std::vector<long> summary_counts(const std::string& script) {
    const std::size_t at = script.find(";  SUMMARY ");
    long read = 0, observed = 0, rejected = 0, filtered = 0;
    if (at == std::string::npos ||
        std::sscanf(script.c_str() + at,
                    ";  SUMMARY %ld records read: %ld observed, %ld rejected by the horizon, %*d by the Sun, %ld",
                    &read, &observed, &rejected, &filtered) != 4)
        ADD_FAILURE() << "no summary";
    return {read, observed, rejected, filtered};
}

// A list of a few thousand records: every tried target is a mark, without curves, labels
// or tooltips of its own; the records dropped by the catalogue limits are counted. The
// chart's size follows the area the marks cover, not the number of targets.
TEST(ChartTest, LongListIsDrawnAsMarksAndCounts) {
    const std::string dir = copy_of_examples("chart-long");
    write_file(dir + "/stars.cat", long_catalogue(4000));
    const std::string replies = "2026\n12\n16\n18\n0\n0\n0.000231481\n4010\n88\nstars.cat\n";
    const ShellResult r = bounded_run(dir, "--script s.script --chart c.svg", replies);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(parses_as_xml(dir + "/c.svg"));
    const std::string svg = read_file(dir + "/c.svg");
    const std::vector<long> counts = summary_counts(read_file(dir + "/s.script"));
    ASSERT_EQ(counts[0], 4000);
    ASSERT_GT(counts[1] + counts[2], 300);  // beyond the targets drawn one by one
    ASSERT_GT(counts[3], 300);
    std::printf("%ld tried targets, %ld filtered records: chart of %zu bytes\n", counts[1] + counts[2], counts[3],
                svg.size());
    EXPECT_LT(svg.size(), 250000u);
    const std::vector<Element> all = elements(svg);
    EXPECT_EQ(count_class(all, "target"), 0);  // no curves
    EXPECT_EQ(count_class(all, "map-target"), 0);
    EXPECT_EQ(count_class(all, "map-path"), 0);
    int groups = 0;
    for (const Element& e : all) {
        if (!e.has_class("target-marks") && !e.has_class("map-marks")) continue;
        ++groups;
        EXPECT_EQ(e.num("data-observed"), counts[1]);
        if (e.has_class("target-marks")) {
            EXPECT_EQ(e.num("data-rejected"), counts[2]);
        }
    }
    EXPECT_EQ(groups, 2);
    int notes = 0;
    for (const Element& e : all)
        if (e.has_class("chart-note"))
            notes += e.text.rfind(std::to_string(counts[3]) + " records dropped by the catalogue limits", 0) == 0 ||
                     e.text.rfind(std::to_string(counts[1] + counts[2]) + " targets tried", 0) == 0;
    EXPECT_EQ(notes, 2);
    // The dialogue and the script are those of a run without the chart.
    const ShellResult plain = bounded_run(dir, "--script p.script", replies);
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(read_file(dir + "/s.script"), read_file(dir + "/p.script"));
}

// Few targets tried, many records filtered: the targets are drawn one by one, the first
// 300 filtered records too, and the others are counted.
TEST(ChartTest, FilteredRecordsBeyondAFewHundredAreCounted) {
    const std::string dir = copy_of_examples("chart-filtered");
    write_file(dir + "/stars.cat", long_catalogue(1000));
    // Magnitudes to 0.2: about one record in seventy passes.
    write_file(dir + "/limits.ini", "0\n24\n-35\n90\n0.2\n85\n\n0\n");
    const std::string replies = "2026\n12\n16\n18\n0\n0\n0.0208333\n1000\n88\nstars.cat\n";
    const ShellResult r = bounded_run(dir, "--script s.script --chart c.svg", replies);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(parses_as_xml(dir + "/c.svg"));
    const std::vector<long> counts = summary_counts(read_file(dir + "/s.script"));
    ASSERT_LE(counts[1] + counts[2], 300);
    ASSERT_GT(counts[3], 300);
    const std::vector<Element> all = elements(read_file(dir + "/c.svg"));
    int filtered = 0, tried = 0;
    for (const Element& e : all) {
        if (e.tag != "g" || !e.has_class("target")) continue;
        filtered += e.has_class("filtered");
        tried += e.has_class("observed") || e.has_class("rejected");
    }
    EXPECT_EQ(filtered, 300);
    EXPECT_EQ(tried, counts[1] + counts[2]);
    int notes = 0;
    for (const Element& e : all)
        notes +=
            e.has_class("chart-note") &&
            e.text == std::to_string(counts[3] - 300) + " records dropped by the catalogue limits: counted, not drawn.";
    EXPECT_EQ(notes, 1);
}

// A mosaic of 21 x 21 tiles: every tile a mark on the sky map.
TEST(ChartTest, LargeMosaicIsDrawnAsMarks) {
    const std::string dir = copy_of_examples("chart-mosaic");
    write_file(dir + "/mosaic.ini", "10\n10\n10\n10\n");
    const ShellResult r =
        bounded_run(dir, "--script s.script --chart c.svg", "2026\n12\n16\n18\n0\n0\n0.0001\n1\n111\nstars.cat\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(parses_as_xml(dir + "/c.svg"));
    const std::string script = read_file(dir + "/s.script");
    int gotos = 0, rejected = 0;
    for (const std::string& line : lines_of(script)) {
        gotos += line.rfind("goto:", 0) == 0;
        rejected += line.rfind(";  REJECTED", 0) == 0;
    }
    EXPECT_EQ(gotos + rejected, 441);
    const std::vector<Element> all = elements(read_file(dir + "/c.svg"));
    EXPECT_EQ(count_class(all, "tile"), 0);
    int groups = 0;
    for (const Element& e : all)
        if (e.has_class("map-marks")) {
            ++groups;
            EXPECT_EQ(e.num("data-observed"), gotos);
            EXPECT_EQ(e.num("data-rejected"), rejected);
        }
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(count_class(all, "mosaic-centre"), 1);
}

TEST(ChartTest, FileNamesAndEscapes) {
    const std::pair<std::pair<const char*, int>, const char*> names[] = {
        {{"night.svg", 1}, "night.svg"}, {{"night.svg", 2}, "night-2.svg"},   {{"a.b/night", 3}, "a.b/night-3"},
        {{"dir/.svg", 2}, "dir/.svg-2"}, {{"x.tar.svg", 12}, "x.tar-12.svg"},
    };
    for (const auto& [in, out] : names) EXPECT_EQ(chart_file_name(in.first, in.second), out) << in.first;
    EXPECT_EQ(xml_escape("M&M <b> \"q\" 'a'"), "M&amp;M &lt;b&gt; &quot;q&quot; &apos;a&apos;");
    EXPECT_EQ(xml_escape(std::string("a\x01z")), "a z");
    EXPECT_EQ(svg_num(-0.0001, 2), "0.00");
    EXPECT_EQ(svg_num(12.345, 1), "12.3");
    // Every digit of the largest numbers.
    EXPECT_EQ(svg_num(1e300, 2).size(), 304u);
    EXPECT_EQ(svg_num(-1.7976931348623157e308, 8).size(), 1u + 309u + 9u);
}

}  // namespace
