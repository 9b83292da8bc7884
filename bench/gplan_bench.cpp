// Speed of the planetary series evaluator on the largest planetary table.
#include <benchmark/benchmark.h>

#include <string>

#include "orbits/orbits.h"
#include "orbits/series_internal.h"
#include "synthetic_tables.h"

namespace {

struct Named {
    const char* name;
    const sertab* plan;
};

const Named kPlanets[] = {{"mer404", &mer404}, {"ven404", &ven404}, {"mar404", &mar404}, {"jup404", &jup404},
                          {"sat404", &sat404}, {"ura404", &ura404}, {"nep404", &nep404}, {"plu404", &plu404}};

// The table with the most coefficient values.
Named largest(orbits::SeriesShape* shape) {
    Named best = kPlanets[0];
    long most = -1;
    for (const Named& n : kPlanets) {
        orbits::SeriesShape s;
        orbits::check_series(*n.plan, &s);
        if (s.values_per_table > most) {
            most = s.values_per_table;
            best = n;
            *shape = s;
        }
    }
    return best;
}

void BM_GplanLargest(benchmark::State& state) {
    orbits::SeriesShape shape;
    const Named n = largest(&shape);
    double polar[3];
    double J = 2451545.0;
    for (auto _ : state) {
        gplan(J, n.plan, polar);
        benchmark::DoNotOptimize(polar);
        J += 1.37;
    }
    state.SetLabel(std::string(n.name) + ": " + std::to_string(shape.periodic_terms) + " periodic terms");
}
BENCHMARK(BM_GplanLargest);

void BM_GplanEach(benchmark::State& state) {
    const Named n = kPlanets[state.range(0)];
    double polar[3];
    double J = 2451545.0;
    for (auto _ : state) {
        gplan(J, n.plan, polar);
        benchmark::DoNotOptimize(polar);
        J += 1.37;
    }
    state.SetLabel(n.name);
}
BENCHMARK(BM_GplanEach)->DenseRange(0, 7);

// A table of Saturn's limits and of the size a fit within them needs (330 periodic terms;
// on average 2.5 pairs and 0.9 degrees per term).
void BM_GplanSynthetic330(benchmark::State& state) {
    static const SyntheticSeries<double> saturn(9, {0, 0, 1, 0, 8, 18, 9, 5}, {3, 5, 6, 7, 8}, 330, 3, 4, 55,
                                                9.55758135486, 1.0);
    double polar[3];
    double J = 2451545.0;
    for (auto _ : state) {
        gplan(J, &saturn.plan, polar);
        benchmark::DoNotOptimize(polar);
        J += 1.37;
    }
}
BENCHMARK(BM_GplanSynthetic330);

}  // namespace
