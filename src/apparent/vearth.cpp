// Heliocentric velocity of the Earth, cached on the date of its last computation.
#include "common/routines.h"
#include "common/state.h"

// The Earth at TDT (rearth, eapolar) for a tabulation step or a rise/set trial of the
// current object. The Moon's reduction is geocentric and never reads it, so for the Moon
// (object 3) it is not computed.
int earth_step() {
    if (objnum == 3) return 0;
    kepler(TDT, &earth, rearth, eapolar);
    return 0;
}

// Backward difference of the Earth's position over 0.005 day ending at TDT. J only
// identifies the date; every caller passes TDT, for which rearth is already current.
int velearth(double J) {
    if (J == jvearth) return 0;
    jvearth = J;
    const double t = 0.005;
    double e[3] = {0.0, 0.0, 0.0}, polar[3];
    kepler(TDT - t, &earth, e, polar);
    for (int i = 0; i < 3; ++i) vearth[i] = (rearth[i] - e[i]) / t;
    return 0;
}
