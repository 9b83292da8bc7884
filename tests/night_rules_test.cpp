// The night's rules (night.ini): the reader and its faults, the Moon's age, phase and
// place, the upper transit, and each rule at its edges in observing lists, against ERFA.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include "common/state.h"
#include "console/console.h"
#include "horizon/topocentric.h"
#include "observe/altitude_sampler.h"
#include "observe/gate_rules.h"
#include "observe/moon_avoidance.h"
#include "observe/moon_phase.h"
#include "observe/night_file.h"
#include "observe/night_rules.h"
#include "observe/slot_check.h"
#include "observe/slot_details.h"
#include "observe/upper_transit.h"
#include "observe_fixture.h"
#include "support/erfa_places.h"
#include "support/test_support.h"
#include "time/time.h"

namespace {

constexpr double DEG = M_PI / 180.0;
constexpr double MINUTE = 1.0 / 1440.0;

// ---- the reader -----------------------------------------------------------------------

struct GoodLine {
    const char* line;
    std::function<bool(const NightState&)> holds;
};

TEST(NightFile, ReadsEveryRuleWithItsCommentsAndCase) {
    const std::vector<GoodLine> cases = {
        {"twilight -12      # nautical\n",
         [](const NightState& n) { return n.have_twilight && n.twilight_deg == -12; }},
        {"Twilight -18;astronomical", [](const NightState& n) { return n.have_twilight && n.twilight_deg == -18; }},
        {"moon 40 7\r\n",
         [](const NightState& n) { return n.have_moon && n.moon_distance_deg == 40 && n.moon_width_days == 7; }},
        {"\tairmass 2.5 ", [](const NightState& n) { return n.have_airmass && n.airmass_max == 2.5; }},
        {"meridian 10 15",
         [](const NightState& n) {
             return n.have_meridian && n.meridian_before_min == 10 && n.meridian_after_min == 15;
         }},
        {"sun 0", [](const NightState& n) { return n.sun_distance_deg == 0; }},
        {"sun 35.5", [](const NightState& n) { return n.sun_distance_deg == 35.5; }},
        {"order priority", [](const NightState& n) { return n.order == NightState::Order::priority; }},
        {"order MOST", [](const NightState& n) { return n.order == NightState::Order::most; }},
        {"order list", [](const NightState& n) { return n.order == NightState::Order::list; }},
        {"horizon my trees.txt  # measured in May",
         [](const NightState& n) { return n.horizon_file == "my trees.txt"; }},
        {"# only a comment", [](const NightState& n) { return n == NightState{}; }},
        {"   \n", [](const NightState& n) { return n == NightState{}; }},
    };
    for (const GoodLine& c : cases) {
        NightState n;
        std::string given;
        const NightLine r = parse_night_line(c.line, n, given);
        EXPECT_TRUE(r.ok) << c.line << ": " << r.why;
        EXPECT_TRUE(c.holds(n)) << c.line;
    }
}

TEST(NightFile, RefusesWhatCannotBeMeant) {
    struct Bad {
        const char* line;
        const char* why;  // a piece of the message
    };
    const std::vector<Bad> cases = {
        {"twilght -12", "unknown rule twilght"},
        {"twilight", "takes 1 value, the line gives 0"},
        {"twilight -12 -18", "takes 1 value, the line gives 2"},
        {"twilight -12,5", "not a number: -12,5"},
        {"twilight 5", "must be from -90 to 0, not 5"},
        {"twilight -90.5", "must be from -90 to 0"},
        {"moon 40", "takes 2 values, the line gives 1"},
        {"moon 40 7 3", "takes 2 values"},
        {"moon 40 0", "must be above 0 and at most 30, not 0"},
        {"moon 181 7", "must be from 0 to 180"},
        {"moon -1 7", "must be from 0 to 180"},
        {"moon forty 7", "not a number: forty"},
        {"airmass 0.99", "must be at least 1, not 0.99"},
        {"airmass nan", "not a number: nan"},
        {"airmass inf", "not a number"},
        {"meridian 10", "takes 2 values"},
        {"meridian -1 15", "must be from 0 to 720"},
        {"meridian 10 721", "must be from 0 to 720"},
        {"sun -1", "must be from 0 to 180"},
        {"sun 20 deg", "takes 1 value, the line gives 2"},
        {"order best", "the order must be list, priority or most, not best"},
        {"order", "takes 1 value"},
        {"horizon", "horizon takes the name of a file"},
        {"horizon   # a comment", "horizon takes the name of a file"},
    };
    for (const Bad& c : cases) {
        NightState n;
        std::string given;
        const NightLine r = parse_night_line(c.line, n, given);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_NE(r.why.find(c.why), std::string::npos) << c.line << ": " << r.why;
        EXPECT_EQ(n, NightState{}) << c.line << ": a refused line changes nothing";
    }
    // A rule given twice is refused the second time, whatever its case.
    NightState n;
    std::string given;
    ASSERT_TRUE(parse_night_line("moon 40 7", n, given).ok);
    const NightLine again = parse_night_line("MOON 30 5", n, given);
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.why.find("moon is given twice"), std::string::npos) << again.why;
    EXPECT_EQ(n.moon_distance_deg, 40);
}

// ---- observing-list sessions ----------------------------------------------------------

// Limits that let every star through and keep only the horizon and the zenith.
const char* const OPEN_LIMITS = "0\n24\n-90\n90\n20\n90\n\n0\n";

struct ListRun {
    ArgsRun run;
    std::vector<std::string> lines;
    std::string gate;     // the first gate line: ";  REJECTED ..." or ";          OK ALT "
    std::string summary;  // the SUMMARY line
};

// A catalogue line for a star at J2000 right ascension ra and declination dec (radians).
std::string star_line(const std::string& name, double ra, double dec) {
    ra = eraAnp(ra);
    char sign = dec < 0 ? '-' : '+';
    double a = std::fabs(dec) / DEG;
    const double h = ra / DEG / 15.0;
    char text[160];
    const int hh = static_cast<int>(h), mm = static_cast<int>((h - hh) * 60);
    const double ss = (h - hh - mm / 60.0) * 3600;
    const int dd = static_cast<int>(a), dm = static_cast<int>((a - dd) * 60);
    const double ds = (a - dd - dm / 60.0) * 3600;
    std::snprintf(text, sizeof text, "%s X SA0 %02d %02d %05.2f %c%02d %02d %04.1f Ori 1.0\n", name.c_str(), hh, mm, ss,
                  sign, dd, dm, ds);
    return text;
}

// The replies of an observing list of count records starting at ut (Julian date, entered
// as universal time to the whole second) with slots of interval days.
std::string list_replies(double ut, double interval, int count, int object = 88) {
    const double s = std::round((ut - 0.5 - std::floor(ut - 0.5)) * 86400.0);
    int y, m, d;
    double f;
    eraJd2cal(std::floor(ut - 0.5) + 0.5, 0.0, &y, &m, &d, &f);
    char text[200];
    std::snprintf(text, sizeof text, "%d\n%d\n%d\n%d\n%d\n%d\n%.9f\n%d\n%d\nstars.cat\n", y, m, d,
                  static_cast<int>(s) / 3600, static_cast<int>(s) % 3600 / 60, static_cast<int>(s) % 60, interval,
                  count, object);
    return text;
}

// The start as the replies enter it.
double entered(double ut) {
    const double day = std::floor(ut - 0.5) + 0.5;
    return day + std::round((ut - day) * 86400.0) / 86400.0;
}

ListRun observe_list(const std::string& stars, const std::string& night, double ut, double interval, int count = 1,
                     const std::string& limits = OPEN_LIMITS, int object = 88) {
    const std::string dir = make_temp_dir("night");
    write_file(dir + "/kestu.ini", read_file(source_path("examples/kestu.ini")));
    write_file(dir + "/limits.ini", limits);
    write_file(dir + "/stars.cat", stars);
    write_file(dir + "/mosaic.ini", read_file(source_path("examples/mosaic.ini")));
    if (!night.empty()) write_file(dir + "/night.ini", night);
    ListRun r;
    r.run = run_kestu_args({}, list_replies(ut, interval, count, object), dir);
    r.lines = lines_of(r.run.out);
    for (const std::string& l : r.lines) {
        if (r.gate.empty() && (l.rfind(";  REJECTED", 0) == 0 || l.rfind(";          OK ALT", 0) == 0)) r.gate = l;
        if (l.rfind(";  SUMMARY", 0) == 0) r.summary = l;
    }
    return r;
}

ErfaSite example_site() { return read_site(source_path("examples/kestu.ini")); }

double tt_of(double ut, const ErfaSite& s) { return ut + s.delta_t / 86400.0; }

// The instant a gate line names (" at 06h 15m 30.000s UT"), taken on the day nearest near.
double line_instant(const std::string& line, double near) {
    const std::size_t at = line.find(" at ");
    int h = 0, m = 0;
    double s = 0;
    if (at == std::string::npos || std::sscanf(line.c_str() + at, " at %dh %dm %lfs UT", &h, &m, &s) != 3) return NAN;
    const double day = (h * 3600 + m * 60 + s) / 86400.0;
    double jd = std::floor(near - 0.5) + 0.5 + day;
    if (jd - near > 0.5) jd -= 1.0;
    if (near - jd > 0.5) jd += 1.0;
    return jd;
}

// The instant between a and b at which f changes sign, by bisection.
double crossing(double a, double b, const std::function<double(double)>& f) {
    const bool fa = f(a) > 0;
    for (int k = 0; k < 60; ++k) {
        const double c = (a + b) / 2;
        ((f(c) > 0) == fa ? a : b) = c;
    }
    return (a + b) / 2;
}

double jd_of(int y, int m, int d, double hours) {
    double d1, d2;
    eraCal2jd(y, m, d, &d1, &d2);
    return d1 + d2 + hours / 24.0;
}

// Regulus, J2000.
const double REGULUS_RA = (10 + 8 / 60.0 + 22.31 / 3600) * 15 * DEG, REGULUS_DEC = (11 + 58 / 60.0 + 2.0 / 3600) * DEG;
// Altair, J2000.
const double ALTAIR_RA = (19 + 50 / 60.0 + 47.0 / 3600) * 15 * DEG, ALTAIR_DEC = (8 + 52 / 60.0 + 6.0 / 3600) * DEG;

// Twilight at dawn: a slot that ends a minute before the Sun's centre reaches the limit
// is kept; one that runs over it is rejected at the first sample past the crossing, and the
// line shows the Sun's airless altitude there.
TEST(NightRules, TwilightAtDawnAgainstErfa) {
    const ErfaSite site = example_site();
    const double limit = -12.0;
    const auto sun_above = [&](double ut) {
        return erfa_sun(tt_of(ut, site), ut, site, SunDirection::geometric).airless_alt - limit;
    };
    const double dawn = crossing(jd_of(2026, 12, 17, 5.0), jd_of(2026, 12, 17, 7.0), sun_above);
    const std::string stars = star_line("Regulus", REGULUS_RA, REGULUS_DEC);
    const std::string night = "twilight -12\n";

    const ListRun kept = observe_list(stars, night, dawn - 31 * MINUTE, 30 * MINUTE);
    EXPECT_EQ(kept.gate.rfind(";          OK ALT", 0), 0u) << kept.gate;

    const double start = entered(dawn - 10 * MINUTE);
    const ListRun over = observe_list(stars, night, start, 30 * MINUTE);
    double value = NAN;
    ASSERT_EQ(std::sscanf(over.gate.c_str(), ";  REJECTED TWILIGHT Sun alt: %lf deg at", &value), 1) << over.gate;
    const double at = line_instant(over.gate, start);
    EXPECT_GE(at, dawn - 1e-5);
    EXPECT_LE(at, dawn + 31.0 / 86400);
    EXPECT_NEAR(value, erfa_sun(tt_of(at, site), at, site, SunDirection::geometric).airless_alt, 0.051);
    EXPECT_NE(over.summary.find("0 observed, 0 rejected by the horizon, 0 by the Sun, 1 by twilight, 0 filtered"),
              std::string::npos)
        << over.summary;
    EXPECT_EQ(over.run.status, 0);
}

// Airmass on a setting star: kept while sec z of the refracted zenith distance stays at the
// limit, rejected at the first sample past it, with the airmass ERFA gives there.
TEST(NightRules, AirmassOfASettingStarAgainstErfa) {
    const ErfaSite site = example_site();
    const double limit = 2.5;
    const double alt_limit = std::asin(1 / limit) / DEG;
    const auto above = [&](double ut) {
        return erfa_star(ALTAIR_RA, ALTAIR_DEC, tt_of(ut, site), ut, site).alt - alt_limit;
    };
    const double low = crossing(jd_of(2026, 12, 16, 17.0), jd_of(2026, 12, 16, 22.0), above);
    const std::string stars = star_line("Altair", ALTAIR_RA, ALTAIR_DEC);

    const ListRun kept = observe_list(stars, "airmass 2.5\n", low - 31 * MINUTE, 30 * MINUTE);
    EXPECT_EQ(kept.gate.rfind(";          OK ALT", 0), 0u) << kept.gate;
    const ListRun none = observe_list(stars, "", low - 10 * MINUTE, 30 * MINUTE);
    EXPECT_EQ(none.gate.rfind(";          OK ALT", 0), 0u) << "without the rule: " << none.gate;

    const double start = entered(low - 10 * MINUTE);
    const ListRun over = observe_list(stars, "airmass 2.5\n", start, 30 * MINUTE);
    double shown_limit = NAN, x = NAN, alt = NAN;
    ASSERT_EQ(std::sscanf(over.gate.c_str(), ";  REJECTED AIRMASS > %lf Airmass: %lf", &shown_limit, &x), 2)
        << over.gate;
    ASSERT_EQ(std::sscanf(without_instant(over.gate).c_str(), ";  REJECTED AIRMASS > %*f Airmass: %*f Alt: %lf", &alt),
              1);
    EXPECT_EQ(shown_limit, limit);
    const double at = line_instant(over.gate, start);
    EXPECT_GE(at, low - 2.0 / 86400);
    EXPECT_LE(at, low + 32.0 / 86400);
    const ErfaPlace p = erfa_star(ALTAIR_RA, ALTAIR_DEC, tt_of(at, site), at, site);
    EXPECT_NEAR(alt, p.alt, 0.005);
    EXPECT_NEAR(x, 1 / std::sin(p.alt * DEG), 0.002);
    EXPECT_GT(x, limit);
    EXPECT_NE(over.summary.find("1 by airmass, "), std::string::npos) << over.summary;
}

// A mosaic's tiles keep the night's rules too, each for its own slot: at dawn the tiles
// whose slots end before the Sun reaches the twilight limit are kept, and the first whose
// slot runs over it is rejected at the crossing (holding the clock, as do the rest).
TEST(NightRules, MosaicTilesKeepTwilight) {
    const ErfaSite site = example_site();
    const auto sun_above = [&](double ut) {
        return erfa_sun(tt_of(ut, site), ut, site, SunDirection::geometric).airless_alt + 12.0;
    };
    const double dawn = crossing(jd_of(2026, 12, 17, 5.0), jd_of(2026, 12, 17, 7.0), sun_above);
    const double start = entered(dawn - 12 * MINUTE);
    const std::string stars = star_line("Regulus", REGULUS_RA, REGULUS_DEC);
    const ListRun r = observe_list(stars, "twilight -12\n", start, 5 * MINUTE, 1, OPEN_LIMITS, 111);
    EXPECT_EQ(r.run.status, 0) << r.run.err;
    int twilight = 0, kept = 0;
    for (const std::string& l : r.lines) {
        if (l.rfind(";  REJECTED TWILIGHT", 0) == 0) {
            ++twilight;
            const double at = line_instant(l, start);
            EXPECT_GE(at, dawn - 1e-5) << l;
            EXPECT_LE(at, dawn + 31.0 / 86400) << l;
        }
        if (l.rfind(";          OK ALT", 0) == 0) ++kept;
    }
    EXPECT_EQ(kept, 2) << r.run.out;
    EXPECT_EQ(twilight, 7);
    EXPECT_NE(r.run.out.find("setfilename:Regulus-2\n"), std::string::npos);
    EXPECT_EQ(r.run.out.find("setfilename:Regulus-3\n"), std::string::npos);
}

// The upper transit as ERFA finds it: the instant at which the local apparent sidereal time
// equals the star's topocentric right ascension.
double erfa_transit(double ra0, double dec0, double near, const ErfaSite& site) {
    const auto hour_angle = [&](double ut) {
        const ErfaPlace p = erfa_star(ra0, dec0, tt_of(ut, site), ut, site);
        return std::remainder(erfa_last(ut, site) - p.ra, 2 * M_PI);
    };
    return crossing(near - 0.1, near + 0.1, hour_angle);
}

// The meridian window of a German mount, 10 minutes before to 15 after transit: slots that
// end just before it or start just after it are kept, slots that reach into it by a minute
// are rejected with the transit's time.
TEST(NightRules, MeridianWindowEdgesAgainstErfa) {
    const ErfaSite site = example_site();
    const double transit = erfa_transit(REGULUS_RA, REGULUS_DEC, jd_of(2026, 12, 17, 4.0), site);
    const std::string stars = star_line("Regulus", REGULUS_RA, REGULUS_DEC);
    const double slot = 30 * MINUTE;
    struct Case {
        double start;  // minutes from transit
        bool kept;
    };
    const std::vector<Case> cases = {{-41, true}, {-39, false}, {14, false}, {16, true}, {-15, false}};
    for (const Case& c : cases) {
        const ListRun r = observe_list(stars, "meridian 10 15\n", transit + c.start * MINUTE, slot);
        if (c.kept) {
            EXPECT_EQ(r.gate.rfind(";          OK ALT", 0), 0u) << c.start << ": " << r.gate;
            continue;
        }
        int h = -1, m = -1;
        ASSERT_EQ(std::sscanf(r.gate.c_str(), ";  REJECTED MERIDIAN transit at %dh %dm UT", &h, &m), 2)
            << c.start << ": " << r.gate;
        const double day = transit + 0.5 - std::floor(transit + 0.5);
        EXPECT_NEAR(h * 60 + m, day * 1440, 0.5 + 1e-3) << r.gate;
        EXPECT_NE(r.summary.find("1 by the meridian, "), std::string::npos) << r.summary;
    }
}

// The Moon from ERFA (eraMoon98, eraEpv00): its direction of date and distance, the Sun's,
// the fraction lit, and its age from the last instant of equal ecliptic longitudes.
struct ErfaMoon {
    double moon[3], moon_au, sun[3], sun_au;
};

ErfaMoon erfa_moon(double tt) {
    ErfaMoon m{};
    double pv[2][3], pvh[2][3], pvb[2][3], rnpb[3][3], g[3], s[3];
    eraMoon98(2400000.5, tt - 2400000.5, pv);
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    for (int i = 0; i < 3; ++i) s[i] = -pvh[0][i];
    eraRxp(rnpb, pv[0], g);
    eraPn(g, &m.moon_au, m.moon);
    eraRxp(rnpb, s, g);
    eraPn(g, &m.sun_au, m.sun);
    return m;
}

double erfa_lit(double tt) {
    const ErfaMoon e = erfa_moon(tt);
    double to_sun[3], to_earth[3];
    for (int i = 0; i < 3; ++i) {
        to_sun[i] = e.sun[i] * e.sun_au - e.moon[i] * e.moon_au;
        to_earth[i] = -e.moon[i];
    }
    return (1 + std::cos(eraSepp(to_sun, to_earth))) / 2;
}

double erfa_elongation(double tt) {
    double pv[2][3], pvh[2][3], pvb[2][3], rm[3][3], a[3], b[3], s[3];
    eraMoon98(2400000.5, tt - 2400000.5, pv);
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    for (int i = 0; i < 3; ++i) s[i] = -pvh[0][i];
    eraEcm06(2400000.5, tt - 2400000.5, rm);
    eraRxp(rm, pv[0], a);
    eraRxp(rm, s, b);
    return std::remainder(std::atan2(a[1], a[0]) - std::atan2(b[1], b[0]), 2 * M_PI);
}

double erfa_age(double tt) {
    // Back day by day to the sign change from negative to positive, then bisection.
    double t = tt;
    while (!(erfa_elongation(t) >= 0 && erfa_elongation(t - 1) < 0 && erfa_elongation(t) < 1)) t -= 1;
    return tt - crossing(t - 1, t, erfa_elongation);
}

// The in-process session at the example site.
class MoonAtTheSite : public ::testing::Test {
protected:
    void SetUp() override {
        reset_observing_state();
        const std::string dir = make_temp_dir("moon");
        write_file(dir + "/kestu.ini", read_file(source_path("examples/kestu.ini")));
        InDir in(dir);
        capture_stdout([] { kinit(); });
    }
    void TearDown() override { reset_observing_state(); }
};

// Age, fraction lit and topocentric place over two lunations, at every phase.
TEST_F(MoonAtTheSite, AgePhaseAndPlaceAgainstErfa) {
    const ErfaSite site = example_site();
    MaxDiff age("age, days"), lit("fraction lit"), alt("altitude, deg"), az("azimuth x cos alt, deg");
    int checked = 0;
    for (double ut = jd_of(2026, 11, 20, 3.3); ut < jd_of(2027, 1, 20, 0); ut += 1.37) {
        const MoonSeen m = moon_seen(ut);
        const double tt = tt_of(ut, site);
        age.add(m.age_days - erfa_age(tt), ut);
        lit.add(m.lit - erfa_lit(tt), ut);
        const ErfaMoon e = erfa_moon(tt);
        const ErfaPlace p = erfa_observed(e.moon, e.moon_au, ut, site);
        if (p.airless_alt > 6) {  // ERFA's refraction formula holds there
            alt.add(m.seen.alt_deg - p.alt, ut);
            az.add(std::remainder(m.seen.az_deg - p.az, 360.0) * std::cos(p.alt * DEG), ut);
        }
        EXPECT_NEAR(m.seen.airless_alt_deg, p.airless_alt, 0.01) << ut;
        ++checked;
    }
    EXPECT_GT(checked, 40);
    EXPECT_LT(age, 2.0 / 1440) << age.at();
    EXPECT_LT(lit, 0.002) << lit.at();
    EXPECT_LT(alt, 0.01) << alt.at();
    EXPECT_LT(az, 0.01) << az.at();
    std::printf("Moon against ERFA: age %.2f min, lit %.5f, alt %.4f deg, az %.4f deg\n", age * 1440, lit.max(),
                alt.max(), az.max());
}

// The grid the slot check keeps the Moon on, against the Moon's own reduction at every
// seven minutes over two months: the error its comment states.
TEST_F(MoonAtTheSite, MoonGridStaysWithinItsStatedError) {
    MaxDiff place("place, deg"), dist("distance, relative");
    for (double jd = jd_of(2026, 12, 1, 0.1); jd < jd_of(2027, 2, 1, 0); jd += 7 * MINUTE) {
        double grid[3];
        moon_place_at(jd, grid);
        const SkyPosition own = moon_position(jd);
        place.add(eraSeps(grid[0], grid[1], own.place[0], own.place[1]) / DEG, jd);
        dist.add(grid[2] / own.place[2] - 1, jd);
    }
    EXPECT_LT(place, 0.0005);
    EXPECT_LT(dist, 2e-6);
    std::printf("Moon grid: place within %.6f deg, distance within %.2e\n", place.max(), dist.max());
}

// The upper transit of a star nearest an instant, against ERFA's.
TEST_F(MoonAtTheSite, UpperTransitAgainstErfa) {
    const ErfaSite site = example_site();
    catstar star{"Regulus", 2451545.0, REGULUS_RA, REGULUS_DEC, 0, 0, 0, 0, 1.35};
    for (double near : {jd_of(2026, 12, 17, 2.5), jd_of(2026, 12, 17, 15.5), jd_of(2027, 3, 1, 21.0)}) {
        const SkyPosition a = star_position(star, near), b = star_position(star, near + 0.01);
        const double rate[2] = {std::remainder(b.place[0] - a.place[0], 2 * M_PI) / 0.01,
                                (b.place[1] - a.place[1]) / 0.01};
        const double t = upper_transit_ut(a.place, rate[0], rate[1], a.ut_jd, near);
        const double e = erfa_transit(REGULUS_RA, REGULUS_DEC, t, site);
        EXPECT_NEAR((t - e) * 86400, 0.0, 1.0) << near;
        EXPECT_LE(std::fabs(t - near), 0.5 / 1.0027379) << near;
    }
}

// The Lorentzian: D at full Moon, D/2 at W days from full either side, least at new Moon.
TEST(MoonAvoidance, FullHalfWidthAndNew) {
    for (double d : {40.0, 120.0})
        for (double w : {3.0, 7.0, 14.0}) {
            const double full = SYNODIC_MONTH_DAYS / 2;
            EXPECT_DOUBLE_EQ(moon_required_distance_deg(d, w, full), d);
            EXPECT_NEAR(moon_required_distance_deg(d, w, full - w), d / 2, 1e-12);
            EXPECT_NEAR(moon_required_distance_deg(d, w, full + w), d / 2, 1e-12);
            const double at_new = moon_required_distance_deg(d, w, 0.0);
            EXPECT_LT(at_new, moon_required_distance_deg(d, w, 1.0));
            EXPECT_NEAR(at_new, moon_required_distance_deg(d, w, SYNODIC_MONTH_DAYS), 1e-9);
        }
}

// The Moon rule in a list: a star put 5 degrees north of the Moon's topocentric place is
// rejected with the distance, the fraction lit and the required distance from the age, each
// as ERFA gives it; with a smaller requirement it is kept.
TEST(NightRules, MoonDistanceAgainstErfa) {
    const ErfaSite site = example_site();
    const double ut = entered(jd_of(2026, 12, 16, 19.0));
    const double tt = tt_of(ut, site);
    ErfaMoon e = erfa_moon(tt);
    double tra, tdec;
    eraC2s(e.moon, &tra, &tdec);
    erfa_topocentric(tra, tdec, e.moon_au, erfa_last(ut, site), site);
    ASSERT_GT(erfa_observed(e.moon, e.moon_au, ut, site).alt, 15.0) << "the Moon must be up";
    // The star's direction of date back to J2000 (precession and nutation only: ERFA's own
    // place of that catalogue star is what the distance is checked against).
    double rnpb[3][3], u[3], c[3], ra0, dec0;
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraS2c(tra, tdec + 5 * DEG, u);
    eraTrxp(rnpb, u, c);
    eraC2s(c, &ra0, &dec0);
    const std::string stars = star_line("NearMoon", ra0, dec0);

    const ListRun r = observe_list(stars, "moon 40 7\n", ut, 15 * MINUTE);
    double need = NAN, dist = NAN, lit = NAN;
    ASSERT_EQ(std::sscanf(r.gate.c_str(), ";  REJECTED MOON DISTANCE < %lf Moon dist: %lf deg (%lf %% lit) at", &need,
                          &dist, &lit),
              3)
        << r.gate;
    EXPECT_NEAR(line_instant(r.gate, ut), ut, 1e-6);
    const ErfaPlace star = erfa_star(ra0, dec0, tt, ut, site);
    const ErfaPlace moon = erfa_observed(e.moon, e.moon_au, ut, site);
    EXPECT_NEAR(dist, eraSeps(star.ra, star.dec, moon.ra, moon.dec) / DEG, 0.06);
    EXPECT_NEAR(lit, 100 * erfa_lit(tt), 0.51);
    EXPECT_NEAR(need, moon_required_distance_deg(40, 7, erfa_age(tt)), 0.06);
    EXPECT_NE(r.summary.find("1 by the Moon, "), std::string::npos) << r.summary;

    // A requirement below the distance keeps it: 5 degrees asked at full Moon are less
    // than 5 at every age.
    const ListRun kept = observe_list(stars, "moon 4.9 7\n", ut, 15 * MINUTE);
    EXPECT_EQ(kept.gate.rfind(";          OK ALT", 0), 0u) << kept.gate;
}

// A slot that starts before moonrise: the rule asks nothing while the Moon is down, and
// the target, 12 degrees north of the rising Moon, is rejected at the first sample after
// the Moon's centre comes up (ERFA's airless altitude there within the refraction at the
// horizon, about half a degree, below 0).
TEST(NightRules, MoonRisingInTheSlotAgainstErfa) {
    const ErfaSite site = example_site();
    const auto moon_airless = [&](double ut) {
        const ErfaMoon e = erfa_moon(tt_of(ut, site));
        return erfa_observed(e.moon, e.moon_au, ut, site).airless_alt;
    };
    const double rise = crossing(jd_of(2026, 12, 26, 17.0), jd_of(2026, 12, 26, 23.0),
                                 [&](double ut) { return moon_airless(ut) + 0.5; });
    ASSERT_LT(erfa_sun(tt_of(rise, site), rise, site, SunDirection::geometric).alt, -5.0);
    const double start = entered(rise - 10 * MINUTE);
    const double tt = tt_of(start, site);
    ErfaMoon e = erfa_moon(tt);
    double ra, dec, rnpb[3][3], u[3], c[3], ra0, dec0;
    eraC2s(e.moon, &ra, &dec);
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraS2c(ra, dec + 12 * DEG, u);
    eraTrxp(rnpb, u, c);
    eraC2s(c, &ra0, &dec0);
    const std::string stars = star_line("NorthOfMoon", ra0, dec0);
    ASSERT_GT(erfa_star(ra0, dec0, tt, start, site).alt, 3.0);

    const ListRun r = observe_list(stars, "moon 40 7\n", start, 30 * MINUTE);
    double need = NAN, dist = NAN, lit = NAN;
    ASSERT_EQ(std::sscanf(r.gate.c_str(), ";  REJECTED MOON DISTANCE < %lf Moon dist: %lf deg (%lf %% lit) at", &need,
                          &dist, &lit),
              3)
        << r.gate;
    const double at = line_instant(r.gate, start);
    EXPECT_GT(at, start + 5 * MINUTE) << r.gate;
    EXPECT_GT(moon_airless(at), -0.9) << r.gate;
    EXPECT_LT(moon_airless(at - 30.0 / 86400), 0.0) << r.gate;
    EXPECT_GT(need, dist);
    const ErfaMoon m = erfa_moon(tt_of(at, site));
    const ErfaPlace moon = erfa_observed(m.moon, m.moon_au, at, site);
    const ErfaPlace star = erfa_star(ra0, dec0, tt_of(at, site), at, site);
    EXPECT_NEAR(dist, eraSeps(star.ra, star.dec, moon.ra, moon.dec) / DEG, 0.06);
    // Without the rule the same slot is kept.
    const ListRun kept = observe_list(stars, "", start, 30 * MINUTE);
    EXPECT_EQ(kept.gate.rfind(";          OK ALT", 0), 0u) << kept.gate;
}

// The Moon rule holds only while the Moon's centre is above the horizon.
TEST(NightRules, MoonBelowTheHorizonAsksNothing) {
    session.night.have_moon = true;
    GateVerdict up = judge_moon(3.0, 30.0, 0.5, 0.7, 40.0, 100.0);
    EXPECT_EQ(up.kind, GateVerdict::moon_near);
    EXPECT_EQ(up.limit_deg, 30.0);
    EXPECT_EQ(judge_moon(3.0, 30.0, -0.5, 0.7, 40.0, 100.0).kind, GateVerdict::accepted);
    EXPECT_EQ(judge_moon(30.0, 30.0, 10.0, 0.7, 40.0, 100.0).kind, GateVerdict::accepted);
    session.night.have_moon = false;
    EXPECT_EQ(judge_moon(3.0, 30.0, 0.5, 0.7, 40.0, 100.0).kind, GateVerdict::accepted);
    session.night = NightState{};
}

// The Sun-distance limit from night.ini replaces 20 degrees; 0 turns it off.
TEST(NightRules, SunDistanceLimitIsTheObserversOwn) {
    // Without night.ini the limit is the gate's own.
    EXPECT_EQ(NightState{}.sun_distance_deg, SUN_MIN_DISTANCE_DEG);
    struct Case {
        double limit, distance;
        bool near;
    };
    const std::vector<Case> cases = {{20, 19.99, true}, {20, 20.0, false}, {35, 34.9, true},
                                     {35, 35.1, false}, {0, 0.5, false},   {0, 0.0, false}};
    for (const Case& c : cases) {
        session.night.sun_distance_deg = c.limit;
        const GateVerdict v = judge_sun(-20.0, c.distance, 30.0, 100.0);
        EXPECT_EQ(v.kind == GateVerdict::sun_near, c.near) << c.limit << " " << c.distance;
        if (c.near) {
            EXPECT_EQ(v.limit_deg, c.limit);
        }
    }
    session.night = NightState{};
    // A list after sunset with the Sun 25 degrees from the star: rejected with "sun 30",
    // kept without night.ini.
    const ErfaSite site = example_site();
    const double ut = entered(jd_of(2026, 12, 16, 16.75));
    const double tt = tt_of(ut, site);
    const ErfaPlace sun = erfa_sun(tt, ut, site, SunDirection::geometric);
    ASSERT_LT(sun.alt, 0.0);
    double rnpb[3][3], u[3], c[3], ra0, dec0;
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraS2c(sun.ra + 25 * DEG / std::cos(sun.dec), sun.dec, u);
    eraTrxp(rnpb, u, c);
    eraC2s(c, &ra0, &dec0);
    const std::string stars = star_line("NearSun", ra0, dec0);
    const ErfaPlace star = erfa_star(ra0, dec0, tt, ut, site);
    ASSERT_GT(star.alt, 5.0);
    const double apart = eraSeps(star.ra, star.dec, sun.ra, sun.dec) / DEG;
    ASSERT_GT(apart, 21.0);
    ASSERT_LT(apart, 29.0);
    const ListRun kept = observe_list(stars, "", ut, 10 * MINUTE);
    EXPECT_EQ(kept.gate.rfind(";          OK ALT", 0), 0u) << kept.gate;
    const ListRun near = observe_list(stars, "sun 30\n", ut, 10 * MINUTE);
    double limit = NAN, dist = NAN;
    ASSERT_EQ(std::sscanf(near.gate.c_str(), ";  REJECTED SUN DISTANCE < %lf Sun dist: %lf deg", &limit, &dist), 2)
        << near.gate;
    EXPECT_EQ(limit, 30.0);
    EXPECT_NEAR(dist, apart, 0.01);
}

// The reader's faults stop the run before any script line, with the file, the line and its
// text on standard error; without the file, or with one of comments only, the script is
// the same.
TEST(NightFile, FaultsStopTheRunAndNameTheLine) {
    const std::string stars = star_line("Regulus", REGULUS_RA, REGULUS_DEC);
    const double ut = jd_of(2026, 12, 17, 3.0);
    struct Fault {
        std::string file, message;
    };
    const std::vector<Fault> cases = {
        {"twilight -12\nairmas 2\n", "night.ini line 2: \"airmas 2\": unknown rule airmas"},
        {"# rules\n\nmoon 40\n", "night.ini line 3: \"moon 40\": moon takes 2 values, the line gives 1; stopping"},
        {"meridian 10 15 20\n", "night.ini line 1: \"meridian 10 15 20\": meridian takes 2 values, the line gives 3"},
        {"airmass 0.5\n",
         "night.ini line 1: \"airmass 0.5\": the largest airmass must be at least 1, not 0.5; stopping"},
        {"twilight -12\ntwilight -18\n", "night.ini line 2: \"twilight -18\": twilight is given twice"},
        {std::string("\xff\xfet\0w\0", 6), "night.ini: the file is written in UTF-16"},
        {"sun 20" + std::string(70000, ' ') + "\n", "night.ini line 1"},
    };
    for (const Fault& f : cases) {
        const ListRun r = observe_list(stars, f.file, ut, 30 * MINUTE);
        EXPECT_NE(r.run.status, 0) << f.message;
        EXPECT_NE(r.run.err.find(f.message), std::string::npos) << r.run.err;
        EXPECT_EQ(r.run.out.find("goto:"), std::string::npos) << f.message;
    }
    const ListRun without = observe_list(stars, "", ut, 30 * MINUTE, 1);
    const ListRun comments = observe_list(stars, "# nothing yet\n; nor here\n\n", ut, 30 * MINUTE, 1);
    EXPECT_EQ(without.run.status, 0);
    EXPECT_EQ(without.run.err, comments.run.err);
    EXPECT_EQ(without.run.out, comments.run.out);
    EXPECT_NE(without.run.out.find("goto:"), std::string::npos);
}

// The details of a slot: the ends, the margin and the transit from ERFA, the Moon's
// distance and phase at the start.
TEST_F(MoonAtTheSite, SlotDetailsAgainstErfa) {
    const ErfaSite site = example_site();
    emaxalt = 60.0;
    erangecnt = 1;
    eminalt = {25.0};
    eazstart = {90.0};
    eazend = {270.0};
    catstar star{"Regulus", 2451545.0, REGULUS_RA, REGULUS_DEC, 0, 0, 0, 0, 1.35};
    const double ut0 = jd_of(2026, 12, 17, 3.5), length = 1.0 / 24;
    const SkyPosition a = star_position(star, ut0), b = star_position(star, ut0 + 0.01);
    const double rate[2] = {std::remainder(b.place[0] - a.place[0], 2 * M_PI) / 0.01, (b.place[1] - a.place[1]) / 0.01};
    JD = ut0;
    time_scales(JD, &TDT, &UT);
    const HorizonPosition start = horizon_position(a.place, local_sidereal_rad(a.ut_jd));
    const SlotDetails d = slot_details(a.place, rate[0], rate[1], start, ut0, a.ut_jd, length);
    const double tt = tt_of(ut0, site);
    const ErfaPlace s = erfa_star(REGULUS_RA, REGULUS_DEC, tt, ut0, site);
    const ErfaPlace e = erfa_star(REGULUS_RA, REGULUS_DEC, tt + length, ut0 + length, site);
    EXPECT_NEAR(d.start_alt_deg, s.alt, 0.005);
    EXPECT_NEAR(d.end_alt_deg, e.alt, 0.005);
    EXPECT_NEAR(std::remainder(d.start_az_deg - s.az, 360), 0, 0.01);
    EXPECT_NEAR(std::remainder(d.end_az_deg - e.az, 360), 0, 0.01);
    // Regulus culminates near 55 degrees in the slot: the margin is to the 60-degree maximum.
    double margin = 1e9;
    for (double t = 0; t <= length + 1e-9; t += 30.0 / 86400) {
        const ErfaPlace p = erfa_star(REGULUS_RA, REGULUS_DEC, tt + t, ut0 + t, site);
        double m = std::min(p.alt, 60.0 - p.alt);
        if (p.az >= 90 && p.az <= 270) m = std::min(m, p.alt - 25.0);
        margin = std::min(margin, m);
    }
    EXPECT_NEAR(d.margin_deg, margin, 0.01);
    EXPECT_GT(d.margin_deg, 0.0);
    EXPECT_EQ(d.verdict.kind, GateVerdict::accepted);
    EXPECT_NEAR((d.transit_ut - erfa_transit(REGULUS_RA, REGULUS_DEC, d.transit_ut, site)) * 86400, 0.0, 1.0);
    const ErfaMoon m = erfa_moon(tt);
    const ErfaPlace moon = erfa_observed(m.moon, m.moon_au, ut0, site);
    EXPECT_NEAR(d.moon_distance_deg, eraSeps(s.ra, s.dec, moon.ra, moon.dec) / DEG, 0.01);
    EXPECT_NEAR(d.moon_lit, erfa_lit(tt), 0.002);
    EXPECT_NEAR(d.moon_age_days, erfa_age(tt), 2.0 / 1440);
    // Below the maximum by a degree: a negative margin, and the verdict of the check.
    emaxalt = margin > 0 ? 60.0 - margin - 1.0 : 50.0;
    const SlotDetails low = slot_details(a.place, rate[0], rate[1], start, ut0, a.ut_jd, length);
    EXPECT_NEAR(low.margin_deg, -1.0, 0.01);
    EXPECT_EQ(low.verdict.kind, GateVerdict::above_maximum);
    EXPECT_EQ(low.verdict.kind, check_slot(a.place, rate[0], rate[1], start, ut0, a.ut_jd, length).kind);
}

}  // namespace
