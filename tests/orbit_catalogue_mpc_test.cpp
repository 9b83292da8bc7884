// The orbit catalogue read as the Minor Planet Center publishes its files: MPCORB.DAT
// with its header, line of dashes and blank lines, CometEls.txt lines, and the program's
// own two-line records in the same file, each record's format told from its line. The
// records read through getorbit are those of the MPC readers, their epochs those of the
// packed dates of three centuries (by ERFA's calendar), and their motion through kepler()
// that of a two-body propagation written from the lines' own columns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/state.h"
#include "observe/observe.h"
#include "observe/orbit_record.h"
#include "observe_fixture.h"
#include "orbits/mpc_elements.h"
#include "orbits/orbits.h"
#include "support/catalogue_folder.h"
#include "support/test_support.h"
#include "support/two_body.h"

#include <erfa.h>

namespace {

std::string fixture(const std::string& name) { return read_file(source_path("tests/fixtures/" + name)); }

// The lines of a fixture file that are records of the given kind.
std::vector<std::string> records_of(const std::string& text, MpcKind kind) {
    std::vector<std::string> out;
    for (const std::string& l : lines_of(text))
        if (mpc_line_kind(l) == kind) out.push_back(l);
    return out;
}

double field(const std::string& line, int first, int last) {
    return std::stod(line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

double erfa_jd(int y, int m, double day) {
    double d1, d2;
    EXPECT_EQ(eraCal2jd(y, m, 1, &d1, &d2), 0);
    return d1 + d2 + (day - 1.0);
}

// What fn writes to standard error.
std::string stderr_of(const std::function<void()>& fn) {
    const std::string path = make_temp_dir("stderr") + "/err.txt";
    std::fflush(stderr);
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return "<cannot capture>";
    const int saved = dup(fileno(stderr));
    dup2(fileno(f), fileno(stderr));
    fn();
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::fclose(f);
    return read_file(path);
}

class OrbitCatalogueMpc : public CatalogueFolder {
protected:
    OrbitCatalogueMpc() : CatalogueFolder("orbmpc") {}
    void SetUp() override { reset_observing_state(); }
    // The next orbit record, with an empty reply at the file-name prompt: what was printed
    // after the prompt, getorbit's result in *result.
    std::string next_orbit(int* result) {
        std::string out;
        with_stdin("\n", [&] { out = capture_stdout([&] { *result = getorbit(&forbit); }); });
        const std::string::size_type q = out.find(") ? ");
        return q == std::string::npos ? out : out.substr(q + 4);
    }
};

// MPCORB.DAT's excerpt as it comes (title, text, headings, dashes, records, a blank line
// between groups), then comet lines, then a two-line record and the end marker: every
// record in order, each the reader's own record, each echoed as its one line, and the
// enquiry after the last ends at the marker.
TEST_F(OrbitCatalogueMpc, MpcFilesAsTheyComeBesideTwoLineRecords) {
    const std::string mpcorb = fixture("mpcorb_excerpt.dat"), comets = fixture("comets_excerpt.txt");
    const std::string two_line = "2451545 1 2 3 4 0\n0.5 10 2451545 9 1 Own\n";
    orbnam = file("orbit.cat", mpcorb + comets + two_line + "-\n");
    std::vector<std::string> lines = records_of(mpcorb, MpcKind::minor_planet);
    const std::vector<std::string> comet_lines = records_of(comets, MpcKind::comet);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(comet_lines.size(), 3u);
    lines.insert(lines.end(), comet_lines.begin(), comet_lines.end());
    for (const std::string& l : lines) {
        SCOPED_TRACE(l);
        int r = -9;
        const std::string out = next_orbit(&r);
        ASSERT_EQ(r, 0) << out;
        EXPECT_EQ(out, l + "\n\n");
        orbelem want{};
        std::string why;
        ASSERT_TRUE(mpc_line_kind(l) == MpcKind::comet ? parse_mpc_comet(l, want, why)
                                                       : parse_mpc_minor_planet(l, want, why));
        // A blank H is NaN in both: compare it apart.
        EXPECT_EQ(std::isnan(forbit.mag), std::isnan(want.mag));
        orbelem got = forbit;
        if (std::isnan(got.mag) && std::isnan(want.mag)) got.mag = want.mag = 0.0;
        EXPECT_TRUE(got == want) << got.name << " / " << want.name;
    }
    int r = -9;
    next_orbit(&r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(forbit.name, "Own");
    EXPECT_EQ(forbit.axis, 4.0);
    next_orbit(&r);
    EXPECT_EQ(r, 2);  // the end marker: no record left
}

// The epochs of the minor planets, packed in three centuries (K2555, J9611, I9912), as
// ERFA's calendar has them.
TEST_F(OrbitCatalogueMpc, PackedEpochsOfThreeCenturies) {
    orbnam = file("orbit.cat", fixture("mpcorb_excerpt.dat") + "-\n");
    struct Case {
        const char* name;
        int y, m;
        double day;
    };
    const Case cases[] = {{"(1) Ceres", 2025, 5, 5.0},
                          {"(4) Vesta", 2025, 5, 5.0},
                          {"2007 TA418", 1996, 1, 1.0},
                          {"1898 PA", 1899, 1, 2.0}};
    for (const Case& c : cases) {
        int r = -9;
        next_orbit(&r);
        ASSERT_EQ(r, 0);
        EXPECT_EQ(forbit.name, c.name);
        EXPECT_NEAR(forbit.epoch, erfa_jd(c.y, c.m, c.day), 1e-9) << c.name;
    }
}

// Two comets (a hyperbola and a parabola) and two asteroids read through the orbit
// catalogue, then kepler() against the universal-variable propagation from each line's
// columns, 400 days either side of the epoch: within 1e-9 of the distance for a comet
// (2e-9 for the parabola, whose solver's constant has ten digits), 0.5" for an asteroid
// (whose daily motion and axis, each rounded in its column, differ in Kepler's ratio).
TEST_F(OrbitCatalogueMpc, TwoCometsAndTwoAsteroidsMoveAsTwoBodies) {
    const std::vector<std::string> comets = records_of(fixture("comets_excerpt.txt"), MpcKind::comet);
    const std::vector<std::string> asteroids = records_of(fixture("mpcorb_excerpt.dat"), MpcKind::minor_planet);
    const std::vector<std::string> lines = {comets.at(1), comets.at(2), asteroids.at(0), asteroids.at(1)};
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    orbnam = file("orbit.cat", text + "-\n");
    int checked = 0;
    for (const std::string& l : lines) {
        SCOPED_TRACE(l);
        int r = -9;
        next_orbit(&r);
        ASSERT_EQ(r, 0);
        const bool comet = mpc_line_kind(l) == MpcKind::comet;
        two_body_support::PerihelionOrbit o{};
        if (comet) {
            o = {field(l, 31, 39),
                 field(l, 42, 49),
                 erfa_jd(static_cast<int>(field(l, 15, 18)), static_cast<int>(field(l, 20, 21)), field(l, 23, 29)),
                 field(l, 72, 79),
                 field(l, 62, 69),
                 field(l, 52, 59),
                 2451545.0};
        } else {
            const double a = field(l, 93, 103), e = field(l, 71, 79), n = 0.9856076686 / (a * std::sqrt(a));
            o = {a * (1 - e),      e,        forbit.epoch - field(l, 27, 35) / n, field(l, 60, 68), field(l, 49, 57),
                 field(l, 38, 46), 2451545.0};
        }
        if (comet) {
            EXPECT_GE(forbit.ecc, 1.0) << "a hyperbola or parabola";
        }
        for (double dt = -400.0; dt <= 400.0; dt += 40.0) {
            const double t = forbit.epoch + dt;
            double rect[3], polar[3], ecl[3];
            orbelem e = forbit;
            kepler(t, &e, rect, polar);
            two_body_support::ecliptic_position(o, t, ecl);
            const double r2 = std::sqrt(ecl[0] * ecl[0] + ecl[1] * ecl[1] + ecl[2] * ecl[2]);
            const double mine[3] = {polar[2] * std::cos(polar[1]) * std::cos(polar[0]),
                                    polar[2] * std::cos(polar[1]) * std::sin(polar[0]), polar[2] * std::sin(polar[1])};
            const double d = std::hypot(mine[0] - ecl[0], mine[1] - ecl[1], mine[2] - ecl[2]) / r2;
            const double allowed = comet ? (forbit.ecc == 1.0 ? 2e-9 : 1e-9) : 0.5 / 206264.8;
            EXPECT_LT(d, allowed) << "at " << t;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4 * 21);
}

// A refused MPC line says why on standard error, and the enquiry gets no record.
TEST_F(OrbitCatalogueMpc, AnUnreadableMpcLineIsRefusedWithItsReason) {
    std::string l = records_of(fixture("comets_excerpt.txt"), MpcKind::comet).at(0);
    l.replace(30, 9, "  0.3x08");  // the perihelion distance, columns 31-39
    orbnam = file("orbit.cat", l + "\n-\n");
    int r = -9;
    const std::string err = stderr_of([&] { next_orbit(&r); });
    EXPECT_EQ(r, -1);
    EXPECT_NE(err.find("31-39"), std::string::npos) << err;
}

TEST(OrbitNames, AWrittenNameAnswersToTheRecordsNameAndItsParts) {
    struct Case {
        const char* record;
        const char* written;
        bool answers;
    };
    const Case cases[] = {
        {"C/2023 A3 (Tsuchinshan-ATLAS)", "C/2023_A3_(Tsuchinshan-ATLAS)", true},
        {"C/2023 A3 (Tsuchinshan-ATLAS)", "c/2023_a3", true},
        {"C/2023 A3 (Tsuchinshan-ATLAS)", "tsuchinshan-atlas", true},
        {"C/2023 A3 (Tsuchinshan-ATLAS)", "C/2023", false},
        {"C/2023 A3 (Tsuchinshan-ATLAS)", "C/2023A3", false},
        {"(4) Vesta", "Vesta", true},
        {"(4) Vesta", "4", true},
        {"(4) Vesta", "(4)_Vesta", true},
        {"(4) Vesta", "Vest", false},
        {"2P/Encke", "2p/encke", true},
        {"2015 XN77", "2015_XN77", true},
        {"2015 XN77", "2015", false},
        {"Own", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orbit_name_matches(c.record, c.written), c.answers) << c.record << " / " << c.written;
}

}  // namespace
