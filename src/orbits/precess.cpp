// Precession of an equatorial vector between the mean equator and equinox of J2000.0
// and those of another date. The rotation goes through the ecliptic: onto the ecliptic
// of the starting frame, about the pole by the node longitude (and the general
// precession), about the node line by the inclination between the two ecliptics, back
// about the pole, and up to the equator of the target frame. The polynomials are in
// Julian millennia from J2000.0.
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "orbits/orbits.h"
#include "orbits/precession_turns.h"

namespace {

// General precession in longitude divided by T, arcseconds (highest power first).
constexpr double pAcof[10] = {
    -8.66e-10, -4.759e-8, 2.424e-7, 1.3095e-5, 1.7451e-4, -1.8055e-3, -0.235316, 0.076, 110.5414, 50287.91959,
};
// Longitude of the node of the ecliptic of date on the J2000 ecliptic, radians.
constexpr double nodecof[11] = {
    6.6402e-16, -2.69151e-15, -1.547021e-12, 7.521313e-12,   1.9e-10,        -3.54e-9,
    -1.8103e-7, 1.26e-7,      7.436169e-5,   -0.04207794833, 3.052115282424,
};
// Inclination of the ecliptic of date to the J2000 ecliptic, radians.
constexpr double inclcof[11] = {
    1.2147e-16,    7.3759e-17, -8.26287e-14, 2.50341e-13,   2.4650839e-11, -5.4000441e-11,
    1.32115526e-9, -6.012e-7,  -1.62442e-5,  0.00227850649, 0.0,
};

template <std::size_t N>
double horner(const double (&c)[N], double T) {
    double w = c[0];
    for (std::size_t i = 1; i < N; ++i) w = w * T + c[i];
    return w;
}

// Turn (a, b) by the angle whose cosine and sine are c and s:
// (a, b) -> (c a + s b, -s a + c b).
void turn(double& a, double& b, double c, double s) {
    const double na = c * a + s * b;
    b = -s * a + c * b;
    a = na;
}

using Turns = PrecessionTurns::Turns;

const Turns& turns_for(double J, bool to_j2000) {
    Turns& t = precession_turns.direction[to_j2000 ? 1 : 0];
    if (t.valid && t.jd == J) return t;
    double T = (J - J2000) / JULIAN_CENTURY;
    T /= 10.0;
    const double pA = STR * T * horner(pAcof, T);
    const double W = horner(nodecof, T);
    const double incl = horner(inclcof, T);
    const double angle[3] = {to_j2000 ? W + pA : W, to_j2000 ? -incl : incl, to_j2000 ? -W : -W - pA};
    for (int i = 0; i < 3; ++i) {
        t.c[i] = std::cos(angle[i]);
        t.s[i] = std::sin(angle[i]);
    }
    t.jd = J;
    t.valid = true;
    return t;
}

}  // namespace

PrecessionTurns precession_turns;

// direction 1: from the mean frame of J to J2000.0; anything else: from J2000.0 to J.
// Leaves the obliquity variables set for the frame the vector ends in.
int precess(double R[3], double J, int direction) {
    if (J == J2000) return 0;
    const bool to_j2000 = (direction == 1);

    // Equator to ecliptic of the starting frame.
    epsiln(to_j2000 ? J : J2000);
    double x[3];
    x[0] = R[0];
    x[1] = coseps * R[1] + sineps * R[2];
    x[2] = -sineps * R[1] + coseps * R[2];

    const Turns& t = turns_for(J, to_j2000);
    turn(x[0], x[1], t.c[0], t.s[0]);
    turn(x[1], x[2], t.c[1], t.s[1]);
    turn(x[0], x[1], t.c[2], t.s[2]);

    // Ecliptic to equator of the target frame.
    epsiln(to_j2000 ? J2000 : J);
    R[0] = x[0];
    R[1] = coseps * x[1] - sineps * x[2];
    R[2] = sineps * x[1] + coseps * x[2];
    return 0;
}
