/*
 * Computes the apparent place of the current object from the program's globals and turns it into
 * altitude and azimuth at the site. The object number selects the reduction, and the place passes
 * through local sidereal time to the horizon. The quiet step does the same through the topocentric
 * step and leaves its result in last_step for a later call to read.
 */
#include "support/reduced_places.h"

#include "apparent/apparent.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "horizon/rise_transit_set.h"
#include "horizon/topocentric.h"
#include "orbits/orbits.h"

namespace {

// Overwritten by each quiet_step; all zeros until the first one.
ReducedPlace last_step{};

// The object number decides what elobject is taken to point at, so the two must be set together.
void apparent_place_now(double place[3]) {
    switch (objnum) {
    case object_sun: sun_apparent_place(place); break;
    case object_moon: moon_apparent_place(place); break;
    case object_star_list:
    case object_mosaic: star_apparent_place(static_cast<const catstar*>(elobject), place); break;
    default: {
        orbelem* el = static_cast<orbelem*>(elobject);
        // Comes first because it fills robject, the position that body_apparent_place then reduces
        // against rearth.
        kepler(TDT, el, robject, obpolar);
        body_apparent_place(el, robject, rearth, place);
    }
    }
}

ReducedPlace with_position(const double place[3], const HorizonPosition& p) {
    return ReducedPlace{{place[0], place[1], place[2]}, p.alt_deg, p.az_deg};
}

}  // namespace

ReducedPlace at_site(const double place[3], double J_ut) {
    return with_position(place, horizon_position(place, local_sidereal_rad(J_ut)));
}

ReducedPlace reduced_place() {
    double place[3];
    apparent_place_now(place);
    return at_site(place, UT);
}

ReducedPlace reduced_star(const catstar* star) {
    double place[3];
    star_apparent_place(star, place);
    return at_site(place, UT);
}

int quiet_step() {
    double place[3];
    // Has to precede the topocentric step, which takes the dradt and ddecdt that the reduction
    // sets.
    apparent_place_now(place);
    const TopocentricStep s = topocentric_step(place, UT, body_horizon_sine(objnum), dradt, ddecdt);
    keep_rise_set_estimate(s.estimate);
    last_step = with_position(place, s.position);
    return 0;
}

ReducedPlace last_quiet_step() { return last_step; }
