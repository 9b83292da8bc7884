/*
 * Turns a query's date, angles and body name into the program's shared state, and results back
 * into the query's units. An instant setter fills JD, TDT and UT together according to jdflag;
 * body_place_now reads the TDT it leaves, so a setter has to run first. The angle converters
 * depend only on eph_options.degrees.
 */
#include "eph/eph_site.h"

#include <map>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "eph/query.h"
#include "orbits/orbits.h"
#include "time/time.h"

EphOptions eph_options;

void set_entered_instant(double jd) {
    JD = jd;
    time_scales(jd, &TDT, &UT);
}

void set_universal_instant(double ut) {
    UT = ut;
    if (jdflag == 0) {
        TDT = ut;
    } else {
        // Y is the date as a decimal year, the argument of deltat: 36525 days after J2000 gives
        // 2100.0. Dividing by 86400 turns its seconds into days.
        const double Y = 2000.0 + (ut - J2000) / 365.25;
        TDT = ut + deltat(Y) / 86400.0;
    }
    JD = jdflag == 1 ? TDT : UT;
}

double entered_date_of_ut(double ut) {
    if (jdflag != 1) return ut;
    const double Y = 2000.0 + (ut - J2000) / 365.25;
    return ut + deltat(Y) / 86400.0;
}

// With --degrees a right ascension of 6 hours becomes 90 degrees, then pi/2 radians.
double ra_from_query(double v) { return eph_options.degrees ? v * 15.0 * DTR : v; }
double angle_from_query(double v) { return eph_options.degrees ? v * DTR : v; }
double ra_to_query(double rad) { return eph_options.degrees ? rad * RTD / 15.0 : rad; }
double angle_to_query(double rad) { return eph_options.degrees ? rad * RTD : rad; }

const char* const body_names = "sun moon mercury venus mars jupiter saturn uranus neptune pluto test";

EphBody body_named(const std::string& name) {
    static const std::map<std::string, EphBody> bodies = {
        {"sun", {object_sun, nullptr}},          {"moon", {object_moon, nullptr}},
        {"mercury", {object_mercury, &mercury}}, {"venus", {object_venus, &venus}},
        {"mars", {object_mars, &mars}},          {"jupiter", {object_jupiter, &jupiter}},
        {"saturn", {object_saturn, &saturn}},    {"uranus", {object_uranus, &uranus}},
        {"neptune", {object_neptune, &neptune}}, {"pluto", {object_pluto, &pluto}},
        {"test", {object_test, &test}},
    };
    auto it = bodies.find(name);
    if (it == bodies.end()) throw QueryError("unknown body '" + name + "'");
    return it->second;
}

void body_place_now(const EphBody& body, double place[3]) {
    objnum = body.object;
    elobject = body.record;
    // The Earth comes first because rearth feeds body_apparent_place below. The Sun and the Moon
    // have a null record, so they must branch off before the second kepler call.
    kepler(TDT, &earth, rearth, eapolar);
    if (body.object == object_sun) {
        sun_apparent_place(place);
    } else if (body.object == object_moon) {
        moon_apparent_place(place);
    } else {
        kepler(TDT, body.record, robject, obpolar);
        body_apparent_place(body.record, robject, rearth, place);
    }
}
