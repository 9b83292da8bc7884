// Speed of kepler: the Earth record (series, then the barycentre correction through the
// lunar theory) and a two-body ellipse.
#include <benchmark/benchmark.h>

#include "common/state.h"
#include "orbits/orbits.h"

namespace {

void BM_KeplerEarth(benchmark::State& state) {
    double rect[3], polar[3];
    double J = 2451545.0;
    for (auto _ : state) {
        kepler(J, &earth, rect, polar);
        benchmark::DoNotOptimize(rect);
        J += 0.731;
    }
}
BENCHMARK(BM_KeplerEarth);

void BM_KeplerEllipse(benchmark::State& state) {
    double rect[3], polar[3];
    double J = 2451545.0;
    for (auto _ : state) {
        kepler(J, &test, rect, polar);
        benchmark::DoNotOptimize(rect);
        J += 0.731;
    }
}
BENCHMARK(BM_KeplerEllipse);

}  // namespace
