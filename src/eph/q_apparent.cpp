// Queries on apparent places: the place each reduction hands to altaz, star places, the
// altitude and azimuth at the site of a place, and the steps of the reductions (obliquity,
// nutation, precession).
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "eph/eph_site.h"
#include "eph/query.h"
#include "horizon/topocentric.h"
#include "observe/observe.h"
#include "orbits/orbits.h"

namespace {

// Both arguments are parsed before set_entered_instant, so a bad name or number throws with the
// shared instant untouched. The distance stays in au in either unit mode, while a right ascension
// of pi comes out as 12 with --degrees.
std::vector<double> q_apparent(const QueryArgs& a) {
    static const char* usage = "apparent BODY JD";
    expect_args(a, 2, usage);
    const EphBody body = body_named(a[0]);
    const double jd = number_arg(a, 1);
    set_entered_instant(jd);
    double place[3];
    body_place_now(body, place);
    return {ra_to_query(place[0]), angle_to_query(place[1]), place[2]};
}

std::vector<double> q_star(const QueryArgs& a) {
    expect_args(a, 3, "star RA DEC JD");
    const double r = ra_from_query(number_arg(a, 0)), d = angle_from_query(number_arg(a, 1)), jd = number_arg(a, 2);
    // The record lives only for this query. Its epoch is J2000, and the five fields after the
    // place stay zero.
    catstar s{"query", J2000, r, d, 0.0, 0.0, 0.0, 0.0, 0.0};
    objnum = object_star_list;
    set_entered_instant(jd);
    // A star does not go through body_place_now, so the object number and the Earth's position for
    // TDT are set up here, after the instant.
    kepler(TDT, &earth, rearth, eapolar);
    double place[3];
    star_apparent_place(&s, place);
    return {ra_to_query(place[0]), angle_to_query(place[1])};
}

std::vector<double> q_altaz(const QueryArgs& a) {
    expect_args(a, 4, "altaz RA DEC DIST JD");
    const double place[3] = {ra_from_query(number_arg(a, 0)), angle_from_query(number_arg(a, 1)), number_arg(a, 2)};
    const double jd = number_arg(a, 3);
    set_entered_instant(jd);
    // The sidereal time needs UT, which set_entered_instant derives from jd. The answer is in
    // degrees with or without --degrees.
    const HorizonPosition p = horizon_position(place, local_sidereal_rad(UT));
    return {p.alt_deg, p.az_deg};
}

// Constructing a registrar enters the query in the registry during static initialisation; a name
// already taken there aborts the program.
QueryRegistrar r1("apparent", "apparent BODY JD", q_apparent,
                  "RA DEC DIST: apparent geocentric place of date, radians (hours and degrees with --degrees), au");
QueryRegistrar r2("star", "star RA DEC JD", q_star,
                  "RA DEC: apparent place of date of a J2000 place given in radians (hours and degrees with "
                  "--degrees)");
QueryRegistrar r3("altaz", "altaz RA DEC DIST JD", q_altaz,
                  "ALT_DEG AZ_DEG: refracted altitude and azimuth (north 0, east 90) at the site of an apparent "
                  "place (radians, or hours and degrees with --degrees; DIST au, 1e38 for a star)");

// Callers check the argument count first: a missing argument would make args.at throw something
// other than the QueryError that answer catches.
std::vector<double> vector_arg(const QueryArgs& args) {
    return {number_arg(args, 0), number_arg(args, 1), number_arg(args, 2)};
}

int direction_arg(const QueryArgs& args, std::size_t i) {
    const double d = number_arg(args, i);
    // The range test has to precede the cast, since converting a double outside int's range is
    // undefined. 0.5 fails the floor test; 3e9 is whole but above INT_MAX. Other whole numbers,
    // such as 0, pass.
    if (!(d == std::floor(d)) || d < INT_MIN || d > INT_MAX)
        throw QueryError("direction must be an integer: '" + args.at(i) + "'");
    return static_cast<int>(d);
}

const char* const obliquity_usage = "obliquity JD";
QueryRegistrar r_obliquity(
    "obliquity", obliquity_usage,
    [](const QueryArgs& a) {
        expect_args(a, 1, obliquity_usage);
        // epsiln leaves its result in the shared eps. The date goes in as given, without
        // set_entered_instant and its time-scale conversion.
        epsiln(number_arg(a, 0));
        return std::vector<double>{angle_to_query(eps)};
    },
    "EPS: mean obliquity of the ecliptic, radians (degrees with --degrees)");

const char* const nutation_usage = "nutation JD";
QueryRegistrar r_nutation(
    "nutation", nutation_usage,
    [](const QueryArgs& a) {
        expect_args(a, 1, nutation_usage);
        nutlo(number_arg(a, 0));
        return std::vector<double>{angle_to_query(nutl), angle_to_query(nuto)};
    },
    "DPSI DEPS: nutation in longitude and in obliquity, radians (degrees with --degrees)");

const char* const precess_usage = "precess X Y Z JD DIRECTION";
QueryRegistrar r_precess(
    "precess", precess_usage,
    [](const QueryArgs& a) {
        expect_args(a, 5, precess_usage);
        std::vector<double> v = vector_arg(a);
        const double J = number_arg(a, 3);
        const int direction = direction_arg(a, 4);
        // precess overwrites v in place. The components are not angles, so --degrees leaves them
        // alone.
        precess(v.data(), J, direction);
        return v;
    },
    "X Y Z: the vector precessed from the mean equator of JD to J2000 (DIRECTION 1) or back (-1)");

const char* const nutate_usage = "nutate X Y Z JD";
QueryRegistrar r_nutate(
    "nutate", nutate_usage,
    [](const QueryArgs& a) {
        expect_args(a, 4, nutate_usage);
        std::vector<double> v = vector_arg(a);
        // The date comes before the vector here, the reverse of precess.
        nutate(number_arg(a, 3), v.data());
        return v;
    },
    "X Y Z: the vector from the mean to the true equator and equinox of JD");

}  // namespace
