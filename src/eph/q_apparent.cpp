// Queries on apparent places: the place each reduction hands to altaz, star places, the
// altitude and azimuth at the site of a place, and the steps of the reductions (obliquity,
// nutation, precession).
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "eph/query.h"
#include "horizon/topocentric.h"
#include "observe/observe.h"
#include "orbits/orbits.h"

namespace {

// Sets the instant: TDT and UT both equal to the date.
void set_instant(double jd) { JD = TDT = UT = jd; }

std::vector<double> q_apparent(const QueryArgs& a) {
    static const char* usage = "apparent BODY JD";
    expect_args(a, 2, usage);
    static const std::map<std::string, std::pair<int, orbelem*>> bodies = {
        {"sun", {object_sun, nullptr}},         {"moon", {object_moon, nullptr}},
        {"mercury", {object_mercury, &mercury}}, {"venus", {object_venus, &venus}},
        {"mars", {object_mars, &mars}},          {"jupiter", {object_jupiter, &jupiter}},
        {"saturn", {object_saturn, &saturn}},    {"uranus", {object_uranus, &uranus}},
        {"neptune", {object_neptune, &neptune}}, {"pluto", {object_pluto, &pluto}},
        {"test", {object_test, &test}},
    };
    auto it = bodies.find(a[0]);
    if (it == bodies.end()) throw QueryError("unknown body '" + a[0] + "'");
    const double jd = number_arg(a, 1);
    objnum = it->second.first;
    elobject = it->second.second;
    set_instant(jd);
    kepler(TDT, &earth, rearth, eapolar);
    double place[3];
    if (objnum == object_sun) {
        sun_apparent_place(place);
    } else if (objnum == object_moon) {
        moon_apparent_place(place);
    } else {
        orbelem* el = it->second.second;
        kepler(TDT, el, robject, obpolar);
        body_apparent_place(el, robject, rearth, place);
    }
    return {place[0], place[1], place[2]};
}

std::vector<double> q_star(const QueryArgs& a) {
    expect_args(a, 3, "star RA DEC JD");
    const double r = number_arg(a, 0), d = number_arg(a, 1), jd = number_arg(a, 2);
    catstar s{"query", J2000, r, d, 0.0, 0.0, 0.0, 0.0, 0.0};
    objnum = object_star_list;
    set_instant(jd);
    kepler(TDT, &earth, rearth, eapolar);
    double place[3];
    star_apparent_place(&s, place);
    return {place[0], place[1]};
}

std::vector<double> q_altaz(const QueryArgs& a) {
    expect_args(a, 4, "altaz RA DEC DIST JD");
    const double place[3] = {number_arg(a, 0), number_arg(a, 1), number_arg(a, 2)};
    const double jd = number_arg(a, 3);
    set_instant(jd);
    const HorizonPosition p = horizon_position(place, local_sidereal_rad(UT));
    return {p.alt_deg, p.az_deg};
}

QueryRegistrar r1("apparent", "apparent BODY JD", q_apparent);
QueryRegistrar r2("star", "star RA DEC JD", q_star);
QueryRegistrar r3("altaz", "altaz RA DEC DIST JD", q_altaz);

std::vector<double> vector_arg(const QueryArgs& args) {
    return {number_arg(args, 0), number_arg(args, 1), number_arg(args, 2)};
}

int direction_arg(const QueryArgs& args, std::size_t i) {
    const double d = number_arg(args, i);
    if (!(d == std::floor(d)) || d < INT_MIN || d > INT_MAX)
        throw QueryError("direction must be an integer: '" + args.at(i) + "'");
    return static_cast<int>(d);
}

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

}  // namespace
