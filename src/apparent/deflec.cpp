// Gravitational deflection of light by the Sun.
#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/state.h"

// p: geocentric unit direction of the object (rewritten); q: its heliocentric vector;
// e: the Earth's heliocentric vector. The triangle cosines pq, ep, qe and the sides SE, SO
// must come from angles() for the same configuration.
int relativity(double p[3], const double q[3], const double e[3]) {
    const double f = RELATIVITY_DEFLECTION / (SE * (1.0 + qe));
    for (int i = 0; i < 3; ++i) {
        const double d = f * (pq * e[i] / SE - ep * q[i] / SO);
        p[i] += d;
    }
    return 0;
}
