// kestu-eph queries of the horizon: refraction and the site.
#include <string>
#include <vector>

#include "common/site_bounds.h"
#include "common/state.h"
#include "eph/query.h"
#include "horizon/horizon.h"

namespace {

// A value beyond what a site can have is an error.
void check(const SiteBound& bound, double v) {
    if (!bound.holds(v)) throw QueryError(bound.rule());
}

const char* const refraction_usage = "refraction ALT_DEG [TEMP_C PRESSURE_MB]";
QueryRegistrar r_refraction(
    "refraction", refraction_usage,
    [](const QueryArgs& a) {
        if (a.size() != 1 && a.size() != 3) throw QueryError(std::string("usage: ") + refraction_usage);
        const double alt = number_arg(a, 0);
        if (a.size() == 1) return std::vector<double>{refrac(alt)};
        // Weather given with the query holds for this query only; the site's weather (the
        // built-in one, or what a site query set) stays for the queries after it. It has the
        // bounds of the site's weather.
        const double temp = number_arg(a, 1), press = number_arg(a, 2);
        check(site_bounds::temperature, temp);
        check(site_bounds::pressure, press);
        const double saved_temp = attemp, saved_press = atpress;
        attemp = temp;
        atpress = press;
        const double r = refrac(alt);
        attemp = saved_temp;
        atpress = saved_press;
        return std::vector<double>{r};
    },
    "R_DEG: refraction in degrees at an airless altitude in degrees, with the site's weather or the one given");

// Geodetic latitude and height to geocentric latitude and distance (Earth radii), on the
// reference ellipsoid of the Earth's equatorial radius and flattening.
std::vector<double> q_site(const QueryArgs& a) {
    expect_args(a, 5, "site LONGITUDE_DEG LATITUDE_DEG HEIGHT_M TEMP_C PRESSURE_MB");
    const double lon = number_arg(a, 0), lat = number_arg(a, 1), h = number_arg(a, 2);
    const double temp = number_arg(a, 3), press = number_arg(a, 4);
    // The bounds of the site file: values that no site can have are refused, and the site
    // stays as it was. Weather beyond them would bend a place by any angle (a pressure of
    // -1e8 mb puts one at an altitude of -435 degrees).
    check(site_bounds::longitude, lon);
    check(site_bounds::latitude, lat);
    check(site_bounds::height, h);
    check(site_bounds::temperature, temp);
    check(site_bounds::pressure, press);
    tlong = lon;
    glat = lat;
    height = h;
    attemp = temp;
    atpress = press;
    site_geocentric(glat, height, &tlat, &trho);
    return {tlat, trho};
}

QueryRegistrar r_site("site", "site LONGITUDE_DEG LATITUDE_DEG HEIGHT_M TEMP_C PRESSURE_MB", q_site,
                      "LAT_DEG RHO: sets the site for the queries after it; its geocentric latitude in degrees and "
                      "its distance from the Earth's centre in equatorial radii");

}  // namespace
