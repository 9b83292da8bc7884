// The night on the night chart, on passes built through the pass record at the site of
// examples/kestu.ini: the dark window stands where ERFA puts the Sun's centre at the
// twilight rule's altitude (or at -18 degrees); the Moon's lit fraction and the side of
// its bright limb are those of ERFA's Moon and Sun; the Sun's and the Moon's tracks on
// the sky map lie where ERFA puts them; each observed target's meridian window is centred
// on the instant at which ERFA gives it an hour angle of zero; the slots in which nothing
// was observable are drawn where they are on the time axis; and forty observed targets
// each have a colour and a number with a label beside their slot, no two labels
// overlapping. Every chart is read back as XML, and rsvg-convert draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/state.h"
#include "common/svg_writer.h"
#include "common/whole_file.h"
#include "console/console.h"
#include "horizon/horizon.h"
#include "observe/altitude_sampler.h"
#include "observe/chart_file.h"
#include "observe/gate_verdict.h"
#include "observe/night_chart.h"
#include "observe/pass_record.h"
#include "support/erfa_places.h"
#include "support/sample_files.h"
#include "support/test_support.h"

#include <erfa.h>

namespace {

constexpr double kRad = M_PI / 180.0;

// ---- reading the chart back ---------------------------------------------------------
// The writer puts every element on a line of its own, its attributes double-quoted.
struct Element {
    std::string tag;
    std::map<std::string, std::string> attr;
    std::string text;
    double num(const std::string& name) const {
        auto it = attr.find(name);
        if (it == attr.end()) throw std::runtime_error("no attribute " + name + " on <" + tag + ">");
        return std::stod(it->second);
    }
    const std::string& at(const std::string& name) const { return attr.at(name); }
    bool has_class(const std::string& c) const {
        auto it = attr.find("class");
        if (it == attr.end()) return false;
        std::istringstream words(it->second);
        for (std::string w; words >> w;)
            if (w == c) return true;
        return false;
    }
};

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
            e.attr[(*it)[1]] = (*it)[2];
        const std::string rest = m[3];
        const std::size_t close = rest.find("</");
        if (close != std::string::npos) e.text = rest.substr(0, close);
        out.push_back(e);
    }
    return out;
}

std::vector<Element> with_class(const std::vector<Element>& all, const std::string& c) {
    std::vector<Element> out;
    for (const Element& e : all)
        if (e.has_class(c)) out.push_back(e);
    return out;
}

// The elements after the line that holds `marker`, up to its group's closing </g>.
std::vector<Element> children(const std::string& svg, const std::string& marker, std::size_t from = 0) {
    const std::size_t at = svg.find(marker, from);
    if (at == std::string::npos) return {};
    const std::size_t end = svg.find("</g>", at);
    return elements(svg.substr(at, end - at));
}

// The first of the elements with the tag.
Element first(const std::vector<Element>& parts, const std::string& tag) {
    for (const Element& e : parts)
        if (e.tag == tag) return e;
    ADD_FAILURE() << "no <" << tag << ">";
    return {};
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

// The altitude panel's time axis, as the chart gives it.
struct Axis {
    double ut0, ut1, left, right;
    double x(double ut) const { return left + (ut - ut0) / (ut1 - ut0) * (right - left); }
};

Axis axis_of(const std::vector<Element>& all) {
    const Element p = with_class(all, "altitude-panel").at(0);
    return {p.num("data-ut-start"), p.num("data-ut-end"), p.num("data-left"), p.num("data-right")};
}

// The sky map's centre and radius, and the width of its twilight ring.
struct Map {
    double cx, cy, r, ring;
    // The altitude and azimuth of a point drawn at (x, y): altitude inwards from the rim,
    // below the horizon in the ring, 18 degrees across; azimuth from north (up) through
    // east (left).
    std::pair<double, double> alt_az(double x, double y) const {
        const double d = std::hypot(x - cx, y - cy);
        const double alt = d <= r ? 90.0 * (1.0 - d / r) : -18.0 * (d - r) / ring;
        double az = std::atan2(-(x - cx), -(y - cy)) / kRad;
        if (az < 0) az += 360.0;
        return {alt, az};
    }
};

Map map_of(const std::vector<Element>& all) {
    const Element m = with_class(all, "sky-map").at(0);
    return {m.num("data-cx"), m.num("data-cy"), m.num("data-r"),
            with_class(all, "twilight-ring").at(0).num("data-ring")};
}

double az_diff(double a, double b) { return std::remainder(a - b, 360.0); }

// ---- the site and the pass ----------------------------------------------------------
const ErfaSite& site() {
    static const ErfaSite s = read_site(source_path("examples/kestu.ini"));
    return s;
}

// The session at the site, the entered times in universal time.
void at_site() {
    reset_module_state();
    tlong = site().elong / kRad;
    glat = site().phi / kRad;
    height = site().height;
    attemp = site().temp;
    atpress = site().press;
    jdflag = 2;
    dtgiven = site().delta_t;
    site_geocentric(glat, height, &tlat, &trho);
}

double tt_of(double ut) { return ut + site().delta_t / 86400.0; }

constexpr double kDec16 = 2461390.5;  // 2026 December 16, 0h UT
constexpr double kSlot = 15.0 / 1440.0;

// A star that stands east of the meridian, an hour angle of ha_h hours, at universal time
// ut, at declination dec_deg (J2000, as catalogued).
catstar star_east_of_meridian(const std::string& name, double ut, double ha_h, double dec_deg) {
    double ra = std::fmod(erfa_last(ut, site()) - ha_h * 15.0 * kRad, 2.0 * M_PI);
    if (ra < 0) ra += 2.0 * M_PI;
    return catstar{name, J2000, ra, dec_deg * kRad, 0.0, 0.0, 0.0, 0.0, 5.0};
}

// A pass of observed targets, one at each of the instants, through the pass record as the
// gate feeds it; the waits go in after them.
void record_pass(const std::vector<std::pair<catstar, double>>& observed,
                 const std::vector<std::pair<double, double>>& waits = {}) {
    pass_record_enable(true);
    JD = observed.empty() ? waits.at(0).first : observed.front().second;
    djd = kSlot;
    pass_record_begin(false);
    for (const auto& [star, ut] : observed) {
        pass_record_read();
        const SkyPosition p = star_position(star, ut);
        JD = ut;
        UT = p.ut_jd;
        rejectalt = 0;
        gate_verdict = GateVerdict{};
        gate_verdict.kind = GateVerdict::accepted;
        gate_verdict.alt_deg = p.alt_deg;
        gate_verdict.az_deg = p.az_deg;
        pass_record_target(star);
    }
    for (const auto& [a, b] : waits) pass_record_wait(a, b);
    pass_record_close();
}

ChartPass chart_pass(const NightState& night) {
    ChartPass p;
    p.site = {tlong, glat, height};
    p.limits.max_alt_deg = 88.0;
    p.counts.read = p.counts.observed = static_cast<int>(pass_record.targets.size());
    p.night.have_twilight = night.have_twilight;
    if (night.have_twilight) p.night.twilight_deg = night.twilight_deg;
    p.night.have_meridian = night.have_meridian;
    p.night.meridian_before_min = night.meridian_before_min;
    p.night.meridian_after_min = night.meridian_after_min;
    return p;
}

// The chart of the recorded pass under the rules of session.night, written to a file that
// python's XML parser and rsvg-convert both read.
std::string chart(const std::string& tag) {
    const std::string svg = night_chart_svg(pass_record, chart_pass(session.night));
    const std::string dir = make_temp_dir(tag);
    write_file(dir + "/c.svg", svg);
    const ShellResult xml =
        run_shell("python3 -c 'import sys, xml.etree.ElementTree as E; E.parse(sys.argv[1])' c.svg", "", dir);
    EXPECT_EQ(xml.status, 0) << xml.err;
    const ShellResult png = run_shell("rsvg-convert --width 1200 c.svg -o c.png && test -s c.png", "", dir);
    EXPECT_EQ(png.status, 0) << png.err;
    return svg;
}

// Five targets through a winter night at Haute-Provence, 16h30 to 6h30 UT: the span drawn
// runs from day through dusk and dawn to day.
std::vector<std::pair<catstar, double>> night_targets(double day = kDec16) {
    std::vector<std::pair<catstar, double>> t;
    const double decs[5] = {20.0, 45.0, -5.0, 60.0, 10.0};
    for (int k = 0; k < 5; ++k) {
        const double ut = day + (16.5 + 3.5 * k) / 24.0 - (k == 4 ? 0.5 / 24.0 : 0.0);
        t.push_back({star_east_of_meridian("T" + std::to_string(k + 1), ut, -0.3, decs[k]), ut});
    }
    return t;
}

class ChartNightTest : public ::testing::Test {
protected:
    void SetUp() override { at_site(); }
    void TearDown() override { reset_module_state(); }
};

// ---- the dark window ----------------------------------------------------------------
TEST_F(ChartNightTest, DarkWindowEndsWhereErfaPutsTheSunAtTheRule) {
    struct Case {
        const char* what;
        bool rule;
        double level;  // the Sun's airless centre altitude, degrees
    };
    const Case cases[] = {{"no twilight rule: astronomical night", false, -18.0},
                          {"twilight -12", true, -12.0},
                          {"twilight -15.5", true, -15.5},
                          {"twilight -3", true, -3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at_site();
        session.night.have_twilight = c.rule;
        session.night.twilight_deg = c.rule ? c.level : 0.0;
        record_pass(night_targets());
        const std::string svg = chart("chart-night-dark");
        const std::vector<Element> all = elements(svg);
        const Axis axis = axis_of(all);
        const Element group = with_class(all, "dark-window").at(0);
        EXPECT_EQ(group.num("data-level"), c.level);
        EXPECT_EQ(group.at("data-rule"), c.rule ? "twilight" : "astronomical");
        const std::vector<Element> spans = with_class(all, "dark-span");
        ASSERT_EQ(spans.size(), 1u);
        const Element& s = spans[0];
        EXPECT_EQ(s.at("data-dusk"), "1");
        EXPECT_EQ(s.at("data-dawn"), "1");
        const double dusk = s.num("data-ut-start"), dawn = s.num("data-ut-end");
        std::printf("%s: dusk %.6f, dawn %.6f\n", c.what, dusk, dawn);
        // ERFA's Sun at the two ends, and dark between them.
        for (double ut : {dusk, dawn})
            EXPECT_NEAR(erfa_sun(tt_of(ut), ut, site(), SunDirection::light_time).airless_alt, c.level, 0.002) << ut;
        for (double f : {0.05, 0.5, 0.95}) {
            const double ut = dusk + f * (dawn - dusk);
            EXPECT_LT(erfa_sun(tt_of(ut), ut, site(), SunDirection::light_time).airless_alt, c.level);
        }
        for (double ut : {dusk - 0.01, dawn + 0.01})
            EXPECT_GT(erfa_sun(tt_of(ut), ut, site(), SunDirection::light_time).airless_alt, c.level);
        // Drawn there: the bar from dusk to dawn, a line at each.
        const std::vector<Element> parts = children(svg, "class=\"dark-span\"");
        int lines = 0;
        for (const Element& e : parts) {
            if (e.has_class("dark-bar")) {
                EXPECT_NEAR(e.num("x"), axis.x(dusk), 0.01);
                EXPECT_NEAR(e.num("x") + e.num("width"), axis.x(dawn), 0.02);
            }
            if (e.has_class("dark-dusk") || e.has_class("dark-dawn")) {
                ++lines;
                EXPECT_NEAR(e.num("x1"), axis.x(e.has_class("dark-dusk") ? dusk : dawn), 0.01);
            }
        }
        EXPECT_EQ(lines, 2);
        reset_module_state();
    }
}

// ---- the Moon's phase ---------------------------------------------------------------
// The Moon's lit fraction from ERFA: the phase angle at the Moon between the Sun (the
// Earth's heliocentric place reversed) and the Earth, at tt.
double erfa_lit(double tt) {
    double moon[2][3], pvh[2][3], pvb[2][3];
    eraMoon98(2400000.5, tt - 2400000.5, moon);
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    double to_sun[3], to_earth[3];
    for (int k = 0; k < 3; ++k) {
        to_sun[k] = -pvh[0][k] - moon[0][k];
        to_earth[k] = -moon[0][k];
    }
    const double c = eraPdp(to_sun, to_earth) / (eraPm(to_sun) * eraPm(to_earth));
    return 0.5 * (1.0 + c);
}

// ERFA's Moon as observed from the site at universal time ut.
ErfaPlace erfa_moon(double ut) {
    const double tt = tt_of(ut);
    double moon[2][3], rnpb[3][3], u[3];
    eraMoon98(2400000.5, tt - 2400000.5, moon);
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraRxp(rnpb, moon[0], u);
    const double dist = eraPm(u);
    for (double& x : u) x /= dist;
    return erfa_observed(u, dist, ut, site());
}

// The direction on the sky map in which the bright limb faces, degrees from the map's +x
// axis towards +y: the position angle of the bright limb (from the Sun's and the Moon's
// places) less the parallactic angle gives its angle from the zenith; the map turns that
// about the Moon's azimuth, with the equidistant projection's stretch along the circles
// of altitude.
double erfa_limb_angle(double ut) {
    const ErfaPlace m = erfa_moon(ut), s = erfa_sun(tt_of(ut), ut, site(), SunDirection::light_time);
    const double chi =
        std::atan2(std::cos(s.dec) * std::sin(s.ra - m.ra),
                   std::sin(s.dec) * std::cos(m.dec) - std::cos(s.dec) * std::sin(m.dec) * std::cos(s.ra - m.ra));
    const double ha = erfa_last(ut, site()) - m.ra;
    const double phi = chi - eraHd2pa(ha, m.dec, site().phi);
    const double h = m.airless_alt * kRad, az = m.az * kRad;
    const double stretch = (M_PI / 2 - h) / std::cos(h);
    // Towards the zenith is towards the centre; a positive position angle turns towards
    // decreasing azimuth.
    const double zx = std::sin(az), zy = std::cos(az);
    const double ex = std::cos(az), ey = -std::sin(az);
    const double dx = std::cos(phi) * zx + std::sin(phi) * stretch * ex;
    const double dy = std::cos(phi) * zy + std::sin(phi) * stretch * ey;
    return std::atan2(dy, dx) / kRad;
}

TEST_F(ChartNightTest, MoonPhaseAndBrightLimbAreErfas) {
    // Nights through a lunation: a thin crescent, first quarter, gibbous, full, last quarter.
    const double days[] = {kDec16 - 6.0, kDec16, kDec16 + 3.0, kDec16 + 8.0, kDec16 + 15.0};
    for (double day : days) {
        SCOPED_TRACE(day);
        at_site();
        record_pass(night_targets(day));
        const std::string svg = chart("chart-night-moon");
        const std::vector<Element> all = elements(svg);
        const Element moon = with_class(all, "map-moon").at(0);
        const double ut = moon.num("data-ut"), lit = moon.num("data-lit");
        const double want = erfa_lit(tt_of(ut));
        std::printf("Moon at %.5f: %.5f lit, ERFA %.5f; bright limb %.2f deg, ERFA %.2f deg\n", ut, lit, want,
                    moon.num("data-limb-angle"), erfa_limb_angle(ut));
        EXPECT_NEAR(lit, want, 0.002);
        EXPECT_NEAR(az_diff(moon.num("data-limb-angle"), erfa_limb_angle(ut)), 0.0, 1.5);
        // The lit part drawn: the bright half-disc, then the terminator, a half ellipse
        // of semi-axis r |2 k - 1| through the dark side for a gibbous Moon.
        const std::vector<Element> parts = children(svg, "class=\"map-moon\"");
        int paths = 0, labels = 0;
        for (const Element& e : parts) {
            if (e.has_class("moon-lit")) {
                ++paths;
                double r1, r1b, a, r2;
                int sweep1, sweep2;
                ASSERT_EQ(std::sscanf(e.at("d").c_str(), "M%*f,%*f A%lf,%lf 0 0 %d %*f,%*f A%lf,%lf 0 0 %d", &r1, &r1b,
                                      &sweep1, &a, &r2, &sweep2),
                          6)
                    << e.at("d");
                EXPECT_EQ(r1, r1b);
                EXPECT_EQ(r2, r1);
                EXPECT_NEAR(a / r1, std::fabs(2 * want - 1), 0.005);
                EXPECT_EQ(sweep1, 1);
                EXPECT_EQ(sweep2, want > 0.5 ? 1 : 0);
                double angle;
                ASSERT_EQ(std::sscanf(e.at("transform").c_str(), "rotate(%lf", &angle), 1);
                EXPECT_EQ(angle, moon.num("data-limb-angle"));
            }
            if (e.has_class("moon-label")) {
                ++labels;
                char percent[16];
                std::snprintf(percent, sizeof percent, "%.0f %% lit", 100 * lit);
                EXPECT_NE(e.text.find(percent), std::string::npos) << e.text;
            }
        }
        EXPECT_EQ(paths, 1);
        EXPECT_EQ(labels, 1);
        reset_module_state();
    }
}

// ---- the Sun's and the Moon's tracks on the sky map -----------------------------------
double distance_to_polyline(double x, double y, const std::vector<std::pair<double, double>>& p) {
    double best = HUGE_VAL;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double ax = p[k - 1].first, ay = p[k - 1].second, bx = p[k].first, by = p[k].second;
        const double L = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        const double t = L > 0 ? std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / L, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(x - ax - t * (bx - ax), y - ay - t * (by - ay)));
    }
    return best;
}

TEST_F(ChartNightTest, SunAndMoonTracksLieWhereErfaPutsThem) {
    // A night with the Moon up in the evening (December 16) and one with it up all night.
    for (double day : {kDec16, kDec16 + 8.0}) {
        SCOPED_TRACE(day);
        at_site();
        record_pass(night_targets(day));
        const std::string svg = chart("chart-night-tracks");
        const std::vector<Element> all = elements(svg);
        const Map map = map_of(all);
        const Axis axis = axis_of(all);
        struct Body {
            const char* track;
            const char* dot;
            double lowest;  // degrees: drawn down to here
        };
        for (const Body& b :
             {Body{"map-sun-track", "map-sun-hour", -18.0}, Body{"map-moon-track", "map-moon-hour", 0.0}}) {
            SCOPED_TRACE(b.track);
            std::vector<std::vector<std::pair<double, double>>> tracks;
            for (const Element& e : with_class(all, b.track)) {
                tracks.push_back(points_of(e.at("points")));
                for (const auto& [x, y] : tracks.back())
                    EXPECT_GE(map.alt_az(x, y).first, b.lowest - 1e-3) << x << "," << y;
            }
            const std::vector<Element> dots = with_class(all, b.dot);
            // One dot for each whole hour of the span at which ERFA has the body above the
            // lowest altitude drawn.
            int hours = 0;
            for (double h = std::ceil(axis.ut0 * 24.0); h / 24.0 <= axis.ut1; h += 1.0) {
                const double ut = h / 24.0;
                const ErfaPlace p = std::string(b.dot) == "map-sun-hour"
                                        ? erfa_sun(tt_of(ut), ut, site(), SunDirection::light_time)
                                        : erfa_moon(ut);
                hours += p.airless_alt >= b.lowest;
            }
            EXPECT_EQ(static_cast<int>(dots.size()), hours);
            EXPECT_FALSE(tracks.empty());
            MaxDiff alt("airless altitude against ERFA"), az("azimuth against ERFA"), drawn("drawn place");
            for (const Element& g : dots) {
                const double ut = g.num("data-ut");
                EXPECT_NEAR(ut * 24.0, std::round(ut * 24.0), 1e-6);
                const ErfaPlace p = std::string(b.dot) == "map-sun-hour"
                                        ? erfa_sun(tt_of(ut), ut, site(), SunDirection::light_time)
                                        : erfa_moon(ut);
                alt.add(g.num("data-airless-alt") - p.airless_alt, ut);
                az.add(az_diff(g.num("data-az"), p.az) * std::cos(p.airless_alt * kRad), ut);
                // The dot drawn at its place, and on the track.
                const std::vector<Element> parts =
                    children(svg, "class=\"" + std::string(b.dot) + "\" data-ut=\"" + g.at("data-ut") + "\"");
                const Element c = first(parts, "circle");
                const auto [a, z] = map.alt_az(c.num("cx"), c.num("cy"));
                drawn.add(std::hypot(a - g.num("data-alt"), az_diff(z, g.num("data-az")) * std::cos(a * kRad)), ut);
                double near = HUGE_VAL;
                for (const auto& t : tracks) near = std::min(near, distance_to_polyline(c.num("cx"), c.num("cy"), t));
                EXPECT_LT(near, 0.5) << ut;
            }
            std::printf(
                "%s: %zu hourly dots; largest differences %.5f deg (altitude), %.5f deg (azimuth), drawn %.4f "
                "deg\n",
                b.track, dots.size(), alt.max(), az.max(), drawn.max());
            // The Moon's theory against ERFA's Moon98 agrees to some arcseconds.
            EXPECT_LT(alt.max(), std::string(b.dot) == "map-sun-hour" ? 0.002 : 0.01);
            EXPECT_LT(az.max(), std::string(b.dot) == "map-sun-hour" ? 0.002 : 0.01);
            EXPECT_LT(drawn.max(), 0.02);
        }
        reset_module_state();
    }
}

// ---- the meridian windows -----------------------------------------------------------
TEST_F(ChartNightTest, MeridianWindowsAreCentredOnErfasTransits) {
    struct Case {
        const char* what;
        bool rule;
        double before, after;  // minutes
    };
    const Case cases[] = {
        {"meridian 10 15", true, 10, 15}, {"meridian 0 30", true, 0, 30}, {"no meridian rule", false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at_site();
        session.night.have_meridian = c.rule;
        session.night.meridian_before_min = c.before;
        session.night.meridian_after_min = c.after;
        const auto targets = night_targets();
        record_pass(targets);
        const std::string svg = chart("chart-night-meridian");
        const std::vector<Element> all = elements(svg);
        const Axis axis = axis_of(all);
        const std::vector<Element> windows = with_class(all, "meridian-window");
        if (!c.rule) {
            EXPECT_TRUE(windows.empty());
            continue;
        }
        // Each target stands 0.3 h east of the meridian at its slot: one transit each.
        ASSERT_EQ(windows.size(), targets.size());
        MaxDiff ha("hour angle at transit (ERFA)");
        std::size_t from = 0;
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const Element& w = windows[i];
            const double transit = w.num("data-transit-ut");
            const catstar& star = targets[i].first;
            const ErfaPlace p = erfa_star(star.ra_rad, star.dec_rad, tt_of(transit), transit, site());
            ha.add(std::remainder(erfa_last(transit, site()) - p.ra, 2 * M_PI) / kRad, transit);
            // About 0.3 h after the slot's start (the sidereal day is shorter).
            EXPECT_NEAR(transit - targets[i].second, 0.3 / 24.0, 0.002);
            EXPECT_NEAR(w.num("data-ut-start"), transit - c.before / 1440.0, 2e-8);
            EXPECT_NEAR(w.num("data-ut-end"), transit + c.after / 1440.0, 2e-8);
            EXPECT_NEAR(w.num("data-alt"), p.alt, 0.002);
            from = svg.find("class=\"meridian-window\"", from) + 1;
            const std::vector<Element> parts = children(svg, "class=\"meridian-window\"", from - 1);
            const Element rect = first(parts, "rect");
            EXPECT_NEAR(rect.num("x"), axis.x(transit - c.before / 1440.0), 0.01);
            EXPECT_NEAR(rect.num("x") + rect.num("width"), axis.x(transit + c.after / 1440.0), 0.02);
        }
        std::printf("%s: largest hour angle at the transits drawn %.5f deg\n", c.what, ha.max());
        EXPECT_LT(ha.max(), 0.003);
        reset_module_state();
    }
}

// ---- the rules as a run gives them to the chart ----------------------------------------
// The chart file of a pass takes the night's rules from the session: the twilight rule's
// altitude for the dark window, the meridian rule's minutes for the windows.
TEST_F(ChartNightTest, ChartFileTakesTheRulesOfTheSession) {
    struct Case {
        const char* what;
        NightState night;
        const char* rule;
        double level;
        std::size_t windows;
    };
    NightState none, twilight, both;
    twilight.have_twilight = true;
    twilight.twilight_deg = -9.0;
    both = twilight;
    both.have_meridian = true;
    both.meridian_before_min = 5;
    both.meridian_after_min = 20;
    const Case cases[] = {{"no night.ini", none, "astronomical", -18.0, 0},
                          {"twilight -9", twilight, "twilight", -9.0, 0},
                          {"twilight -9, meridian 5 20", both, "twilight", -9.0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at_site();
        const std::string dir = make_temp_dir("chart-night-file");
        std::string error;
        bool refused = false;
        ASSERT_TRUE(chart_file_open(dir + "/run.svg", error, refused)) << error;
        session.night = c.night;
        record_pass(night_targets());
        chart_pass_end();
        EXPECT_EQ(chart_files_finish(0), 0);
        ASSERT_TRUE(whole_files_finish(true));
        const std::vector<Element> all = elements(read_file(dir + "/run.svg"));
        const Element dark = with_class(all, "dark-window").at(0);
        EXPECT_EQ(dark.at("data-rule"), c.rule);
        EXPECT_EQ(dark.num("data-level"), c.level);
        const std::vector<Element> windows = with_class(all, "meridian-window");
        ASSERT_EQ(windows.size(), c.windows);
        for (const Element& w : windows) {
            EXPECT_NEAR(w.num("data-transit-ut") - w.num("data-ut-start"), 5.0 / 1440.0, 2e-8);
            EXPECT_NEAR(w.num("data-ut-end") - w.num("data-transit-ut"), 20.0 / 1440.0, 2e-8);
        }
        chart_files_reset();
        reset_module_state();
    }
}

// A run of the example list with a night.ini: every slot the script gives lies in the
// dark window the chart draws and clear of its target's meridian window, with a window
// wide enough (two hours before transit) to turn some targets away.
TEST(ChartNightRunTest, SlotsOfARunWithRulesKeepTheWindowsDrawn) {
    const std::string dir = copy_of_examples("chart-night-run");
    write_file(dir + "/night.ini", "twilight -12   # nautical dusk\nmeridian 120 30\n");
    const ArgsRun r =
        run_kestu_args({"--script", "s.script", "--chart", "c.svg"}, read_file(dir + "/night-replies.txt"), dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const ShellResult png = run_shell("rsvg-convert --width 1200 c.svg -o c.png && test -s c.png", "", dir);
    EXPECT_EQ(png.status, 0) << png.err;
    const std::vector<Element> all = elements(read_file(dir + "/c.svg"));
    const Element dark = with_class(all, "dark-window").at(0);
    EXPECT_EQ(dark.at("data-rule"), "twilight");
    EXPECT_EQ(dark.num("data-level"), -12.0);
    const std::vector<Element> spans = with_class(all, "dark-span");
    ASSERT_FALSE(spans.empty());
    // The targets in order, each followed by its meridian windows.
    int observed = 0, windows = 0;
    double slot0 = 0, slot1 = 0;
    auto in_dark = [&](double a, double b) {
        for (const Element& s : spans)
            if (a >= s.num("data-ut-start") - 1e-7 && b <= s.num("data-ut-end") + 1e-7) return true;
        return false;
    };
    for (const Element& e : all) {
        if (e.tag == "g" && e.has_class("target") && e.has_class("observed")) {
            ++observed;
            slot0 = e.num("data-slot-ut-start");
            slot1 = slot0 + e.num("data-slot-jd-end") - e.num("data-slot-jd-start");
            EXPECT_TRUE(in_dark(slot0, slot1)) << e.at("data-name");
        }
        if (e.has_class("meridian-window")) {
            ++windows;
            EXPECT_TRUE(slot1 <= e.num("data-ut-start") + 1e-7 || slot0 >= e.num("data-ut-end") - 1e-7)
                << "a slot from " << slot0 << " to " << slot1 << " in the window from " << e.num("data-ut-start")
                << " to " << e.num("data-ut-end");
        }
    }
    int meridian_rejections = 0;
    for (const std::string& line : lines_of(read_file(dir + "/s.script")))
        meridian_rejections += line.rfind(";  REJECTED MERIDIAN", 0) == 0;
    std::printf("%d observed, %d meridian windows drawn, %d rejections by the meridian rule\n", observed, windows,
                meridian_rejections);
    EXPECT_GT(observed, 0);
    EXPECT_GT(windows, 0);
    // Wide enough to turn some targets away.
    EXPECT_GT(meridian_rejections, 0);
}

// ---- the waits ----------------------------------------------------------------------
// The slots in which nothing was observable, as the pass record holds them (one a slot):
// a run of slots drawn as one band, at its times, on a span that holds them all.
TEST_F(ChartNightTest, WaitSlotsAreDrawnOnTheTimeAxis) {
    const double t0 = kDec16 + 18.0 / 24.0;
    struct Case {
        const char* what;
        int targets;  // observed at t0, t0 + slot, ...
        std::vector<std::pair<double, double>> waits;
        std::vector<std::pair<double, double>> drawn;
    };
    const Case cases[] = {
        {"two waits between targets, one of two slots",
         3,
         {{t0 + 3 * kSlot, t0 + 4 * kSlot}, {t0 + 6 * kSlot, t0 + 7 * kSlot}, {t0 + 7 * kSlot, t0 + 8 * kSlot}},
         {{t0 + 3 * kSlot, t0 + 4 * kSlot}, {t0 + 6 * kSlot, t0 + 8 * kSlot}}},
        {"a wait long after the last target widens the span",
         1,
         {{t0 + 20 * kSlot, t0 + 21 * kSlot}},
         {{t0 + 20 * kSlot, t0 + 21 * kSlot}}},
        {"nothing observable all night", 0, {{t0, t0 + kSlot}, {t0 + kSlot, t0 + 2 * kSlot}}, {{t0, t0 + 2 * kSlot}}},
        {"ends that make no span are left out",
         1,
         {{t0 + 3 * kSlot, t0 + 2 * kSlot}, {std::nan(""), t0}, {t0, HUGE_VAL}, {t0 + 4 * kSlot, t0 + 5 * kSlot}},
         {{t0 + 4 * kSlot, t0 + 5 * kSlot}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        at_site();
        std::vector<std::pair<catstar, double>> targets;
        for (int k = 0; k < c.targets; ++k) {
            const double ut = t0 + k * kSlot;
            targets.push_back({star_east_of_meridian("W" + std::to_string(k), ut, -1.0, 30.0), ut});
        }
        record_pass(targets, c.waits);
        const std::string svg = chart("chart-night-waits");
        const std::vector<Element> all = elements(svg);
        const Axis axis = axis_of(all);
        const std::vector<Element> waits = with_class(all, "wait");
        ASSERT_EQ(waits.size(), c.drawn.size());
        EXPECT_EQ(with_class(all, "waits").at(0).num("data-slots"), static_cast<double>(c.waits.size()));
        EXPECT_LE(axis.ut0, c.drawn.front().first - 1.0 / 24.0 + 1e-6);
        EXPECT_GE(axis.ut1, c.drawn.back().second + 1.0 / 24.0 - 1e-6);
        std::size_t from = 0;
        for (std::size_t i = 0; i < waits.size(); ++i) {
            const auto [a, b] = c.drawn[i];
            EXPECT_EQ(waits[i].num("data-ut-start"), std::stod(svg_num(a, 8)));
            EXPECT_EQ(waits[i].num("data-ut-end"), std::stod(svg_num(b, 8)));
            from = svg.find("class=\"wait\"", from) + 1;
            const std::vector<Element> parts = children(svg, "class=\"wait\"", from - 1);
            // The tooltip says when, as the script's WAIT line does.
            char when[96];
            auto hm = [](double ut) {
                const double m = std::round((ut - std::floor(ut - 0.5) - 0.5) * 1440.0);
                char s[8];
                std::snprintf(s, sizeof s, "%02dh%02d", static_cast<int>(m / 60) % 24, static_cast<int>(m) % 60);
                return std::string(s);
            };
            std::snprintf(when, sizeof when, "WAIT nothing observable from %s to %s UT", hm(a).c_str(), hm(b).c_str());
            EXPECT_EQ(first(parts, "title").text, when);
            int rects = 0;
            for (const Element& e : parts)
                if (e.tag == "rect") {
                    ++rects;
                    EXPECT_NEAR(e.num("x"), axis.x(a), 0.01);
                    EXPECT_NEAR(e.num("x") + e.num("width"), axis.x(b), 0.02);
                }
            EXPECT_EQ(rects, 2);
        }
        reset_module_state();
    }
}

// ---- forty targets --------------------------------------------------------------------
// The room a label takes in the bold sans-serif renderers use (DejaVu Sans Bold's
// advances, a little more for capitals), from its baseline: ascenders above, descenders
// below.
struct Room {
    double x0, y0, x1, y1;
};
Room label_room(const Element& t) {
    const double size = 11.0;
    double w = 0;
    for (char ch : t.text) {
        if (ch >= '0' && ch <= '9')
            w += 0.70;
        else if (ch >= 'A' && ch <= 'Z')
            w += 0.80;
        else if (ch == ' ')
            w += 0.35;
        else
            w += 0.66;
    }
    w *= size;
    double x = t.num("x") - w / 2;
    const auto anchor = t.attr.find("text-anchor");
    if (anchor != t.attr.end() && anchor->second == "start") x += w / 2;
    if (anchor != t.attr.end() && anchor->second == "end") x -= w / 2;
    const double y = t.num("y");
    return {x, y - 0.76 * size, x + w, y + 0.24 * size};
}

// The pairs of rooms that overlap, each reported.
int overlapping(const std::vector<Room>& rooms, const char* what) {
    int n = 0;
    for (std::size_t i = 0; i < rooms.size(); ++i)
        for (std::size_t j = i + 1; j < rooms.size(); ++j) {
            const Room &a = rooms[i], &b = rooms[j];
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) {
                ++n;
                ADD_FAILURE() << what << " " << i << " and " << j << " overlap";
            }
        }
    return n;
}

TEST_F(ChartNightTest, FortyTargetsHaveAColourANumberAndALabelBesideTheirSlot) {
    // Forty targets of a night of 15-minute slots, each a little east of the meridian at
    // its slot, their names of every length.
    const char* const kinds[] = {"M", "NGC ", "IC ", "Sh2-", "Barnard ", "Abell ", "vdB ", "LDN "};
    std::vector<std::pair<catstar, double>> targets;
    for (int k = 0; k < 40; ++k) {
        const double ut = kDec16 + 17.5 / 24.0 + k * kSlot;
        const std::string name = kinds[k % 8] + std::to_string(1 + (k * 613) % 7840);
        targets.push_back({star_east_of_meridian(name, ut, -0.5 + 0.1 * (k % 5), 5.0 + (k * 37) % 70), ut});
    }
    record_pass(targets);
    ASSERT_EQ(pass_record.counts.observed, 40);
    const std::string svg = chart("chart-night-forty");
    const std::vector<Element> all = elements(svg);

    // Each observed target: its colour on its curve, its slot, its label and its map dot.
    std::vector<std::string> colour(41);
    for (const Element& g : all) {
        if (!(g.tag == "g" && g.has_class("target") && g.has_class("observed"))) continue;
        const int order = static_cast<int>(g.num("data-order"));
        const std::vector<Element> parts = children(svg, "data-name=\"" + g.at("data-name") + "\" data-order");
        for (const Element& e : parts)
            if (e.has_class("slot")) colour.at(order) = e.at("stroke");
    }
    for (int k = 1; k <= 40; ++k) {
        EXPECT_FALSE(colour[k].empty()) << k;
        if (k > 1) {
            EXPECT_NE(colour[k], colour[k - 1]) << k;
        }
    }
    for (const Element& e : with_class(all, "map-target"))
        if (e.has_class("observed")) {
            const std::vector<Element> parts = children(svg, "data-order=\"" + e.at("data-order") + "\" data-name");
            EXPECT_EQ(first(parts, "circle").at("fill"), colour.at(static_cast<int>(e.num("data-order"))));
        }

    const std::vector<Element> labels = with_class(all, "slot-label");
    ASSERT_EQ(labels.size(), 40u);
    std::vector<Room> rooms;
    double farthest = 0;
    for (const Element& l : labels) {
        const int order = static_cast<int>(l.num("data-order"));
        SCOPED_TRACE(order);
        EXPECT_EQ(l.text, std::to_string(order) + " " + targets.at(order - 1).first.objname);
        EXPECT_EQ(l.at("fill"), colour.at(order));
        // Near its slot: the label's middle within a few label heights of the slot drawn.
        const double x = l.num("x"), y = l.num("y") - 4.0;
        const double sx = std::clamp(x, l.num("data-slot-x0"), l.num("data-slot-x1")), sy = l.num("data-slot-y");
        const double gap = std::hypot(x - sx, y - sy);
        farthest = std::max(farthest, gap);
        EXPECT_LT(gap, 90.0);
        rooms.push_back(label_room(l));
    }
    // The dusk and dawn times at the top of the panel are labels too.
    for (const Element& e : all)
        if (e.tag == "text" && (e.text.rfind("dusk ", 0) == 0 || e.text.rfind("dawn ", 0) == 0))
            rooms.push_back(label_room(e));
    const int overlaps = overlapping(rooms, "labels");
    // On the sky map, the numbers of the targets, which stand close together here.
    std::vector<Room> numbers;
    for (const Element& e : with_class(all, "map-number")) numbers.push_back(label_room(e));
    EXPECT_EQ(numbers.size(), 40u);
    const int map_overlaps = overlapping(numbers, "map numbers");
    std::printf(
        "40 labels: %d overlapping pairs, the farthest %.1f px from its slot; %d pairs of map numbers "
        "overlapping\n",
        overlaps, farthest, map_overlaps);
}

}  // namespace
