// Speed of the lunar theory.
#include <benchmark/benchmark.h>

#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "synthetic_tables.h"

namespace {

void BM_Gmoon(benchmark::State& state) {
    double rect[3], pol[3];
    double J = 2451545.0;
    for (auto _ : state) {
        gmoon(J, rect, pol);
        benchmark::DoNotOptimize(rect);
        J += 0.113;
    }
}
BENCHMARK(BM_Gmoon);

// Tables of the lunar descriptors' limits and sizes: 631 terms for longitude and
// distance, 360 for latitude; on average 3 pairs and 0.3 degrees per term.
void BM_GmoonSynthetic(benchmark::State& state) {
    static const SyntheticSeries<std::int32_t> lr(14, {3, 26, 29, 23, 5, 10, 0, 0, 0, 8, 4, 4, 6, 2},
                                                  {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14}, 631, 3, 5, 85,
                                                  0.00257356868953, 0.0001);
    static const SyntheticSeries<std::int32_t> lat(14, {0, 26, 29, 8, 3, 5, 0, 0, 0, 6, 5, 3, 5, 1},
                                                   {2, 3, 4, 5, 6, 10, 11, 12, 13, 14}, 360, 3, 5, 85, 0.0, 0.0001);
    double rect[3], pol[3];
    double J = 2451545.0;
    for (auto _ : state) {
        orbits::gmoon_with(J, &lr.plan, &lat.plan, rect, pol);
        benchmark::DoNotOptimize(rect);
        J += 0.113;
    }
}
BENCHMARK(BM_GmoonSynthetic);

}  // namespace
