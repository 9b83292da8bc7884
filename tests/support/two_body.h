// An independent two-body propagation for the tests: the heliocentric position of an orbit
// by universal variables from its perihelion state, with ERFA's rotations and obliquity,
// written apart from the program's solvers (orbits/kepler.cpp). It serves every test that
// checks orbit records: the golden sessions' enquiries and the MPC element readers.
#pragma once

#include <cmath>
#include <vector>

#include <erfa.h>

namespace two_body_support {

// An orbit by its perihelion: distance q (au), eccentricity e, perihelion time tp (Julian
// date TT), inclination, ascending node and argument of perihelion (degrees) on the
// ecliptic and equinox of the Julian date `equinox`.
struct PerihelionOrbit {
    double q, e, tp, incl, node, peri, equinox;
};

// Heliocentric ecliptic position (au) on the ecliptic and equinox of the orbit's
// elements at tt.
inline void ecliptic_position(const PerihelionOrbit& o, double tt, double ecl[3]) {
    const double k = 0.01720209895, mu = k * k;
    const double e = o.e, q = o.q;
    const double alpha = (1 - e) / q;  // 1/a
    const double v0 = std::sqrt(mu * (1 + e) / q);
    const double dt = tt - o.tp;
    auto stumpff = [](double z, double& c, double& s) {
        if (z > 1e-8) {
            const double w = std::sqrt(z);
            c = (1 - std::cos(w)) / z;
            s = (w - std::sin(w)) / (w * w * w);
        } else if (z < -1e-8) {
            const double w = std::sqrt(-z);
            c = (std::cosh(w) - 1) / -z;
            s = (std::sinh(w) - w) / (w * w * w);
        } else {
            c = 0.5 - z / 24;
            s = 1.0 / 6 - z / 120;
        }
    };
    // sqrt(mu) dt = (1 - alpha q) x^3 S + q x; Newton from a start that grows with time.
    double x = std::sqrt(mu) * dt / q, c = 0, s = 0;
    for (int it = 0; it < 200; ++it) {
        stumpff(alpha * x * x, c, s);
        const double f = (1 - alpha * q) * x * x * x * s + q * x - std::sqrt(mu) * dt;
        const double df = (1 - alpha * q) * x * x * c + q;
        const double step = f / df;
        x -= step;
        if (std::fabs(step) < 1e-14 * (1 + std::fabs(x))) break;
    }
    stumpff(alpha * x * x, c, s);
    const double f = 1 - x * x / q * c, g = dt - x * x * x * s / std::sqrt(mu);
    const double px = f * q, py = g * v0;  // perifocal frame
    // Perifocal to ecliptic of the record's equinox.
    const double d2r = M_PI / 180;
    double r[3][3];
    eraIr(r);
    eraRz(-o.peri * d2r, r);
    eraRx(-o.incl * d2r, r);
    eraRz(-o.node * d2r, r);
    double pf[3] = {px, py, 0};
    eraRxp(r, pf, ecl);
}

// Heliocentric equatorial position (au) on the mean equator and equinox of J2000 at tt:
// the ecliptic position turned with the IAU 1980 obliquity of the elements' equinox, then
// precessed (IAU 1976) to J2000.
inline void position(const PerihelionOrbit& o, double tt, double out[3]) {
    double ecl[3];
    ecliptic_position(o, tt, ecl);
    const double eps = eraObl80(o.equinox, 0);
    double eq[3] = {ecl[0], std::cos(eps) * ecl[1] - std::sin(eps) * ecl[2],
                    std::sin(eps) * ecl[1] + std::cos(eps) * ecl[2]};
    if (o.equinox != 2451545.0) {
        double pm[3][3];
        eraPmat76(o.equinox, 0, pm);  // J2000 to the record's equinox
        double t[3];
        eraTrxp(pm, eq, t);
        eraCp(t, eq);
    }
    eraCp(eq, out);
}

}  // namespace two_body_support

// The same for a record in the orbit catalogue's own form, el: epoch incl node peri axis
// dmotion ecc anomaly equinox. Below e = 1 axis is the semi-major axis and the mean
// anomaly holds at epoch (a daily motion of 0 derived from the axis); from e = 1 on axis
// is the perihelion distance and epoch the perihelion time.
inline void two_body(const std::vector<double>& el, double tt, double out[3]) {
    const double e = el[6];
    double q, tp;
    if (e < 1.0) {
        const double a = el[4];
        q = a * (1 - e);
        const double n = el[5] != 0 ? el[5] : 0.9856076686 / (a * std::sqrt(a));
        tp = el[0] - el[7] / n;
    } else {
        q = el[4];
        tp = el[0];
    }
    two_body_support::position({q, e, tp, el[1], el[2], el[3], el[8]}, tt, out);
}
