// kestu-eph queries of the horizon: refraction and the site.
#include <cmath>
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
    const double lon = number_arg(a, 0), lat = number_arg(a, 1), h = number_arg(a, 2);
    const double temp = number_arg(a, 3), press = number_arg(a, 4);
    // The same bounds as for the site file: values that no site can have are refused,
    // and the site stays as it was.
    if (std::fabs(lon) > 360.0) throw QueryError("longitude must lie between -360 and 360 degrees");
    if (std::fabs(lat) > 90.0) throw QueryError("latitude must lie between -90 and 90 degrees");
    if (h < -1000.0 || h > 100000.0) throw QueryError("height must lie between -1000 and 100000 metres");
    // Weather outside these bounds would bend a place by any angle (a pressure of -1e8 mb puts
    // one at an altitude of -435 degrees).
    if (!(temp >= -100.0 && temp <= 70.0)) throw QueryError("temperature must lie between -100 and 70 C");
    if (!(press >= 100.0 && press <= 1100.0)) throw QueryError("pressure must lie between 100 and 1100 mb");
    tlong = lon;
    glat = lat;
    height = h;
    attemp = temp;
    atpress = press;
    site_geocentric(glat, height, &tlat, &trho);
    return {tlat, trho};
}

QueryRegistrar r_site("site", "site LONGITUDE_DEG LATITUDE_DEG HEIGHT_M TEMP_C PRESSURE_MB", q_site);

}  // namespace
