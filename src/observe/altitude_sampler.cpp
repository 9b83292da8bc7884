#include "observe/altitude_sampler.h"

#include "apparent/apparent.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "observe/altaz_hook.h"
#include "observe/gate_quiet.h"
#include "observe/observe.h"
#include "observe/reduction_state.h"
#include "time/time.h"

namespace {

SkyPosition seen;

void observe(const double place[3], double alt_deg, double az_deg) {
    for (int i = 0; i < 3; ++i) seen.place[i] = place[i];
    seen.alt_deg = alt_deg;
    seen.az_deg = az_deg;
}

// Sets the instant and the object as a tabulation step would, then runs the reduction
// with the gate silent; the first place that reaches altaz is the answer.
template <class Reduce>
SkyPosition reduce_at(double jd, int object, Reduce reduce) {
    ReductionState keep;
    JD = jd;
    time_scales(JD, &TDT, &UT);
    objnum = object;
    eskip = 0;
    gate_quiet = true;
    seen = SkyPosition{};
    seen.ut_jd = UT;
    altaz_observer = observe;
    earth_step();
    reduce();
    return seen;
}

}  // namespace

SkyPosition star_position(const catstar& star, double jd) {
    catstar s = star;
    return reduce_at(jd, object_star_list, [&] { rstar(&s); });
}

SkyPosition sun_position(double jd) {
    return reduce_at(jd, object_sun, [] { dosun(); });
}

SkyPosition moon_position(double jd) {
    return reduce_at(jd, object_moon, [] { domoon(); });
}
