// Planets, the Moon and orbit-catalogue bodies as targets of the observing list: the
// star-catalogue lines `planet NAME` and `orbit NAME` (exactly two words, any case), the
// header block and safe file name they get, the SKIPPED line of a name not found, the
// catalogue filters judged at the body's place at the start of its slot, the place at any
// instant that a planner asks for, and the fresh pointings that follow a moving target
// through its slot. Places are checked against ERFA (eraPlan94, eraEpv00, eraMoon98) and a
// two-body propagation, apart from the program's reductions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "observe/altitude_sampler.h"
#include "observe/list_target.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe_fixture.h"
#include "support/catalogue_folder.h"
#include "support/erfa_places.h"
#include "support/script_text.h"
#include "support/starts_with.h"
#include "support/test_support.h"
#include "support/two_body.h"
#include "time/time.h"

#include <erfa.h>
#include <erfam.h>

namespace {

// 2024 October 20, 17h 15m (TDT and UT taken as equal, as the default site has them).
constexpr double kJd = 2460604.21875;
const double kArcsec = PI / (180.0 * 3600.0);

const std::string kTsuchinshan =
    "    CK23A030  2024 09 27.7431  0.391423  1.000108  308.4929   21.5591  139.1109  20241017   6.0  4.0  "
    "C/2023 A3 (Tsuchinshan-ATLAS)                            MPEC";
const std::string kEncke =
    "0002P         1990 10 28.5450  0.330886  0.850220  186.2335  334.7501   11.9452  19901028  11.5  6.0  "
    "2P/Encke                                                 Meeus";
const std::string kVesta =
    "00004    3.25  0.32 K2555  26.80205  151.09131  103.74918    7.14406  0.0902512  0.27160724   2.3614304  0 "
    "E2024-V47  7330 125 1801-2024 0.80 M-v 30k MPCLINUX   4000      (4) Vesta              20241101";

double field(const std::string& l, int first, int last) {
    return std::stod(l.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// The astrometric place (J2000 equator, light time taken off, no aberration) of a body
// whose heliocentric J2000 equatorial position at any TT helio gives, with ERFA's Earth.
template <class Helio>
void erfa_astrometric(Helio helio, double tt, double& ra, double& dec) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    const double c = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
    double tau = 0.0, p[3];
    for (int i = 0; i < 5; ++i) {
        double b[3];
        helio(tt - tau, b);
        eraPmp(b, pvh[0], p);
        tau = eraPm(p) / c;
    }
    eraC2s(p, &ra, &dec);
    ra = eraAnp(ra);
}

void venus_helio(double t, double out[3]) {
    double pv[2][3];
    eraPlan94(2400000.5, t - 2400000.5, 2, pv);
    eraCp(pv[0], out);
}

two_body_support::PerihelionOrbit comet_orbit(const std::string& l) {
    double d1, d2;
    eraCal2jd(static_cast<int>(field(l, 15, 18)), static_cast<int>(field(l, 20, 21)), 1, &d1, &d2);
    return {field(l, 31, 39), field(l, 42, 49), d1 + d2 + field(l, 23, 29) - 1.0, field(l, 72, 79), field(l, 62, 69),
            field(l, 52, 59), 2451545.0};
}

double separation(double ra1, double dec1, double ra2, double dec2) {
    double a[3], b[3];
    eraS2c(ra1, dec1, a);
    eraS2c(ra2, dec2, b);
    return eraSepp(a, b);
}

class ListTargets : public CatalogueFolder {
protected:
    ListTargets() : CatalogueFolder("bodies") {}
    void SetUp() override {
        reset_observing_state();
        open_limits();
        eclass.clear();
        JD = kJd;
        time_scales(JD, &TDT, &UT);
        orbnam = file("orbit.cat", kEncke + "\n" + kTsuchinshan + "\n" + kVesta + "\n-\n");
    }
    // getstar on a catalogue of the one line given: what it printed.
    std::string read_line(const std::string& line) {
        linenum = 0;
        starnam = file("list.cat", line + "\n");
        return next_star();
    }
};

// Each body line gives the star's header block with the body's name made safe for a file
// name, and the place reduced for the chart is where the body stands at the slot's start.
TEST_F(ListTargets, BodyLinesInAnyCaseBecomeTargetsWithTheirHeaderBlock) {
    struct Case {
        const char* line;
        ListTarget::Kind kind;
        const char* name;
        const char* file_name;
    };
    const Case cases[] = {
        {"planet Venus", ListTarget::Kind::planet, "Venus", "Venus"},
        {"PLANET vEnUs", ListTarget::Kind::planet, "Venus", "Venus"},
        {"  planet\tSATURN  ", ListTarget::Kind::planet, "Saturn", "Saturn"},
        {"planet moon", ListTarget::Kind::moon, "Moon", "Moon"},
        {"Orbit tsuchinshan-atlas", ListTarget::Kind::orbit, "C/2023 A3 (Tsuchinshan-ATLAS)",
         "C_2023_A3_(Tsuchinshan-ATLAS)"},
        {"orbit C/2023_A3", ListTarget::Kind::orbit, "C/2023 A3 (Tsuchinshan-ATLAS)", "C_2023_A3_(Tsuchinshan-ATLAS)"},
        {"orbit Vesta", ListTarget::Kind::orbit, "(4) Vesta", "(4)_Vesta"},
        {"orbit 2P/Encke", ListTarget::Kind::orbit, "2P/Encke", "2P_Encke"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = read_line(c.line);
        EXPECT_EQ(eskip, 0);
        EXPECT_EQ(out, header(std::string(c.line) + "\n", c.file_name));
        const ListTarget& t = observe_session.list.target;
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(fstar.objname, c.name);
    }
    // The chart's place, against ERFA: Venus (eraPlan94, good to 5" heliocentric) and the
    // comet (two-body motion from its line).
    read_line("planet venus");
    double ra, dec;
    erfa_astrometric(venus_helio, TDT, ra, dec);
    EXPECT_LT(separation(fstar.ra_rad, fstar.dec_rad, ra, dec) / kArcsec, 10.0);
    read_line("orbit Tsuchinshan-ATLAS");
    const two_body_support::PerihelionOrbit o = comet_orbit(kTsuchinshan);
    erfa_astrometric([&](double t, double out[3]) { two_body_support::position(o, t, out); }, TDT, ra, dec);
    EXPECT_LT(separation(fstar.ra_rad, fstar.dec_rad, ra, dec) / kArcsec, 0.5);
}

TEST_F(ListTargets, ANameNotFoundIsSkippedWithItsReason) {
    const std::string earth_file =
        file("earth.cat", "2451545 0.001 100 250 1.0001 0\n0.0167 357.5 2451545 -26 0 Earth\n-\n");
    struct Case {
        const char* line;
        std::string orbit_file;
        std::string reason;
    };
    const std::string missing = dir_ + "/none.cat";
    const Case cases[] = {
        {"planet Vulcan", orbnam, "no planet named Vulcan"},
        {"planet Sun", orbnam, "no planet named Sun"},
        {"planet Earth", orbnam, "no planet named Earth"},
        {"orbit Nobody", orbnam, "no body named Nobody in the orbit catalogue " + orbnam},
        {"orbit Earth", earth_file, "the Earth of the orbit catalogue is not a target"},
        {"orbit Vesta", missing, "the orbit catalogue " + missing + " cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        orbnam = c.orbit_file;
        const std::string out = read_line(c.line);
        EXPECT_EQ(eskip, 1);
        EXPECT_TRUE(starts_with(out, ";  SKIPPED catalogue record 1: " + c.reason)) << out;
        EXPECT_EQ(out.find("setfilename:"), std::string::npos);
        EXPECT_EQ(observe_session.list.target.kind, ListTarget::Kind::star);
    }
}

// Only a line of exactly two words is a body line: more words make a star line (here an
// unreadable one), and a mosaic is built around a star only.
TEST_F(ListTargets, OnlyTwoWordsMakeABodyLineAndAMosaicNeedsAStar) {
    for (const char* line : {"planet Mars tonight", "planet", "orbits Vesta"}) {
        SCOPED_TRACE(line);
        const std::string out = read_line(line);
        EXPECT_EQ(eskip, 1);
        EXPECT_TRUE(starts_with(out, ";  SKIPPED ")) << out;
        EXPECT_EQ(observe_session.list.target.kind, ListTarget::Kind::star);
    }
    objnum = object_mosaic;
    const std::string out = read_line("planet Venus");
    EXPECT_EQ(eskip, 1);
    EXPECT_TRUE(starts_with(out, ";  SKIPPED catalogue record 1: a mosaic is built around a star")) << out;
}

// The filters judge the body where it stands at the start of its slot: the Moon, 13
// degrees a day, passes a right-ascension window around its place now and fails it a day
// later; Venus's declination (by eraPlan94) against a declination limit; the orbit
// record's magnitude against the magnitude limit, the Moon without one passing any; the
// line's first word as its class.
TEST_F(ListTargets, FiltersJudgeTheBodyAtItsSlotStart) {
    double pv[2][3], ra, dec;
    eraMoon98(2400000.5, kJd - 2400000.5, pv);
    eraC2s(pv[0], &ra, &dec);
    const double moon_h = eraAnp(ra) * 12.0 / PI;
    eminra = std::floor(moon_h - 0.4);
    emaxra = std::floor(moon_h + 0.4) + 0.99;  // the hour word is judged: a window of whole hours around it
    std::string out = read_line("planet Moon");
    EXPECT_EQ(eskip, 0) << out;
    set_list_slot_start(kJd + 1.5);
    out = read_line("planet Moon");
    EXPECT_EQ(eskip, 1);
    EXPECT_TRUE(starts_with(out, ";  FILTERED Moon: right ascension ")) << out;
    set_list_slot_start(kJd);
    open_limits();

    erfa_astrometric(venus_helio, kJd, ra, dec);
    emindec = std::ceil(dec * 180.0 / PI) + 1.0;
    out = read_line("planet Venus");
    EXPECT_EQ(eskip, 1);
    double printed = NAN, limit = NAN;
    ASSERT_EQ(std::sscanf(out.c_str(), ";  FILTERED Venus: declination %lf below %lf", &printed, &limit), 2) << out;
    EXPECT_NEAR(printed, dec * 180.0 / PI, 0.06);
    EXPECT_EQ(limit, emindec);
    open_limits();

    eminmag = 9;
    out = read_line("orbit 2P/Encke");
    EXPECT_EQ(out, ";  FILTERED 2P/Encke: magnitude 11.5 fainter than 9\n");
    out = read_line("orbit Tsuchinshan-ATLAS");
    EXPECT_EQ(eskip, 0) << out;
    eminmag = -30;
    out = read_line("planet Moon");
    EXPECT_EQ(eskip, 0) << out;
    open_limits();

    eclass = "GX";
    out = read_line("planet Venus");
    EXPECT_EQ(out, ";  FILTERED Venus: class planet without GX\n");
    out = read_line("orbit Vesta");
    EXPECT_EQ(out, ";  FILTERED (4) Vesta: class orbit without GX\n");
    eclass = "it";
    out = read_line("orbit Vesta");
    EXPECT_EQ(eskip, 0) << out;
}

// The place at any instant for a planner: a star's is the star reduction's own; Venus's
// altitude and azimuth agree with ERFA's (eraPlan94, then the site and its refraction);
// and the running step is left as it was.
TEST_F(ListTargets, ThePlaceAtAnyInstantLeavesTheRunningStepAlone) {
    read_line("Vega HR7001 SA0 18 36 56.34 +38 47 01.3 Lyr 0.03");
    const ListTarget star = observe_session.list.target;  // a star record is a target too
    EXPECT_EQ(star.kind, ListTarget::Kind::star);
    EXPECT_TRUE(star.star == fstar);
    read_line("planet Venus");
    const ListTarget venus = observe_session.list.target;
    const double before[] = {JD, TDT, UT, rearth[0], rearth[1], rearth[2], vearth[0], dradt};
    const ErfaSite site{tlong * PI / 180.0, glat * PI / 180.0, height, attemp, atpress, 0.0};
    int high = 0;
    for (double jd = kJd; jd < kJd + 0.3; jd += 0.05) {
        SCOPED_TRACE(jd);
        const SkyPosition s = target_position(star, jd), s2 = star_position(star.star, jd);
        EXPECT_GT(std::fabs(s.alt_deg) + std::fabs(s.az_deg), 0.0);
        EXPECT_EQ(s.alt_deg, s2.alt_deg);
        EXPECT_EQ(s.az_deg, s2.az_deg);
        const SkyPosition v = target_position(venus, jd);
        // ERFA's apparent place of Venus: light time, aberration, precession-nutation.
        double pvh[2][3], pvb[2][3];
        eraEpv00(2400000.5, jd - 2400000.5, pvh, pvb);
        const double c = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
        double tau = 0.0, p[3];
        for (int i = 0; i < 5; ++i) {
            double b[3];
            venus_helio(jd - tau, b);
            eraPmp(b, pvh[0], p);
            tau = eraPm(p) / c;
        }
        double dist, u[3], w[3], u2[3], rnpb[3][3], vel[3];
        eraPn(p, &dist, u);
        for (int i = 0; i < 3; ++i) vel[i] = pvb[1][i] / c;
        eraAb(u, vel, eraPm(pvh[0]), std::sqrt(1 - eraPm(vel) * eraPm(vel)), u2);
        eraPnm80(2400000.5, jd - 2400000.5, rnpb);
        eraRxp(rnpb, u2, w);
        const ErfaPlace e = erfa_observed(w, dist, jd, site);
        // ERFA's refraction formula is left out near the horizon: the altitude is compared
        // above 10 degrees.
        if (e.alt > 10.0) {
            EXPECT_NEAR(v.alt_deg, e.alt, 0.005);
            ++high;
        }
        EXPECT_NEAR(std::remainder(v.az_deg - e.az, 360.0) * std::cos(e.alt * PI / 180.0), 0.0, 0.005);
    }
    EXPECT_GE(high, 3);
    const double after[] = {JD, TDT, UT, rearth[0], rearth[1], rearth[2], vearth[0], dradt};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(before[i], after[i]) << i;
}

// A whole session: the Moon accepted for a 30-minute slot at Haute-Provence, with a wait
// template. After its block, each fresh pointing gives its instant and place in a comment,
// the wait line for that instant and the goto; the instants are 10 s samples of the slot,
// before its last 10 s; each place lies one arcminute (and at most one sample's motion
// more) from the last pointed at. A star in the same list gets no fresh pointing.
TEST(ListTargetSession, TheMoonIsFollowedThroughItsSlot) {
    const std::string dir = make_temp_dir("follow");
    write_file(dir + "/kestu.ini", "5.7133\n43.9317\n650\n10\n935\n0\n0\n");
    write_file(dir + "/limits.ini", "0\n24\n-90\n90\n9\n90\n\n0\n");
    write_file(dir + "/camera.ini", "opencommport:\n");
    write_file(dir + "/exposure.ini", "expose:60\n");
    write_file(dir + "/wait.ini", "waituntil:{ut}\n");
    write_file(dir + "/stars.cat", "planet Moon\nKochab HR5563 SK4 14 50 42.33 +74 09 19.8 UMi 2.08\n-\n");
    // 2024 October 21, 1h UT: the Moon high in the east-south-east.
    const double slot = 0.0208333;
    RunResult r = run_kestu("2024\n10\n21\n1\n0\n0\n0.0208333\n2\n88\nstars.cat\n", dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> L = lines_of(r.out);
    std::size_t k = 0;
    while (k < L.size() && L[k] != "setfilename:Moon") ++k;
    while (k < L.size() && !starts_with(L[k], ";          OK ALT")) ++k;
    ASSERT_LT(k + 2, L.size()) << r.out;
    const std::string& rd = L[k + 2];
    double ra = hms_text(rd.substr(rd.find("R.A.") + 4, rd.find(" Dec.") - rd.find("R.A.") - 4));
    double dec = dms_text(rd.substr(rd.find(" Dec.") + 5));
    const double start_s = 3600.0;  // 1h UT
    double last_s = start_s;
    int fresh = 0;
    for (std::size_t j = k + 3; j < L.size() && L[j] != ";"; ++j) {
        if (!starts_with(L[j], ";          Follow Moon at ")) continue;
        int h, m;
        double s;
        ASSERT_EQ(std::sscanf(L[j].c_str(), ";          Follow Moon at %dh %dm %lfs UT", &h, &m, &s), 3) << L[j];
        const double t = h * 3600.0 + m * 60.0 + s;
        EXPECT_GT(t, last_s);
        EXPECT_NEAR(std::remainder(t - start_s, 10.0), 0.0, 0.001) << L[j];
        EXPECT_LE(t - start_s, slot * 86400.0 - 10.0 + 0.001);
        char wait[64];
        std::snprintf(wait, sizeof wait, "waituntil:2024-10-21T%02d:%02d:%02dZ", h, m,
                      static_cast<int>(std::lround(s)));
        ASSERT_LT(j + 2, L.size());
        EXPECT_EQ(L[j + 1], wait);
        EXPECT_TRUE(starts_with(L[j + 2], "goto: ")) << L[j + 2];
        const std::size_t a = L[j].find("R.A."), b = L[j].find(" Dec.");
        const double ra2 = hms_text(L[j].substr(a + 4, b - a - 4)), dec2 = dms_text(L[j].substr(b + 5));
        const double moved = separation(ra, dec, ra2, dec2) / kArcsec;
        EXPECT_GE(moved, 60.0 - 0.02) << L[j];
        EXPECT_LE(moved, 60.0 + 8.0) << L[j];  // the Moon's apparent motion is under 0.8" a second
        ra = ra2;
        dec = dec2;
        last_s = t;
        ++fresh;
    }
    // About half a degree an hour: some 15 arcminutes in the slot.
    EXPECT_GE(fresh, 10);
    EXPECT_LE(fresh, 22);
    std::size_t kochab = 0;
    while (kochab < L.size() && L[kochab] != "setfilename:Kochab") ++kochab;
    ASSERT_LT(kochab, L.size());
    for (std::size_t j = kochab; j < L.size(); ++j) EXPECT_FALSE(starts_with(L[j], ";          Follow ")) << L[j];
    std::printf("the Moon was pointed at afresh %d times in its 30-minute slot\n", fresh);
}

}  // namespace

namespace {

// In a session, the filters judge a body at the slot it would get: after a star accepted
// for a two-hour slot, the Moon is judged two hours on, where ERFA's Moon (eraMoon98)
// stands, not where it stood when the pass began (0.07 h of right ascension before).
TEST(ListTargetSession, TheFiltersJudgeABodyAtTheSlotItWouldGet) {
    const std::string dir = make_temp_dir("slotfilter");
    write_file(dir + "/kestu.ini", "5.7133\n43.9317\n650\n10\n935\n2\n69.2\n");
    write_file(dir + "/limits.ini", "10\n20\n-90\n90\n9\n90\n\n0\n");
    write_file(dir + "/camera.ini", "opencommport:\n");
    write_file(dir + "/exposure.ini", "expose:60\n");
    write_file(dir + "/stars.cat", "Kochab HR5563 SK4 14 50 42.33 +74 09 19.8 UMi 2.08\nplanet Moon\n-\n");
    // 2024 October 21, 1h UT, two-hour slots.
    RunResult r = run_kestu("2024\n10\n21\n1\n0\n0\n0.0833333\n2\n88\nstars.cat\n", dir);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_NE(r.out.find("setfilename:Kochab"), std::string::npos);
    ASSERT_NE(r.out.find("goto: "), std::string::npos) << "Kochab is accepted";
    const std::size_t at = r.out.find(";  FILTERED Moon: right ascension ");
    ASSERT_NE(at, std::string::npos) << r.out;
    double hours = NAN;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at, ";  FILTERED Moon: right ascension %lfh", &hours), 1);
    auto moon_hours = [](double ut) {
        double pv[2][3], ra, dec;
        eraMoon98(2400000.5, ut + 69.2 / 86400.0 - 2400000.5, pv);
        eraC2s(pv[0], &ra, &dec);
        return eraAnp(ra) * 12.0 / PI;
    };
    const double start = 2460604.5 + 1.0 / 24.0, slot = start + 0.0833333;
    EXPECT_NEAR(hours, moon_hours(slot), 0.01);
    EXPECT_GT(std::fabs(hours - moon_hours(start)), 0.04);
}

}  // namespace
