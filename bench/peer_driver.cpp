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
// built-in site, with the observing gate silent.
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
#include "common/state.h"
#include "horizon/horizon.h"
#include "observe/gate_quiet.h"
#include "observe/observe.h"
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
    gate_quiet = true;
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
            doplanet();
            if (work == "riseset") iter_trnsit(doplanet);
        } else if (work == "moon") {
            objnum = 3;
            elobject = nullptr;
            at_date(jd);
            domoon();
        } else if (work == "star") {
            objnum = 88;
            elobject = &star;
            at_date(jd);
            rstar(&star);
        } else {  // tile: same date, a new place each call
            catstar tile = star;
            tile.ra_rad += 1e-4 * static_cast<double>(k % 201);
            tile.dec_rad += 1e-4 * static_cast<double>(k / 201 % 201);
            rstar(&tile);
        }
        sink = dradt + static_cast<double>(rejectalt);
    };
    if (work != "mars" && work != "moon" && work != "star" && work != "tile" && work != "riseset") {
        std::fprintf(stderr, "peer_driver: unknown work '%s'\n", work.c_str());
        return 2;
    }
    if (work == "tile") {
        objnum = 88;
        elobject = &star;
        at_date(date_of(7));
        rstar(&star);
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
