#include "observe/altitude_sampler.h"

#include <cmath>

#include "apparent/apparent.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "horizon/topocentric.h"
#include "time/time.h"

namespace {

// The body's apparent place at jd (entered time scale) from its own reduction, carried to
// the horizon; the step that was running is put back afterwards.
template <class Place>
SkyPosition position_at(double jd, int object, Place place_of) {
    const ReductionGroups kept;
    JD = jd;
    time_scales(JD, &TDT, &UT);
    earth_step_for(object, false);
    SkyPosition seen;
    seen.ut_jd = UT;
    place_of(seen.place);
    const double last = local_sidereal_rad(UT);
    const HorizonPosition p = horizon_position(seen.place, last);
    seen.alt_deg = p.alt_deg;
    seen.airless_alt_deg = p.airless_alt_deg;
    seen.az_deg = p.az_deg;
    seen.ha_rad = std::remainder(last - p.ra_rad, 2.0 * PI);
    kept.restore();
    return seen;
}

}  // namespace

SkyPosition star_position(const catstar& star, double jd) {
    return position_at(jd, object_star_list, [&](double polar[3]) { star_apparent_place(&star, polar); });
}

SkyPosition sun_position(double jd) {
    return position_at(jd, object_sun, [](double polar[3]) { sun_apparent_place(polar); });
}

SkyPosition moon_position(double jd) {
    return position_at(jd, object_moon, [](double polar[3]) { moon_apparent_place(polar); });
}
