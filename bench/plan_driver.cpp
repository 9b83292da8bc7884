// kestu's dialogue with the night's rules given on the command line, for the comparison
// with astroplan (tools/astroplan_compare.py): the rules night.ini would hold, then the
// same dialogue as kestu on standard input and output.
//
//   plan_driver ORDER [twilight DEG] [airmass MAX] [moon DIST WIDTH] [meridian BEFORE AFTER]
//               [--plan FILE.csv]
//
// ORDER is list, priority or most.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/output.h"
#include "common/state.h"
#include "console/arguments.h"
#include "console/console.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plan_driver ORDER [twilight DEG] [airmass MAX] [moon D W] [meridian B A] [--plan F]\n");
        return 2;
    }
    NightState n;
    const std::string order = argv[1];
    n.order = order == "most" ? NightState::Order::most
              : order == "priority" ? NightState::Order::priority
                                    : NightState::Order::list;
    for (int i = 2; i < argc; ++i) {
        const std::string k = argv[i];
        const auto num = [&](int ahead) { return i + ahead < argc ? std::atof(argv[i + ahead]) : 0.0; };
        if (k == "twilight") {
            n.have_twilight = true;
            n.twilight_deg = num(1);
            i += 1;
        } else if (k == "airmass") {
            n.have_airmass = true;
            n.airmass_max = num(1);
            i += 1;
        } else if (k == "moon") {
            n.have_moon = true;
            n.moon_distance_deg = num(1);
            n.moon_width_days = num(2);
            i += 2;
        } else if (k == "meridian") {
            n.have_meridian = true;
            n.meridian_before_min = num(1);
            n.meridian_after_min = num(2);
            i += 2;
        } else if (k == "--plan" && i + 1 < argc) {
            plan_path = argv[++i];
        } else {
            std::fprintf(stderr, "plan_driver: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    const int status = open_outputs();
    if (status >= 0) return status;
    n.plan_file = plan_path;
    session.night = n;
    try {
        kestu_main();
    } catch (const SessionEnd& end) {
        return session_status(end);
    }
}
