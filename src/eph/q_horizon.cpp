// kestu-eph queries of the astronomy core: Delta T, obliquity, nutation, precession,
// sidereal time and refraction.
#include <cmath>
#include <climits>
#include <vector>

#include "common/routines.h"
#include "common/state.h"
#include "eph/query.h"

namespace {

std::vector<double> vector_arg(const QueryArgs& args) {
    return {number_arg(args, 0), number_arg(args, 1), number_arg(args, 2)};
}

int direction_arg(const QueryArgs& args, std::size_t i) {
    const double d = number_arg(args, i);
    if (!(d == std::floor(d)) || d < INT_MIN || d > INT_MAX)
        throw QueryError("direction must be an integer: '" + args.at(i) + "'");
    return static_cast<int>(d);
}

const char* const deltat_usage = "deltat YEAR";
QueryRegistrar r_deltat("deltat", deltat_usage, [](const QueryArgs& a) {
    expect_args(a, 1, deltat_usage);
    return std::vector<double>{deltat(number_arg(a, 0))};
});

const char* const obliquity_usage = "obliquity JD";
QueryRegistrar r_obliquity("obliquity", obliquity_usage, [](const QueryArgs& a) {
    expect_args(a, 1, obliquity_usage);
    epsiln(number_arg(a, 0));
    return std::vector<double>{eps};
});

const char* const nutation_usage = "nutation JD";
QueryRegistrar r_nutation("nutation", nutation_usage, [](const QueryArgs& a) {
    expect_args(a, 1, nutation_usage);
    nutlo(number_arg(a, 0));
    return std::vector<double>{nutl, nuto};
});

const char* const precess_usage = "precess X Y Z JD DIRECTION";
QueryRegistrar r_precess("precess", precess_usage, [](const QueryArgs& a) {
    expect_args(a, 5, precess_usage);
    std::vector<double> v = vector_arg(a);
    const double J = number_arg(a, 3);
    const int direction = direction_arg(a, 4);
    precess(v.data(), J, direction);
    return v;
});

const char* const nutate_usage = "nutate X Y Z JD";
QueryRegistrar r_nutate("nutate", nutate_usage, [](const QueryArgs& a) {
    expect_args(a, 4, nutate_usage);
    std::vector<double> v = vector_arg(a);
    nutate(number_arg(a, 3), v.data());
    return v;
});

const char* const sidereal_usage = "sidereal JD_UT LONGITUDE_DEG JD_TDT";
QueryRegistrar r_sidereal("sidereal", sidereal_usage, [](const QueryArgs& a) {
    expect_args(a, 3, sidereal_usage);
    const double jd_ut = number_arg(a, 0);
    const double longitude = number_arg(a, 1);
    TDT = number_arg(a, 2);
    return std::vector<double>{sidrlt(jd_ut, longitude)};
});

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

}  // namespace
