// Start-up: the banner, the observer's site from kestu.ini in the current directory, the
// geocentric place of the site and the reports.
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
#include "observe/textline.h"

namespace {

using observe_io::ConfigFile;
using observe_io::Value;
using observe_io::number_text;

// The site file, one value per line, the value first on each line. A line that is
// missing (the file ended) leaves its variable as it is and reports nothing.

// A value of the site itself (longitude, latitude, height). A line that cannot be read,
// a value that is not finite and one that no site can have all stop the program, since a
// script computed for the wrong place is worse than none. The first line also tells a
// file saved in UTF-16 or UTF-32, whose every line would be unreadable.
bool read_site(ConfigFile& f, const SiteBound& bound, double* v) {
    std::string line;
    if (!f.next(line)) return false;
    if (f.line_number() == 1 && !f.too_long())
        if (const char* encoding = observe_io::wide_encoding(line))
            f.fail_file(std::string("the file is written in ") + encoding + ", not in UTF-8 or ASCII");
    double x = 0.0;
    switch (observe_io::first_double(line, x)) {
    case Value::ok:
        if (!bound.holds(x)) f.fail(line, bound.rule());
        *v = x;
        break;
    case Value::not_finite:
        f.fail(line, std::string(bound.what) + " is not a finite number");
    default:
        f.fail(line, std::string(bound.what) + " is not a number");
    }
    return true;
}

// A value of the weather or Delta T. A line that cannot be read is reported and leaves
// the value as it was; a value outside its bounds stops the program.
bool read_bounded(ConfigFile& f, const SiteBound& bound, double* v) {
    std::string line;
    if (!f.next(line)) return false;
    double x = 0.0;
    if (observe_io::first_double(line, x) != Value::ok) {
        f.report(line, std::string(bound.what) + " is not a number", "keeping " + number_text(*v));
        return true;
    }
    if (!bound.holds(x)) f.fail(line, bound.rule());
    *v = x;
    return true;
}

bool read_int(ConfigFile& f, const char* what, int* v) {
    std::string line;
    if (!f.next(line)) return false;
    long long x = 0;
    if (observe_io::first_integer(line, x) != Value::ok) {
        f.report(line, std::string(what) + " is not an integer", "keeping " + std::to_string(*v));
        return true;
    }
    // Out-of-range codes are illegal whatever their size; keep them illegal.
    *v = (x >= 0 && x <= 2) ? static_cast<int>(x) : -1;
    if (*v < 0) f.report(line, std::string(what) + " must be 0, 1 or 2", "stopping");
    return true;
}

}  // namespace

int kinit() {
    std::printf("\n\tVarnel's Ephemeris Program v5.4g\n\n");
    std::printf("Planetary and lunar positions approximate DE404.\n");

    ConfigFile f("kestu.ini");
    if (!f.is_open()) {
        warn("no kestu.ini here: using the built-in site, east longitude %.4f deg, latitude %.4f deg, height %.0f m",
             tlong, glat, height);
    } else {
        if (read_site(f, site_bounds::longitude, &tlong))
            std::printf("Terrestrial east longitude %.4f deg\n", tlong);
        if (read_site(f, site_bounds::latitude, &glat)) {
            read_site(f, site_bounds::height, &height);
            site_geocentric(glat, height, &tlat, &trho);
            std::printf("geocentric latitude %.4f deg\n", tlat);
            std::printf("Earth radius %.5f\n", trho);
        }
        if (read_bounded(f, site_bounds::temperature, &attemp))
            std::printf("temperature %.1f C\n", attemp);
        if (read_bounded(f, site_bounds::pressure, &atpress))
            std::printf("pressure %.0f mb\n", atpress);
        if (read_int(f, "time-scale code", &jdflag)) {
            switch (jdflag) {
            case 0: std::printf("TDT and UT assumed equal.\n"); break;
            case 1: std::printf("Input time is TDT.\n"); break;
            case 2: std::printf("Input time is UT.\n"); break;
            default:
                std::printf("Illegal jdflag\n");
                finish(exit_input);
            }
        }
        if (read_bounded(f, site_bounds::delta_t, &dtgiven) && dtgiven != 0.0)
            std::printf("Using deltaT = %.2fs.\n", dtgiven);
    }
    return 0;
}
