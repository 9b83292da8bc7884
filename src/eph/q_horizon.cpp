// kestu-eph queries of the horizon: refraction and the site.
#include <string>
#include <vector>

#include "common/routines.h"
#include "common/state.h"
#include "eph/query.h"

namespace {

const char* const refraction_usage = "refraction ALT_DEG [TEMP_C PRESSURE_MB]";
QueryRegistrar r_refraction("refraction", refraction_usage, [](const QueryArgs& a) {
    if (a.size() != 1 && a.size() != 3) throw QueryError(std::string("usage: ") + refraction_usage);
    const double alt = number_arg(a, 0);
    if (a.size() == 1) return std::vector<double>{refrac(alt)};
    // Weather given with the query holds for this query only; the site's weather (the
    // built-in one, or what a site query set) stays for the queries after it.
    const double saved_temp = attemp, saved_press = atpress;
    attemp = number_arg(a, 1);
    atpress = number_arg(a, 2);
    const double r = refrac(alt);
    attemp = saved_temp;
    atpress = saved_press;
    return std::vector<double>{r};
});

// Geodetic latitude and height to geocentric latitude and distance (Earth radii), on the
// reference ellipsoid of the Earth's equatorial radius and flattening.
std::vector<double> q_site(const QueryArgs& a) {
    expect_args(a, 5, "site LONGITUDE_DEG LATITUDE_DEG HEIGHT_M TEMP_C PRESSURE_MB");
    tlong = number_arg(a, 0);
    glat = number_arg(a, 1);
    height = number_arg(a, 2);
    attemp = number_arg(a, 3);
    atpress = number_arg(a, 4);
    site_geocentric(glat, height, &tlat, &trho);
    return {tlat, trho};
}

QueryRegistrar r_site("site", "site LONGITUDE_DEG LATITUDE_DEG HEIGHT_M TEMP_C PRESSURE_MB", q_site);

}  // namespace
