// Queries on apparent places and the horizon: the place each reduction hands to altaz,
// star places, altitude and azimuth at the site, and the site itself.
#include <cmath>
#include <map>
#include <string>

#include "common/constants.h"
#include "common/routines.h"
#include "common/state.h"
#include "eph/query.h"
#include "horizon/altaz_hook.h"
#include "observe/gate_quiet.h"

namespace {

struct Seen {
    double place[3];
    double alt, az;
    int count;
};
Seen seen;

void observe(const double place[3], double alt, double az) {
    for (int i = 0; i < 3; ++i) seen.place[i] = place[i];
    seen.alt = alt;
    seen.az = az;
    ++seen.count;
}

// Sets the instant (TDT and UT both equal to the date) and runs fn with the gate silent,
// catching the first place that reaches altaz.
template <class F>
void run_at(double jd, F fn) {
    JD = TDT = UT = jd;
    seen = Seen{{0, 0, 0}, 0, 0, 0};
    altaz_observer = observe;
    gate_quiet = true;
    fn();
    gate_quiet = false;
    altaz_observer = nullptr;
    if (seen.count == 0) throw QueryError("no place reached the horizon stage");
}

std::vector<double> q_apparent(const QueryArgs& a) {
    static const char* usage = "apparent BODY JD";
    expect_args(a, 2, usage);
    static const std::map<std::string, std::pair<int, orbelem*>> bodies = {
        {"sun", {0, nullptr}},       {"moon", {3, nullptr}},        {"mercury", {1, &mercury}},
        {"venus", {2, &venus}},      {"mars", {4, &mars}},          {"jupiter", {5, &jupiter}},
        {"saturn", {6, &saturn}},    {"uranus", {7, &uranus}},      {"neptune", {8, &neptune}},
        {"pluto", {9, &pluto}},      {"test", {10, &test}},
    };
    auto it = bodies.find(a[0]);
    if (it == bodies.end()) throw QueryError("unknown body '" + a[0] + "'");
    const double jd = number_arg(a, 1);
    objnum = it->second.first;
    elobject = it->second.second;
    run_at(jd, [] {
        kepler(TDT, &earth, rearth, eapolar);
        if (objnum == 0)
            dosun();
        else if (objnum == 3)
            domoon();
        else
            doplanet();
    });
    return {seen.place[0], seen.place[1], seen.place[2]};
}

std::vector<double> q_star(const QueryArgs& a) {
    expect_args(a, 3, "star RA DEC JD");
    const double r = number_arg(a, 0), d = number_arg(a, 1), jd = number_arg(a, 2);
    catstar s{"query", J2000, r, d, 0.0, 0.0, 0.0, 0.0, 0.0};
    objnum = 88;
    run_at(jd, [&] {
        kepler(TDT, &earth, rearth, eapolar);
        rstar(&s);
    });
    return {seen.place[0], seen.place[1]};
}

std::vector<double> q_altaz(const QueryArgs& a) {
    expect_args(a, 4, "altaz RA DEC DIST JD");
    const double place[3] = {number_arg(a, 0), number_arg(a, 1), number_arg(a, 2)};
    const double jd = number_arg(a, 3);
    run_at(jd, [&] { altaz(place, UT); });
    return {seen.alt, seen.az};
}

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
    tlong = lon;
    glat = lat;
    height = h;
    attemp = temp;
    atpress = press;
    const double phi = glat * DTR;
    const double fl = 1.0 - 1.0 / flat;
    const double c = std::cos(phi), s = std::sin(phi);
    const double k = 1.0 / std::sqrt(c * c + fl * fl * s * s);
    const double x = aearth * k + height;
    const double z = aearth * fl * fl * k + height;
    const double r = std::sqrt(x * x * c * c + z * z * s * s);
    tlat = std::acos(x * c / r) * RTD;
    if (glat < 0.0) tlat = -tlat;
    trho = r / aearth;
    return {tlat, trho};
}

QueryRegistrar r1("apparent", "apparent BODY JD", q_apparent);
QueryRegistrar r2("star", "star RA DEC JD", q_star);
QueryRegistrar r3("altaz", "altaz RA DEC DIST JD", q_altaz);
QueryRegistrar r4("site", "site LONGITUDE_DEG LATITUDE_DEG HEIGHT_M TEMP_C PRESSURE_MB", q_site);

}  // namespace
