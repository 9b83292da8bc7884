// The kestu side of bench/peer_compare: runs one kind of work many times and prints the
// processor time per call in microseconds (process CPU time, the warm-up calls left out).
//
//   peer_driver WORK CALLS
//
// WORK is one of
//   mars     a new date: the Earth, Mars's apparent place, altitude and azimuth
//   moon     a new date: the Moon's step as the tabulation loop makes it
//   star     a new date: the Earth, a J2000 star's apparent place, altitude and azimuth
//   tile     one date: a star reduction per mosaic tile, the Earth already known
//   riseset  a new date: the Mars step, then its transit, rise and set
// Dates run over 1900-2100 by a fixed sequence that bench/peer_compare.js shares, at the
// built-in site. Each position goes through the gate's decision, which prints nothing.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "horizon/rise_transit_set.h"
#include "horizon/topocentric.h"
#include "observe/gate_rules.h"
#include "orbits/orbits.h"

// The Earth for a tabulation step, when the library has the routine that decides it
// (builds of older trees, which lack it, compute the Earth at every step).
extern int earth_step() __attribute__((weak));

namespace {

double cpu_seconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

// Date k of the shared sequence: a golden-ratio walk over 1900 January 1 .. 2100.
double date_of(long k) {
    const double u = std::fmod(0.6180339887498949 * static_cast<double>(k), 1.0);
    return 2415020.5 + u * 73049.0;
}

void at_date(double jd) {
    JD = TDT = UT = jd;
    if (earth_step)
        earth_step();
    else
        kepler(TDT, &earth, rearth, eapolar);
}

volatile double sink;
int rejected = 0;

// A step of the current body (objnum, elobject) as a tabulation makes it, without printing:
// the apparent place, the topocentric place with its rise and set estimate, which the
// search starts from, and the gate's decision.
int step_now() {
    double place[3];
    if (objnum == object_moon) {
        moon_apparent_place(place);
    } else if (objnum == object_star_list) {
        star_apparent_place(static_cast<const catstar*>(elobject), place);
    } else {
        orbelem* el = static_cast<orbelem*>(elobject);
        kepler(TDT, el, robject, obpolar);
        body_apparent_place(el, robject, rearth, place);
    }
    const TopocentricStep s = topocentric_step(place, UT, body_horizon_sine(objnum), dradt, ddecdt);
    keep_rise_set_estimate(s.estimate);
    const GateVerdict v = judge_position(s.position.alt_deg, s.position.az_deg, s.position.airless_alt_deg, false);
    rejected = v.kind == GateVerdict::accepted ? 0 : 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: peer_driver mars|moon|star|tile|riseset CALLS\n");
        return 2;
    }
    const std::string work = argv[1];
    const long calls = std::atol(argv[2]);
    if (calls < 1) {
        std::fprintf(stderr, "peer_driver: CALLS must be positive\n");
        return 2;
    }
    Clightaud = Clight * 86400.0 / au;
    // Rise and set print their times; they go to /dev/null, the result to the real output.
    const int out = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0 || dup2(null, 1) < 0) {
        std::perror("peer_driver");
        return 1;
    }
    catstar star{"bench", J2000, 1.7677953616, -0.2917213074, 0.0, 0.0, 0.0, 0.0, -1.46};

    auto one = [&](long k) {
        const double jd = date_of(k);
        if (work == "mars" || work == "riseset") {
            objnum = 4;
            elobject = &mars;
            at_date(jd);
            step_now();
            if (work == "riseset") iter_trnsit(step_now);
        } else if (work == "moon") {
            objnum = 3;
            elobject = nullptr;
            at_date(jd);
            step_now();
        } else if (work == "star") {
            objnum = 88;
            elobject = &star;
            at_date(jd);
            step_now();
        } else {  // tile: same date, a new place each call
            catstar tile = star;
            tile.ra_rad += 1e-4 * static_cast<double>(k % 201);
            tile.dec_rad += 1e-4 * static_cast<double>(k / 201 % 201);
            elobject = &tile;
            step_now();
            elobject = &star;
        }
        sink = dradt + static_cast<double>(rejected);
    };
    if (work != "mars" && work != "moon" && work != "star" && work != "tile" && work != "riseset") {
        std::fprintf(stderr, "peer_driver: unknown work '%s'\n", work.c_str());
        return 2;
    }
    if (work == "tile") {
        objnum = 88;
        elobject = &star;
        at_date(date_of(7));
        step_now();
    }
    // Warm-up at other dates: the tables are decoded on first use.
    const long warm = calls / 10 > 20 ? calls / 10 : 20;
    for (long k = 0; k < warm; ++k) one(1000000 + k);
    const double t0 = cpu_seconds();
    for (long k = 0; k < calls; ++k) one(k);
    const double t1 = cpu_seconds();
    dprintf(out, "%.4f\n", 1e6 * (t1 - t0) / static_cast<double>(calls));
    return 0;
}
