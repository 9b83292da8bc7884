// Start-up: the banner, the observer's site from kestu.ini in the current directory (read
// by observe/site_file.h), the geocentric place of the site and the echoes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/constants.h"
#include "common/output.h"
#include "common/site_bounds.h"
#include "common/state.h"
#include "console/console.h"
#include "horizon/horizon.h"
#include "observe/site_file.h"

namespace {

// The dialogue's echo of each value of the site file.
struct SiteEcho : SiteFileEcho {
    void longitude() override { std::printf("Terrestrial east longitude %.4f deg\n", tlong); }
    void latitude() override {
        std::printf("geocentric latitude %.4f deg\n", tlat);
        std::printf("Earth radius %.5f\n", trho);
    }
    void temperature() override { std::printf("temperature %.1f C\n", attemp); }
    void pressure() override { std::printf("pressure %.0f mb\n", atpress); }
    void time_scale() override {
        switch (jdflag) {
        case 0: std::printf("TDT and UT assumed equal.\n"); break;
        case 1: std::printf("Input time is TDT.\n"); break;
        case 2: std::printf("Input time is UT.\n"); break;
        default: std::printf("Illegal jdflag\n"); finish(exit_input);
        }
    }
    void delta_t() override {
        if (dtgiven != 0.0) std::printf("Using deltaT = %.2fs.\n", dtgiven);
    }
};

}  // namespace

int kinit() {
    std::printf("\n\tVarnel's Ephemeris Program v5.4g\n\n");
    std::printf("Planetary and lunar positions approximate DE404.\n");

    SiteEcho echo;
    if (!read_site_file("kestu.ini", echo))
        warn("no kestu.ini here: using the built-in site, east longitude %.4f deg, latitude %.4f deg, height %.0f m",
             tlong, glat, height);
    return 0;
}
