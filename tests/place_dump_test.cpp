// Every digit of the reductions, kept: a dump of a few thousand results (heliocentric
// positions, the Moon, nutation, apparent places with their altitude and azimuth and
// apparent motions, rise, transit and set) at dates spread over 1900-2100, each number
// written with %a so that a change in its last bit shows. The test compares the dump with
// tests/fixtures/place_dump.txt line by line; the speed work on the series, the Earth's
// velocity and the reductions must leave it unchanged.
//
// To write the dump to a file instead (for instance from an older build, to compare):
//   KESTU_PLACE_DUMP_WRITE=/tmp/dump.txt build/place_dump_test
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "observe/observe.h"
#include "orbits/orbits.h"
#include "support/reduced_places.h"
#include "support/test_support.h"

namespace {

class Dump {
public:
    void line(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        char buf[1024];
        va_list ap;
        va_start(ap, fmt);
        // va_start above sets it; the analyzer loses that when it follows a call into here.
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        lines.emplace_back(buf);
    }
    std::vector<std::string> lines;
};

void put3(Dump& d, const char* tag, int i, const double v[3]) { d.line("%s %d %a %a %a", tag, i, v[0], v[1], v[2]); }

// A fixed sequence of dates, 1900 January 1 to 2100 December 31, not on round fractions
// of a day.
double date_of(std::uint64_t& state) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double u = static_cast<double>(state >> 11) * 0x1.0p-53;
    return 2415020.5 + u * 73413.0;
}

orbelem* const planets[] = {&mercury, &venus, &mars, &jupiter, &saturn, &uranus, &neptune, &pluto};
const int planet_numbers[] = {1, 2, 4, 5, 6, 7, 8, 9};

// Catalogue places: a plain J2000 place, one with proper motion, parallax and radial
// velocity, one near each pole, one on the equinox.
const catstar stars[] = {
    {"plain", J2000, 1.2345, 0.3456, 0.0, 0.0, 0.0, 0.0, 5.0},
    {"moving", J2000, 4.8, -0.65, 3.7e-6, -1.8e-4, 5.1e-4, -22.0, 1.0},
    {"north", J2000, 0.66, 1.5574, 6.6e-7, 0.0, 0.0, 0.0, 2.0},
    {"south", J2000, 5.5, -1.55, 0.0, 1.0e-5, -1.0e-5, 10.0, 6.0},
    {"equinox", J2000, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 4.0},
};

void step_setup(double jd) {
    JD = TDT = UT = jd;
    jdflag = 0;
    kepler(TDT, &earth, rearth, eapolar);
}

// The place of the current object at the step, with its altitude and azimuth.
void observed(Dump& d, const char* tag, int i) {
    quiet_step();
    const ReducedPlace seen = last_quiet_step();
    d.line("%s %d place %a %a %a altaz %a %a motion %a %a", tag, i, seen.place[0], seen.place[1], seen.place[2],
           seen.alt, seen.az, dradt, ddecdt);
}

// Rise, transit and set as the tabulation loop makes them for the current object, from
// the estimate the step's own place leaves.
void rise_set(Dump& d, const char* tag, int i) {
    step_setup(JD);
    quiet_step();
    std::string printed = capture_stdout([] { iter_trnsit(quiet_step); });
    for (char& c : printed)
        if (c == '\n') c = '|';
    d.line("%s %d events %a %a %a %s", tag, i, t_trnsit, t_rise, t_set, printed.c_str());
}

std::vector<std::string> make_dump() {
    Dump d;
    Clightaud = Clight * 86400.0 / au;
    std::uint64_t state = 20261216;
    constexpr int kDates = 80;
    for (int i = 0; i < kDates; ++i) {
        const double jd = date_of(state);
        d.line("date %d %a", i, jd);
        step_setup(jd);
        put3(d, "earth", i, rearth);
        put3(d, "earthpolar", i, eapolar);

        // Heliocentric places and the Moon, as kepler and gmoon give them.
        double rect[3], pol[3];
        for (orbelem* e : planets) {
            kepler(jd, e, rect, pol);
            d.line("helio %d %s %a %a %a", i, e->name.c_str(), rect[0], rect[1], rect[2]);
        }
        gmoon(jd, rect, pol);
        put3(d, "moonrect", i, rect);
        put3(d, "moonpolar", i, pol);
        nutlo(jd);
        epsiln(jd);
        d.line("nutation %d %a %a %a", i, nutl, nuto, eps);

        // The step of each object, with a fresh Earth as the tabulation loop makes it.
        objnum = 0;
        elobject = nullptr;
        step_setup(jd);
        observed(d, "sun", i);
        objnum = 3;
        step_setup(jd);
        observed(d, "moon", i);
        for (std::size_t k = 0; k < std::size(planets); ++k) {
            objnum = planet_numbers[k];
            elobject = planets[k];
            step_setup(jd);
            observed(d, planets[k]->name.c_str(), i);
        }
        objnum = 88;
        step_setup(jd);
        for (const catstar& s0 : stars) {
            catstar s = s0;
            elobject = &s;
            observed(d, s.objname.c_str(), i);
            // Mosaic tiles around it, at the same instant.
            for (int t = -1; t <= 1; t += 2) {
                s.ra_rad = s0.ra_rad + t * 0.0116;
                s.dec_rad = s0.dec_rad + t * 0.0087;
                observed(d, "tile", i);
            }
        }
        elobject = nullptr;

        // Rise, transit and set at every eighth date.
        if (i % 8 == 0) {
            objnum = 0;
            elobject = nullptr;
            JD = jd;
            rise_set(d, "sun", i);
            objnum = 3;
            JD = jd;
            rise_set(d, "moon", i);
            objnum = 4;
            elobject = &mars;
            JD = jd;
            rise_set(d, "mars", i);
        }
    }
    return d.lines;
}

TEST(PlaceDump, EveryNumberAsInTheKeptDump) {
    const std::vector<std::string> now = make_dump();
    if (const char* out = std::getenv("KESTU_PLACE_DUMP_WRITE")) {
        std::ofstream f(out);
        for (const std::string& l : now) f << l << '\n';
        ASSERT_TRUE(f.good()) << "cannot write " << out;
        GTEST_SKIP() << "dump written to " << out;
    }
    const std::vector<std::string> kept = lines_of(read_file(source_path("tests/fixtures/place_dump.txt")));
    ASSERT_GT(kept.size(), 2000u);
    ASSERT_EQ(now.size(), kept.size());
    int differing = 0;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        if (now[k] == kept[k]) continue;
        if (++differing <= 5) ADD_FAILURE() << "line " << k + 1 << "\n  kept: " << kept[k] << "\n  now:  " << now[k];
    }
    EXPECT_EQ(differing, 0) << "lines differing from the kept dump";
}

// The dump does not depend on what ran before it: a second pass in the same process,
// with every cache already filled, gives the same lines.
TEST(PlaceDump, SecondPassGivesTheSameLines) {
    const std::vector<std::string> first = make_dump();
    const std::vector<std::string> second = make_dump();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], second[k]) << "line " << k + 1;
}

}  // namespace
