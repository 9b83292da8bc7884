// Apparent place of the Sun.
#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"

// The Sun is seen where the Earth's heliocentric position, reversed, pointed when the
// light left the Sun; that covers annual aberration, so no separate step is applied.
void sun_apparent_place(double pol[3]) {
    double p[3], w[3];
    pol[0] = pol[1] = pol[2] = 0.0;
    for (int i = 0; i < 3; ++i) p[i] = -rearth[i];
    pol[2] = eapolar[2];
    double t = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        t = pol[2] / CAUD_ROUNDED;
        kepler(TDT - t, &earth, p, pol);
    }
    for (int i = 0; i < 3; ++i) {
        p[i] = -p[i];
        w[i] = -rearth[i];
    }
    deltap(p, w, &dradt, &ddecdt);
    dradt /= t;
    ddecdt /= t;
    precess(p, TDT, -1);
    epsiln(TDT);
    nutate(TDT, p);
    showrd(p, pol);
}
