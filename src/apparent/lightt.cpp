// Light-time correction of a planet or orbit-catalogue body, and its apparent motion.
#include <cmath>

#include "apparent/apparent.h"
#include "apparent/lighttime.h"
#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"

namespace {
double norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
}  // namespace

double light_time(const double q[3], const double e[3]) {
    double p[3];
    for (int i = 0; i < 3; ++i) p[i] = q[i] - e[i];
    const double E = norm(e);
    const double Q = norm(p);
    const double P = norm(q);
    return (Q + SHAPIRO_DELAY_AU * std::log((E + Q + P) / (E - Q + P))) / CAUD_ROUNDED;
}

// q: heliocentric position at TDT, replaced by the position when the light left the body.
// e: the Earth at TDT. Leaves dradt, ddecdt in radians per day.
int lightt(orbelem* el, double q[3], const double e[3]) {
    double p0[3], p[3], polar[3];
    for (int i = 0; i < 3; ++i) p0[i] = q[i] - e[i];
    double t = 0.0;
    for (int pass = 0; pass < 2; ++pass) {
        t = light_time(q, e);
        kepler(TDT - t, el, q, polar);
    }
    for (int i = 0; i < 3; ++i) p[i] = q[i] - e[i];
    // The retarded body seen from where the Earth was when the light left it.
    velearth(TDT);
    for (int i = 0; i < 3; ++i) p[i] += vearth[i] * t;
    deltap(p, p0, &dradt, &ddecdt);
    dradt /= t;
    ddecdt /= t;
    return 0;
}
