// The mosaic generator: a grid of 201 x 201 tiles around one star, every tile reduced,
// gated over its slot and written (to /dev/null). Wall time per grid.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "common/constants.h"
#include "common/state.h"
#include "observe/observe.h"
#include "orbits/orbits.h"
#include "time/time.h"

namespace {

void BM_Mosaic(benchmark::State& state) {
    const int half = static_cast<int>(state.range(0));
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);

    // Site and instant: Haute-Provence, 2024 March 15, 21h UT.
    tlong = 5.7133;
    glat = 43.9317;
    tlat = 43.7395;
    trho = 0.9985;
    jdflag = 2;
    dtgiven = 69.2;
    JD = 2460385.375;
    update();
    kepler(TDT, &earth, rearth, eapolar);
    // Wide-open limits, templates, and the grid: 10 arcminute steps.
    kinit_mosaic();
    mosaic_ra = mosaic_dec = 10.0 / 60.0 * DTR;
    mosaic_ranum = mosaic_decnum = half;
    exposure = {"setfilter:L\n", "expose:120\n"};
    expinicnt = 2;
    fstar = catstar{"M31",
                    J2000,
                    (0.0 + 42.0 / 60.0 + 44.3 / 3600.0) * 15.0 * DTR,
                    (41.0 + 16.0 / 60.0 + 9.0 / 3600.0) * DTR,
                    0.0,
                    0.0,
                    0.0,
                    0.0,
                    3.4};
    elobject = &fstar;
    const catstar centre = fstar;
    // An observing script: every tile kept above the horizon, for slots of 8.6 s.
    session.gate.ehorizon = 1;
    djd = 0.0001;
    const double jd0 = JD;

    for (auto _ : state) {
        fstar = centre;
        JD = jd0;
        time_scales(JD, &TDT, &UT);
        kepler(TDT, &earth, rearth, eapolar);
        dostar_mosaic();
        std::fflush(stdout);
    }
    dup2(saved, 1);
    close(saved);
    close(null);
    state.SetItemsProcessed(state.iterations() * (2 * half + 1) * (2 * half + 1));
}

}  // namespace

BENCHMARK(BM_Mosaic)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
