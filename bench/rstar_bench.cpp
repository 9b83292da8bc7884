// Star reduction at a fixed date: the Earth's position and velocity are computed once,
// so each call is the star's own work (space motion, deflection, aberration, precession,
// nutation, topocentric place and a silent gate decision).
#include <benchmark/benchmark.h>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "observe/gate_quiet.h"
#include "observe/observe.h"
#include "orbits/orbits.h"

static void BM_rstar(benchmark::State& state) {
    JD = TDT = UT = 2460000.5;
    kepler(TDT, &earth, rearth, eapolar);
    velearth(TDT);
    gate_quiet = true;
    catstar s{"bench", J2000, 1.2, 0.4, 0.0, 0.0, 0.0, 0.0, 5.0};
    for (auto _ : state) {
        s.ra_rad += 1e-9;  // a fresh star each time, same date
        rstar(&s);
        benchmark::DoNotOptimize(rejectalt);
    }
    gate_quiet = false;
}
BENCHMARK(BM_rstar);
