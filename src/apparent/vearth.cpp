// Heliocentric velocity of the Earth, cached on the date of its last computation.
#include "common/routines.h"
#include "common/state.h"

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
