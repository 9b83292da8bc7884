// Heliocentric velocity of the Earth, cached on the date of its last computation, and the
// Earth of a tabulation step.
#include "apparent/apparent.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "orbits/orbits.h"

namespace {

constexpr double kStep = 0.005;  // days

// The velocity at J from the Earth at J (rearth) and at J - kStep (e).
void set_velocity(double J, const double e[3]) {
    jvearth = J;
    for (int i = 0; i < 3; ++i) vearth[i] = (rearth[i] - e[i]) / kStep;
}

// Whether the step of the given object will ask for the Earth's velocity at TDT:
// planets, orbits, stars that are observed and mosaic tiles do (through light time or
// aberration), the Sun and the Moon do not, nor a catalogue record that is skipped.
bool step_needs_velocity(int object, bool skipped) {
    if (object == object_sun || object == object_moon) return false;
    if (object == object_star_list && skipped) return false;
    return TDT != jvearth;
}

}  // namespace

// The Earth at TDT (rearth, eapolar) for a tabulation step or a rise/set trial of the
// current object. The Moon's reduction is geocentric and never reads it, so for the Moon
// (object 3) it is not computed. When the step will need the Earth's velocity, the Earth
// 0.005 day earlier is computed in the same pass and the velocity left ready, exactly as
// velearth would make it.
int earth_step() {
    earth_step_for(objnum, eskip != 0);
    return 0;
}

void earth_step_for(int object, bool skipped) {
    if (object == object_moon) return;
    if (!step_needs_velocity(object, skipped)) {
        kepler(TDT, &earth, rearth, eapolar);
        return;
    }
    const double J = TDT;
    double e[3] = {0.0, 0.0, 0.0}, polar[3];
    kepler_pair(J, J - kStep, &earth, rearth, eapolar, e, polar);
    set_velocity(J, e);
}

// Backward difference of the Earth's position over 0.005 day ending at TDT. J only
// identifies the date; every caller passes TDT, for which rearth is already current.
int velearth(double J) {
    if (J == jvearth) return 0;
    double e[3] = {0.0, 0.0, 0.0}, polar[3];
    kepler(TDT - kStep, &earth, e, polar);
    set_velocity(J, e);
    return 0;
}
