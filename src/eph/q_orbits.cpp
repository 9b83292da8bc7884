// Queries of the orbit subsystem: heliocentric positions from the built-in records, a
// two-body orbit from elements, and the Moon from the lunar theory.
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "eph/eph_site.h"
#include "eph/query.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"

namespace {

struct Body {
    const char* name;
    orbelem* record;  // nullptr: the Earth-Moon barycentre
};

// Names are compared exactly, case included, and kHelioUsage repeats the list by hand, so a body
// added here must be added there too.
const Body bodies[] = {
    {"mercury", &mercury}, {"venus", &venus},     {"earth", &earth},   {"emb", nullptr},
    {"mars", &mars},       {"jupiter", &jupiter}, {"saturn", &saturn}, {"uranus", &uranus},
    {"neptune", &neptune}, {"pluto", &pluto},     {"test", &test},
};

constexpr const char* kHelioUsage =
    "helio BODY JD (BODY: mercury venus earth emb mars jupiter saturn uranus neptune pluto test)";

// Finds the name by a linear search of bodies. The date is converted first, so a bad date is
// reported ahead of an unknown name.
std::vector<double> helio(const QueryArgs& a) {
    expect_args(a, 2, kHelioUsage);
    const double J = number_arg(a, 1);
    for (const Body& b : bodies) {
        if (a[0] != b.name) continue;
        double rect[3], polar[3];
        // The barycentre has no record, so it must branch off before kepler is handed a null
        // pointer.
        if (b.record == nullptr)
            orbits::kepler_emb(J, rect, polar);
        else
            kepler(J, b.record, rect, polar);
        return {rect[0], rect[1], rect[2]};
    }
    throw QueryError("unknown body '" + a[0] + "'; " + kHelioUsage);
}

constexpr const char* kElementsUsage = "elements EPOCH INCL NODE PERI AXIS DMOTION ECC ANOMALY EQUINOX JD";

// Builds a temporary record from the words and runs it through the same kepler as helio. The
// argument indexes follow the order of kElementsUsage, so the two must change together.
std::vector<double> elements(const QueryArgs& a) {
    expect_args(a, 10, kElementsUsage);
    // The empty braces initialise the whole record, so no member is left indeterminate if it is
    // not assigned below.
    orbelem e{};
    e.name = "Elements";
    e.epoch = number_arg(a, 0);
    e.incl = number_arg(a, 1);
    e.node = number_arg(a, 2);
    e.peri = number_arg(a, 3);
    e.axis = number_arg(a, 4);
    e.dmotion = number_arg(a, 5);
    e.ecc = number_arg(a, 6);
    e.anomaly = number_arg(a, 7);
    e.equinox = number_arg(a, 8);
    e.series = nullptr;
    const double J = number_arg(a, 9);
    double rect[3], polar[3];
    kepler(J, &e, rect, polar);
    return {rect[0], rect[1], rect[2]};
}

// Takes the rectangular place from gmoon; precess then turns it in place from the equinox of J to
// J2000, the frame the answer text promises.
std::vector<double> moonrect(const QueryArgs& a) {
    expect_args(a, 1, "moonrect JD");
    const double J = number_arg(a, 0);
    double rect[3], pol[3];
    gmoon(J, rect, pol);
    precess(rect, J, 1);
    return {rect[0], rect[1], rect[2]};
}

// Uses the polar output of gmoon without the precession step of moonrect, so the two answers
// differ in frame. The distance is a length and bypasses angle_to_query.
std::vector<double> moonpolar(const QueryArgs& a) {
    expect_args(a, 1, "moonpolar JD");
    const double J = number_arg(a, 0);
    double rect[3], pol[3];
    gmoon(J, rect, pol);
    return {angle_to_query(pol[0]), angle_to_query(pol[1]), pol[2]};
}

QueryRegistrar r_helio("helio", kHelioUsage, helio,
                       "X Y Z: heliocentric place, au, equatorial J2000 (the orbit's own frame for test)");
QueryRegistrar r_elements("elements", kElementsUsage, elements,
                          "X Y Z: heliocentric place at JD, au, equatorial J2000, of the elements (angles in "
                          "degrees, AXIS au, DMOTION degrees a day)");
QueryRegistrar r_moonrect("moonrect", "moonrect JD", moonrect,
                          "X Y Z: geocentric place of the Moon from the lunar theory, au, equatorial J2000");
QueryRegistrar r_moonpolar("moonpolar", "moonpolar JD", moonpolar,
                           "LON LAT DIST: geocentric ecliptic longitude and latitude of the Moon from the lunar "
                           "theory, radians (degrees with --degrees), and its distance, au");

}  // namespace
