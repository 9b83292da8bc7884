// The readers of the Minor Planet Center's one-line elements (CometEls.txt, MPCORB.DAT):
// the columns of both layouts, blank and missing fields, packed dates and designations,
// the kind of a line told from the line itself, and the records they make, whose
// positions through kepler() agree with a two-body propagation started from the line's
// own fields.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orbits/mpc_elements.h"
#include "orbits/orbits.h"
#include "support/test_support.h"
#include "support/two_body.h"

#include <erfa.h>

namespace {

// Lines in the MPC's layouts, their fields in the documented columns. Encke: the elements
// of its 1990 perihelion as Meeus gives them (Astronomical Algorithms, example 33.b; q
// from his a and e). C/2023 A3 and C/1996 B2 (its eccentricity 0.9999 written as 1, a
// parabola): elements near their published perihelion orbits, to the MPC's precision.
// Ceres and Vesta: elements near those of the MPC's epoch 2025 May 5.0 TT, with the
// semi-major axis and the daily motion in Kepler's ratio. The checks below are of the
// reading and of the motion, not of the bodies' true places.
const std::string kEncke =
    "0002P         1990 10 28.5450  0.330886  0.850220  186.2335  334.7501   11.9452  19901028  11.5  6.0  "
    "2P/Encke                                                 Meeus";
const std::string kTsuchinshan =
    "    CK23A030  2024 09 27.7431  0.391423  1.000108  308.4929   21.5591  139.1109  20241017   6.0  4.0  "
    "C/2023 A3 (Tsuchinshan-ATLAS)                            MPEC";
const std::string kHyakutake =
    "    CJ96B020  1996 05  1.3947  0.230240  1.000000  130.1730  188.0460  124.9220             7.3  4.0  "
    "C/1996 B2 (Hyakutake)";
const std::string kCeres =
    "00001    3.34  0.12 K2555 188.70269   73.27343   80.25221   10.58780  0.0794013  0.21424651   2.7660512  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000      (1) Ceres              20241101";
const std::string kVesta =
    "00004    3.25  0.32 K2555  26.80205  151.09131  103.74918    7.14406  0.0902512  0.27160724   2.3614304  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000      (4) Vesta              20241101";

// The text of columns first..last (1-based, inclusive) replaced by text, right-aligned.
std::string with_columns(std::string line, int first, int last, const std::string& text) {
    const std::size_t w = static_cast<std::size_t>(last) + 1 - static_cast<std::size_t>(first);
    if (line.size() < static_cast<std::size_t>(last)) line.resize(static_cast<std::size_t>(last), ' ');
    line.replace(static_cast<std::size_t>(first - 1), w, std::string(w - text.size(), ' ') + text);
    return line;
}

double field(const std::string& line, int first, int last) {
    return std::stod(line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// The Julian date of a calendar date with a decimal day, by ERFA.
double erfa_jd(int y, int m, double day) {
    double d1, d2;
    EXPECT_EQ(eraCal2jd(y, m, 1, &d1, &d2), 0);
    return d1 + d2 + (day - 1.0);
}

// The perihelion orbit written straight from a line's fields, apart from the readers.
two_body_support::PerihelionOrbit comet_orbit(const std::string& l) {
    const double tp = erfa_jd(static_cast<int>(field(l, 15, 18)), static_cast<int>(field(l, 20, 21)), field(l, 23, 29));
    return {field(l, 31, 39), field(l, 42, 49), tp, field(l, 72, 79), field(l, 62, 69), field(l, 52, 59), 2451545.0};
}
two_body_support::PerihelionOrbit minor_planet_orbit(const std::string& l, double epoch) {
    const double a = field(l, 93, 103), e = field(l, 71, 79), n = field(l, 81, 91), m = field(l, 27, 35);
    return {a * (1 - e), e, epoch - m / n, field(l, 60, 68), field(l, 49, 57), field(l, 38, 46), 2451545.0};
}

TEST(MpcElements, CometLinesBecomeTheSolversRecords) {
    struct Case {
        const std::string* line;
        const char* name;
        int y, m;
        double day, axis;
        double mag;
    };
    const double encke_axis = 0.330886 / (1 - 0.850220);
    const Case cases[] = {
        {&kEncke, "2P/Encke", 1990, 10, 28.5450, encke_axis, 11.5},
        {&kTsuchinshan, "C/2023 A3 (Tsuchinshan-ATLAS)", 2024, 9, 27.7431, 0.391423, 6.0},
        {&kHyakutake, "C/1996 B2 (Hyakutake)", 1996, 5, 1.3947, 0.230240, 7.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.line);
        EXPECT_EQ(mpc_line_kind(*c.line), MpcKind::comet);
        orbelem e{};
        std::string why = "stale";
        ASSERT_TRUE(parse_mpc_comet(*c.line, e, why)) << why;
        EXPECT_EQ(why, "");
        EXPECT_EQ(e.name, c.name);
        EXPECT_NEAR(e.epoch, erfa_jd(c.y, c.m, c.day), 1e-9);
        EXPECT_NEAR(e.axis, c.axis, 1e-12);
        EXPECT_EQ(e.ecc, field(*c.line, 42, 49));
        EXPECT_EQ(e.peri, field(*c.line, 52, 59));
        EXPECT_EQ(e.node, field(*c.line, 62, 69));
        EXPECT_EQ(e.incl, field(*c.line, 72, 79));
        EXPECT_EQ(e.anomaly, 0.0);
        EXPECT_EQ(e.dmotion, 0.0);
        EXPECT_EQ(e.equinox, 2451545.0);
        EXPECT_EQ(e.mag, c.mag);
        EXPECT_EQ(e.series, nullptr);
    }
}

TEST(MpcElements, MinorPlanetLinesBecomeTheSolversRecords) {
    const double epoch = erfa_jd(2025, 5, 5.0);
    struct Case {
        const std::string* line;
        const char* name;
        double mag;
    };
    for (const Case& c : {Case{&kCeres, "(1) Ceres", 3.34}, Case{&kVesta, "(4) Vesta", 3.25}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mpc_line_kind(*c.line), MpcKind::minor_planet);
        orbelem e{};
        std::string why;
        ASSERT_TRUE(parse_mpc_minor_planet(*c.line, e, why)) << why;
        EXPECT_EQ(e.name, c.name);
        EXPECT_EQ(e.epoch, epoch);
        EXPECT_EQ(e.anomaly, field(*c.line, 27, 35));
        EXPECT_EQ(e.peri, field(*c.line, 38, 46));
        EXPECT_EQ(e.node, field(*c.line, 49, 57));
        EXPECT_EQ(e.incl, field(*c.line, 60, 68));
        EXPECT_EQ(e.ecc, field(*c.line, 71, 79));
        EXPECT_EQ(e.dmotion, field(*c.line, 81, 91));
        EXPECT_EQ(e.axis, field(*c.line, 93, 103));
        // The daily motion and the axis read from their own columns keep Kepler's ratio.
        EXPECT_NEAR(e.dmotion * std::pow(e.axis, 1.5), 0.9856076686, 1e-7);
        EXPECT_EQ(e.equinox, 2451545.0);
        EXPECT_EQ(e.mag, c.mag);
    }
}

// Each record through kepler() against the universal-variable propagation from the
// line's fields, from 400 days before its epoch to 400 days after. kepler's polar triple
// is the position on the ecliptic and equinox of J2000, where the elements are given: it
// agrees with the propagation to a part in 10^9 (2 in 10^9 for the parabola, whose
// solver takes the constant 3k/sqrt(2) to ten decimals: 1.5e-10 short), and for a minor planet to within what
// the last digits of its columns allow: kepler takes the mean motion from the daily-motion
// column, the propagation from the axis (through Kepler's third law) and from the
// perihelion before the epoch, and the two written to 8 and 7 decimals differ by up to a
// part in 10^7 after 1,000 days. Its equatorial vector goes through the
// program's obliquity of J2000 (84381.406", Laskar's polynomial) where the propagation
// takes ERFA's IAU 1980 one (84381.448"): the two agree to that difference, 0.042".
TEST(MpcElements, PositionsAgreeWithAnIndependentTwoBodyPropagation) {
    struct Body {
        const std::string* line;
        bool comet;
    };
    const Body bodies[] = {
        {&kEncke, true}, {&kTsuchinshan, true}, {&kHyakutake, true}, {&kCeres, false}, {&kVesta, false}};
    const double arcsec = M_PI / (180 * 3600);
    MaxDiff ecliptic("kepler - two-body on the ecliptic, relative");
    MaxDiff equator("kepler - two-body on the equator, arcseconds");
    int checked = 0;
    for (const Body& b : bodies) {
        SCOPED_TRACE(*b.line);
        orbelem e{};
        std::string why;
        ASSERT_TRUE(b.comet ? parse_mpc_comet(*b.line, e, why) : parse_mpc_minor_planet(*b.line, e, why)) << why;
        const two_body_support::PerihelionOrbit o =
            b.comet ? comet_orbit(*b.line) : minor_planet_orbit(*b.line, e.epoch);
        for (double dt = -400.0; dt <= 400.0; dt += 50.0) {
            const double t = e.epoch + dt;
            double rect[3], polar[3], ecl[3], eq[3];
            kepler(t, &e, rect, polar);
            two_body_support::ecliptic_position(o, t, ecl);
            two_body_support::position(o, t, eq);
            const double r = std::sqrt(ecl[0] * ecl[0] + ecl[1] * ecl[1] + ecl[2] * ecl[2]);
            const double mine[3] = {polar[2] * std::cos(polar[1]) * std::cos(polar[0]),
                                    polar[2] * std::cos(polar[1]) * std::sin(polar[0]), polar[2] * std::sin(polar[1])};
            const double d = std::hypot(mine[0] - ecl[0], mine[1] - ecl[1], mine[2] - ecl[2]);
            ecliptic.add(d / r, t);
            // Half a unit of the last digit of a and of n, as a difference of mean motion,
            // over the time since the perihelion the propagation starts from.
            const double motion = b.comet ? 0.0 : 1.5 * 0.5e-7 / e.axis + 0.5e-8 / e.dmotion;
            const double allowed =
                (e.ecc == 1.0 ? 2e-9 : 1e-9) + std::fabs(t - o.tp) * e.dmotion * M_PI / 180 * motion * (1 + e.ecc);
            EXPECT_LT(d, allowed * r) << "at " << t;
            const double de = std::hypot(rect[0] - eq[0], rect[1] - eq[1], rect[2] - eq[2]);
            equator.add(de / r / arcsec, t);
            EXPECT_LT(de, 0.045 * arcsec * r) << "at " << t;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 5 * 17);
    std::printf(
        "largest difference from the two-body propagation: %.2e of the distance on the ecliptic, "
        "%.4f\" on the equator\n",
        ecliptic.max(), equator.max());
}

// Dates packed as the MPC packs them, in the three centuries, with and without a
// fraction of the day, against ERFA's calendar.
TEST(MpcElements, PackedDates) {
    struct Case {
        const char* packed;
        int y, m;
        double day;
    };
    const Case good[] = {
        {"J9611", 1996, 1, 1.0},     {"J961A", 1996, 1, 10.0},  {"J969U", 1996, 9, 30.0},
        {"J96A1", 1996, 10, 1.0},    {"K01AM", 2001, 10, 22.0}, {"K01AM138303", 2001, 10, 22.138303},
        {"J981I73", 1998, 1, 18.73}, {"I9912", 1899, 1, 2.0},   {"I0021", 1800, 2, 1.0},
        {"K2555", 2025, 5, 5.0},     {"K242T", 2024, 2, 29.0},  {"K99CV", 2099, 12, 31.0},
    };
    for (const Case& c : good) {
        double jd = 0;
        ASSERT_TRUE(mpc_packed_date(c.packed, jd)) << c.packed;
        EXPECT_NEAR(jd, erfa_jd(c.y, c.m, c.day), 1e-9) << c.packed;
    }
    const char* bad[] = {"",      "K01A",    "L0111",   "H0111", "K01D1",  "K0110", "K011W",
                         "K232T", "K01AM1x", "K01AM.5", "k01AM", " K01AM", "KB1AM"};
    for (const char* p : bad) {
        double jd = -1;
        EXPECT_FALSE(mpc_packed_date(p, jd)) << p;
        EXPECT_EQ(jd, -1) << p;
    }
}

TEST(MpcElements, PackedDesignationsMadeReadable) {
    const char* cases[][2] = {
        {"00001", "(1)"},          {"00433", "(433)"},     {"A0345", "(100345)"},   {"a0017", "(360017)"},
        {"~0000", "(620000)"},     {"~000z", "(620061)"},  {"J95X00A", "1995 XA"},  {"J95X01L", "1995 XL1"},
        {"K07Tf8A", "2007 TA418"}, {"I98P00A", "1898 PA"}, {"PLS2040", "2040 P-L"}, {"T3S3141", "3141 T-3"},
        {"  00004", "(4)"},        {"xyz", "xyz"},
    };
    for (const auto& c : cases) EXPECT_EQ(mpc_unpacked_designation(c[0]), c[1]) << c[0];
}

// A record without a name takes its unpacked designation.
TEST(MpcElements, ANameFromTheDesignationWhenTheNameColumnsAreBlank) {
    orbelem e{};
    std::string why;
    ASSERT_TRUE(parse_mpc_comet(kEncke.substr(0, 102), e, why)) << why;
    EXPECT_EQ(e.name, "2P");
    ASSERT_TRUE(parse_mpc_comet(kTsuchinshan.substr(0, 100), e, why)) << why;
    EXPECT_EQ(e.name, "C/2023 A3");
    ASSERT_TRUE(parse_mpc_comet(with_columns(kHyakutake, 6, 12, "J93F02b").substr(0, 100), e, why)) << why;
    EXPECT_EQ(e.name, "C/1993 F2-B");
    ASSERT_TRUE(parse_mpc_minor_planet(kVesta.substr(0, 166), e, why)) << why;
    EXPECT_EQ(e.name, "(4)");
    ASSERT_TRUE(parse_mpc_minor_planet(with_columns(kVesta, 167, 194, "").replace(0, 7, "K07Tf8A"), e, why)) << why;
    EXPECT_EQ(e.name, "2007 TA418");
}

// Blank fields that a record may have, and the line ends of files from any system.
TEST(MpcElements, FieldsThatMayBeBlankAndLineEnds) {
    orbelem e{};
    std::string why;
    // No magnitude and no epoch of perturbed elements for the comet; no H and G for the
    // minor planet: the record is still made, with no magnitude.
    const std::string comet = with_columns(with_columns(with_columns(kEncke, 82, 89, ""), 92, 95, ""), 97, 100, "");
    ASSERT_TRUE(parse_mpc_comet(comet, e, why)) << why;
    EXPECT_TRUE(std::isnan(e.mag));
    EXPECT_EQ(e.name, "2P/Encke");
    const std::string asteroid = with_columns(with_columns(kCeres, 9, 13, ""), 15, 19, "");
    EXPECT_EQ(mpc_line_kind(asteroid), MpcKind::minor_planet);
    ASSERT_TRUE(parse_mpc_minor_planet(asteroid, e, why)) << why;
    EXPECT_TRUE(std::isnan(e.mag));
    for (const char* end : {"\n", "\r\n"}) {
        ASSERT_TRUE(parse_mpc_comet(kTsuchinshan + end, e, why)) << why;
        EXPECT_EQ(e.name, "C/2023 A3 (Tsuchinshan-ATLAS)");
        ASSERT_TRUE(parse_mpc_minor_planet(kCeres + end, e, why)) << why;
        EXPECT_EQ(e.name, "(1) Ceres");
        EXPECT_EQ(mpc_line_kind(kCeres + end), MpcKind::minor_planet);
    }
    // Packed epochs of the three centuries in the epoch columns.
    for (const auto& [packed, jd] : {std::pair{"I9912", erfa_jd(1899, 1, 2)}, std::pair{"J9611", erfa_jd(1996, 1, 1)},
                                     std::pair{"K01AM", erfa_jd(2001, 10, 22)}}) {
        const std::string line = with_columns(kVesta, 21, 25, packed);
        EXPECT_EQ(mpc_line_kind(line), MpcKind::minor_planet) << packed;
        ASSERT_TRUE(parse_mpc_minor_planet(line, e, why)) << why;
        EXPECT_EQ(e.epoch, jd) << packed;
    }
}

// Lines that cannot be records: the reason names each field and its columns, and the
// record passed in is left as it was.
TEST(MpcElements, RefusedLinesSayWhichFieldsAreWrong) {
    struct Case {
        std::string line;
        bool comet;
        std::vector<std::string> reasons;
    };
    const Case cases[] = {
        {with_columns(kEncke, 31, 39, ""), true, {"perihelion distance (columns 31-39) is missing"}},
        {with_columns(with_columns(kEncke, 42, 49, ""), 72, 79, ""),
         true,
         {"eccentricity (columns 42-49) is missing", "inclination (columns 72-79) is missing"}},
        {with_columns(kEncke, 31, 39, "0.33x886"),
         true,
         {"perihelion distance (columns 31-39) \"0.33x886\" is not a number"}},
        {with_columns(kEncke, 31, 39, "0x1p-2"),
         true,
         {"perihelion distance (columns 31-39) \"0x1p-2\" is not a number"}},
        {with_columns(kEncke, 42, 49, "inf"), true, {"eccentricity (columns 42-49) \"inf\" is not a number"}},
        {with_columns(kEncke, 31, 39, "0"),
         true,
         {"perihelion distance (columns 31-39) is outside 0.0001 to 100000 au"}},
        {with_columns(kEncke, 31, 39, "3.3e-1"),
         true,
         {"perihelion distance (columns 31-39) \"3.3e-1\" is not a number"}},
        {with_columns(kEncke, 42, 49, "101"), true, {"eccentricity (columns 42-49) is outside 0 to 100"}},
        {with_columns(kEncke, 20, 21, "13"), true, {"perihelion month (columns 20-21) is not 1 to 12"}},
        {with_columns(kEncke, 72, 79, "181.0"), true, {"inclination (columns 72-79) 181 is outside 0 to 180"}},
        {with_columns(kEncke, 82, 89, "19901332"), true, {"epoch (columns 82-89) \"19901332\" is not a date"}},
        {with_columns(kEncke, 92, 95, "1.x"), true, {"magnitude H (columns 92-95) \"1.x\" is not a number"}},
        {kEncke.substr(0, 60),
         true,
         {"ascending node (columns 62-69) is missing", "inclination (columns 72-79) is missing"}},
        {std::string(kEncke).replace(40, 1, "\t"), true, {"tab"}},
        {std::string(kEncke).replace(105, 1, std::string(1, '\0')), true, {"NUL"}},
        {with_columns(kCeres, 27, 35, ""), false, {"mean anomaly (columns 27-35) is missing"}},
        {with_columns(kCeres, 21, 25, "K25X5"), false, {"epoch (columns 21-25) \"K25X5\" is not a packed date"}},
        {with_columns(kCeres, 21, 25, "L2555"), false, {"epoch (columns 21-25) \"L2555\" is not a packed date"}},
        {with_columns(kCeres, 71, 79, "1.0500000"), false, {"eccentricity (columns 71-79) is outside 0 to 1"}},
        {with_columns(with_columns(kCeres, 81, 91, ""), 93, 103, "-2.76"),
         false,
         {"mean daily motion (columns 81-91) is missing",
          "semi-major axis (columns 93-103) is outside 0.0001 to 100000 au"}},
        {with_columns(kCeres, 1, 7, ""), false, {"designation (columns 1-7) is missing"}},
        {kCeres.substr(0, 80),
         false,
         {"mean daily motion (columns 81-91) is missing", "semi-major axis (columns 93-103) is missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        orbelem e{};
        e.name = "untouched";
        std::string why;
        EXPECT_FALSE(c.comet ? parse_mpc_comet(c.line, e, why) : parse_mpc_minor_planet(c.line, e, why));
        for (const std::string& r : c.reasons) EXPECT_NE(why.find(r), std::string::npos) << why;
        EXPECT_EQ(e.name, "untouched");
    }
}

// The kind of a line, from the line alone: the two layouts, MPCORB.DAT's header and its
// rule, and what is neither (the program's own records, its end marker, blank lines).
TEST(MpcElements, TheKindOfALineIsToldFromTheLine) {
    const std::string rule(160, '-');
    const std::pair<std::string, MpcKind> cases[] = {
        {kEncke, MpcKind::comet},
        {kTsuchinshan, MpcKind::comet},
        {with_columns(kEncke, 31, 39, ""), MpcKind::comet},  // a missing field is the parser's to name
        {kCeres, MpcKind::minor_planet},
        {with_columns(kVesta, 1, 7, "K07Tf8A"), MpcKind::minor_planet},
        {with_columns(kCeres, 9, 13, ""), MpcKind::minor_planet},
        {"MINOR PLANET CENTER ORBIT DATABASE (MPCORB)", MpcKind::mpcorb_header},
        {"Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a        "
         "Reference #Obs #Opp    Arc    rms  Perts   Computer",
         MpcKind::mpcorb_header},
        {rule, MpcKind::mpcorb_rule},
        {rule + "  \r\n", MpcKind::mpcorb_rule},
        {"-", MpcKind::other},
        {"-\n", MpcKind::other},
        {"----------", MpcKind::other},
        {"2448193.04502 11.94524 334.75006 186.23352 2.2091404 0", MpcKind::other},
        {"0.8502196 0 2451545.0 11.5 0 2P/Encke", MpcKind::other},
        {"1.0 0 2451545.0 7.3 0 C/1996B2", MpcKind::other},
        {"", MpcKind::other},
        {"This file contains published orbital elements for all numbered and unnumbered", MpcKind::other},
        {with_columns(kCeres, 21, 25, "K25X5"), MpcKind::other},
    };
    for (const auto& [line, kind] : cases) EXPECT_EQ(mpc_line_kind(line), kind) << line;
}

TEST(MpcElements, MpcorbHeaderRunsFromItsTitleThroughTheRule) {
    const std::vector<std::string> file = {
        "MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n",
        "\n",
        "This file contains published orbital elements for all numbered and unnumbered\n",
        "multi-opposition minor planets for which it is possible to make reasonable\n",
        "\n",
        "Des'n     H     G   Epoch     M        Peri.      Node       Incl.       e            n           a\n",
        "\n",
        std::string(160, '-') + "\n",
        kCeres + "\n",
        "\n",
        kVesta + "\n",
        std::string(160, '-') + "\n",
    };
    MpcorbHeader header;
    std::vector<bool> seen;
    for (const std::string& l : file) seen.push_back(header.header_line(l));
    const std::vector<bool> expected = {true, true, true, true, true, true, true, true, false, false, false, false};
    EXPECT_EQ(seen, expected);

    // A file that starts with records has no header, even when a rule comes later.
    MpcorbHeader none;
    EXPECT_FALSE(none.header_line(kCeres));
    EXPECT_FALSE(none.header_line("MINOR PLANET CENTER ORBIT DATABASE (MPCORB)"));
    EXPECT_FALSE(none.header_line(std::string(160, '-')));
}

TEST(MpcElements, CalendarDatesOfBothCalendars) {
    // The Gregorian calendar from 1582 October 15, the Julian before it.
    EXPECT_EQ(mpc_calendar_jd(1582, 10, 15.0), 2299160.5);
    EXPECT_EQ(mpc_calendar_jd(1582, 10, 4.0), 2299159.5);
    EXPECT_EQ(mpc_calendar_jd(2000, 1, 1.5), 2451545.0);
    EXPECT_EQ(mpc_calendar_jd(1986, 2, 0.5), mpc_calendar_jd(1986, 1, 31.5));  // day 0 is the month before's last
    for (int y : {1600, 1800, 1900, 1999, 2024, 2100})
        for (int m = 1; m <= 12; ++m) EXPECT_EQ(mpc_calendar_jd(y, m, 1.25), erfa_jd(y, m, 1.25)) << y << " " << m;
}

// Files as the MPC lays them out: MPCORB.DAT's header, its rule, records and a blank line
// between groups; CometEls.txt's records. Every line after the header is a record or
// blank, and every record is read.
TEST(MpcElements, FilesInTheMpcsLayout) {
    const std::vector<std::string> mpcorb = lines_of(read_file(source_path("tests/fixtures/mpcorb_excerpt.dat")));
    MpcorbHeader header;
    std::vector<std::string> names;
    std::vector<double> epochs;
    int header_lines = 0;
    for (const std::string& line : mpcorb) {
        if (header.header_line(line)) {
            ++header_lines;
            EXPECT_NE(mpc_line_kind(line), MpcKind::minor_planet) << line;
            continue;
        }
        if (line.empty()) continue;
        EXPECT_EQ(mpc_line_kind(line), MpcKind::minor_planet) << line;
        orbelem e{};
        std::string why;
        ASSERT_TRUE(parse_mpc_minor_planet(line, e, why)) << line << ": " << why;
        names.push_back(e.name);
        epochs.push_back(e.epoch);
    }
    EXPECT_EQ(header_lines, 10);
    EXPECT_EQ(names, (std::vector<std::string>{"(1) Ceres", "(4) Vesta", "2007 TA418", "1898 PA"}));
    EXPECT_EQ(epochs, (std::vector<double>{erfa_jd(2025, 5, 5), erfa_jd(2025, 5, 5), erfa_jd(1996, 1, 1),
                                           erfa_jd(1899, 1, 2)}));

    names.clear();
    for (const std::string& line : lines_of(read_file(source_path("tests/fixtures/comets_excerpt.txt")))) {
        EXPECT_EQ(mpc_line_kind(line), MpcKind::comet) << line;
        orbelem e{};
        std::string why;
        ASSERT_TRUE(parse_mpc_comet(line, e, why)) << line << ": " << why;
        names.push_back(e.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"2P/Encke", "C/2023 A3 (Tsuchinshan-ATLAS)", "C/1996 B2 (Hyakutake)"}));
}

}  // namespace
