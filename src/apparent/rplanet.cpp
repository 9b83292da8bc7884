// Apparent place of a planet or orbit-catalogue body.
#include "common/routines.h"
#include "common/state.h"

// q: heliocentric position of the body at TDT (rewritten to the light-time corrected
// one); e: the Earth at TDT. Hands the apparent place of date to altaz.
int reduce(orbelem* el, double q[3], const double e[3]) {
    lightt(el, q, e);
    double p[3], polar[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < 3; ++i) p[i] = q[i] - e[i];
    angles(p, q, e);
    for (int i = 0; i < 3; ++i) p[i] /= EO;
    relativity(p, q, e);
    annuab(p);
    precess(p, TDT, -1);
    epsiln(TDT);
    nutate(TDT, p);
    showrd(p, polar);
    polar[2] = EO;
    altaz(polar, UT);
    return 0;
}

int doplanet() {
    orbelem* el = static_cast<orbelem*>(elobject);
    kepler(TDT, el, robject, obpolar);
    reduce(el, robject, rearth);
    return 0;
}
