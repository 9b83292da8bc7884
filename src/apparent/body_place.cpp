// Apparent place of a planet or orbit-catalogue body.
#include "apparent/apparent.h"
#include "common/state.h"
#include "orbits/orbits.h"

// q: heliocentric position of the body at TDT (rewritten to the light-time corrected
// one); e: the Earth at TDT. polar receives the apparent place of date: right ascension,
// declination (radians) and distance (au).
void body_apparent_place(orbelem* el, double q[3], const double e[3], double polar[3]) {
    lightt(el, q, e);
    double p[3];
    polar[0] = polar[1] = polar[2] = 0.0;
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
}
