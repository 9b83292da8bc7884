/*
 * Reads one value per line in a fixed order straight into the program's globals, calling echo
 * after each so that it can report it. The helpers return false when next yields no line, and the
 * variable then keeps its value. An unreadable site value goes to fail, whereas unreadable weather
 * or Delta T is reported and the old value kept.
 */
#include "observe/site_file.h"

#include <string>

#include "common/output.h"
#include "common/site_bounds.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "observe/textline.h"

namespace {

using observe_io::ConfigFile;
using observe_io::number_text;
using observe_io::Value;

// A value of the site itself (longitude, latitude, height). The first line also tells a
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
    case Value::not_finite: f.fail(line, std::string(bound.what) + " is not a finite number");
    default: f.fail(line, std::string(bound.what) + " is not a number");
    }
    return true;
}

// A value of the weather or Delta T.
bool read_bounded(ConfigFile& f, const SiteBound& bound, double* v) {
    std::string line;
    if (!f.next(line)) return false;
    double x = 0.0;
    if (observe_io::first_double(line, x) != Value::ok) {
        // Returns true although nothing was stored, so the caller still echoes the value kept.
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
    // Held as long long until the range is checked, since narrowing first could turn 4294967297
    // into 1.
    long long x = 0;
    if (observe_io::first_integer(line, x) != Value::ok) {
        f.report(line, std::string(what) + " is not an integer", "keeping " + std::to_string(*v));
        return true;
    }
    // Out-of-range codes are illegal whatever their size; keep them illegal.
    *v = (x >= 0 && x <= 2) ? static_cast<int>(x) : -1;
    // Only reports; read_site_file sees the -1 and ends the program after the echo.
    if (*v < 0) f.report(line, std::string(what) + " must be 0, 1 or 2", "stopping");
    return true;
}

}  // namespace

bool read_site_file(const char* path, SiteFileEcho& echo) {
    ConfigFile f(path);
    if (!f.is_open()) return false;
    if (read_site(f, site_bounds::longitude, &tlong)) echo.longitude();
    // The height is read only after a latitude, as site_geocentric takes both; without a height
    // line it uses the height already set.
    if (read_site(f, site_bounds::latitude, &glat)) {
        read_site(f, site_bounds::height, &height);
        site_geocentric(glat, height, &tlat, &trho);
        echo.latitude();
    }
    if (read_bounded(f, site_bounds::temperature, &attemp)) echo.temperature();
    if (read_bounded(f, site_bounds::pressure, &atpress)) echo.pressure();
    if (read_int(f, "time-scale code", &jdflag)) {
        echo.time_scale();
        if (jdflag < 0) finish(exit_input);
    }
    if (read_bounded(f, site_bounds::delta_t, &dtgiven)) echo.delta_t();
    return true;
}
