// Star reduction at a fixed date: the Earth's position and velocity are computed once,
// so each call is the star's own work (space motion, deflection, aberration, precession,
// nutation, topocentric place and rise/set estimate, and the gate's decision).
#include <benchmark/benchmark.h>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "horizon/rise_transit_set.h"
#include "horizon/topocentric.h"
#include "observe/gate_rules.h"
#include "orbits/orbits.h"

static void BM_rstar(benchmark::State& state) {
    JD = TDT = UT = 2460000.5;
    kepler(TDT, &earth, rearth, eapolar);
    velearth(TDT);
    catstar s{"bench", J2000, 1.2, 0.4, 0.0, 0.0, 0.0, 0.0, 5.0};
    for (auto _ : state) {
        s.ra_rad += 1e-9;  // a fresh star each time, same date
        double place[3];
        star_apparent_place(&s, place);
        const TopocentricStep step = topocentric_step(place, UT, body_horizon_sine(object_star_list), dradt, ddecdt);
        const GateVerdict v =
            judge_position(step.position.alt_deg, step.position.az_deg, step.position.airless_alt_deg, false);
        benchmark::DoNotOptimize(v.kind);
        benchmark::DoNotOptimize(step.estimate.transit);
    }
}
BENCHMARK(BM_rstar);
