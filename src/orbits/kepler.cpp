// Heliocentric positions from orbit records: the perturbation series when a record has
// one, two-body elements (ellipse, parabola, hyperbola) otherwise. Results are on the mean
// equator and equinox of J2000; the Earth record is moved from the Earth-Moon barycentre
// to the Earth's centre with the lunar theory.
#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "common/zatan2.h"
#include "orbits/orbits.h"
#include "orbits/series_internal.h"

namespace {

constexpr double kGauss = 0.01720209895;         // Gaussian constant, radians per day
constexpr double kGaussDeg = 0.9856076686;       // the same, degrees per day
constexpr double kGaussParabola = 0.0364911624;  // 3 k / sqrt(2)
constexpr double kTol = 1e-11;
// Each solver stops after this many iterations and keeps its last iterate: far from
// perihelion the rounding of a large mean anomaly can keep the residual above the
// tolerance for ever.
constexpr int kMaxIter = 100;

bool elements_finite(double J, const orbelem* e) {
    const double v[] = {J, e->epoch, e->incl, e->node, e->peri, e->axis, e->dmotion, e->ecc, e->anomaly, e->equinox};
    for (double x : v)
        if (!std::isfinite(x)) return false;
    return true;
}

// Parabola: Barker's equation x^3 + 3x = W for x = tan(v/2), by Newton's rule from 0.
void parabola(double q, double t, double* v, double* r) {
    const double W = t * kGaussParabola / (q * std::sqrt(q));
    double x = 0.0;
    double d = 1.0;
    for (int n = 0; n < kMaxIter && std::fabs(d) > kTol; ++n) {
        const double s = x * x;
        const double x1 = (2.0 * x * s + W) / (3.0 * (1.0 + s));
        d = x1 - x;
        if (x1 != 0.0) d = d / x1;
        x = x1;
    }
    *r = q * (1.0 + x * x);
    *v = 2.0 * std::atan(x);
}

// Hyperbola: e sinh H - H = M by Newton's rule. The start asinh(M / (e - 1)) lies beyond
// the root on the side of M (e sinh H - H >= (e - 1) sinh H), where the function is convex
// away from 0, so the iterates approach the root from outside without overshooting, for
// any mean anomaly and any e > 1.
void hyperbola(double q, double ecc, double t, double* v, double* r) {
    const double a = q / (ecc - 1.0);
    const double M = t * kGauss / (a * std::sqrt(a));
    double H = std::asinh(M / (ecc - 1.0));
    double f = 1.0;
    for (int n = 0; n < kMaxIter && std::fabs(f) > kTol; ++n) {
        f = ecc * std::sinh(H) - H - M;
        H = H + f / (1.0 - ecc * std::cosh(H));
    }
    *r = a * (ecc * std::cosh(H) - 1.0);
    *v = 2.0 * std::atan(std::sqrt((ecc + 1.0) / (ecc - 1.0)) * std::tanh(0.5 * H));
}

// Near a parabola (eccentricity within kNearParabolic of 1, on either side) Kepler's
// equation and its hyperbolic form lose their digits near perihelion: E - e sin E and
// e sinh H - H are small differences of large terms (at |e - 1| = 1e-6 the place is 4"
// off). There the motion from perihelion is solved in the universal variable x:
//   k t = q x + (1 - alpha q) x^3 S(alpha x^2),  alpha = (1 - e) / q,
// with the Stumpff functions C and S summed as series where alpha x^2 is small, so that
// nothing cancels; the place in the orbit's plane is then x_p = q - x^2 C, y_p = the
// velocity at perihelion times (t - x^3 S / k).
constexpr double kNearParabolic = 2e-5;

// Stumpff's C(z) = (1 - cos sqrt z) / z and S(z) = (sqrt z - sin sqrt z) / sqrt z^3, and
// their continuations for z < 0.
void stumpff(double z, double* c, double* s) {
    if (std::fabs(z) < 1.0) {
        // c = sum (-z)^k / (2k + 2)!, s = sum (-z)^k / (2k + 3)!
        double tc = 0.5, ts = 1.0 / 6.0;
        *c = 0.0;
        *s = 0.0;
        for (int k = 0; k < 30; ++k) {
            *c += tc;
            *s += ts;
            tc *= -z / ((2.0 * k + 3.0) * (2.0 * k + 4.0));
            ts *= -z / ((2.0 * k + 4.0) * (2.0 * k + 5.0));
            if (std::fabs(tc) < 1e-18 && std::fabs(ts) < 1e-18) break;
        }
    } else if (z > 0.0) {
        const double w = std::sqrt(z);
        *c = (1.0 - std::cos(w)) / z;
        *s = (w - std::sin(w)) / (z * w);
    } else {
        const double w = std::sqrt(-z);
        *c = (std::cosh(w) - 1.0) / -z;
        *s = (std::sinh(w) - w) / (-z * w);
    }
}

// The true anomaly and radius t days from perihelion, for an eccentricity near 1. Newton's
// rule on the universal variable from the parabola's value; the function rises with x at
// the rate r >= q, so the root lies within |f| / q of any iterate, and a step that would
// leave that interval is replaced by its midpoint.
void near_parabola(double q, double ecc, double t, double* v, double* r) {
    const double alpha = (1.0 - ecc) / q;
    const double kt = kGauss * t;
    double v0 = 0.0, r0 = 0.0;
    parabola(q, t, &v0, &r0);
    double x = std::sqrt(2.0 * q) * std::tan(0.5 * v0);
    double lo = -HUGE_VAL, hi = HUGE_VAL;
    double c = 0.5, s = 1.0 / 6.0;
    for (int n = 0; n < kMaxIter; ++n) {
        stumpff(alpha * x * x, &c, &s);
        const double f = q * x + (1.0 - alpha * q) * x * x * x * s - kt;
        const double rr = x * x * c + q * (1.0 - alpha * x * x * c);
        if (f < 0.0)
            lo = std::max(lo, x);
        else
            hi = std::min(hi, x);
        const double step = f / rr;
        double next = x - step;
        if (std::isfinite(lo) && std::isfinite(hi) && !(next > lo && next < hi)) next = 0.5 * (lo + hi);
        const bool done = std::fabs(next - x) <= 1e-15 * (1.0 + std::fabs(x));
        x = next;
        if (done) break;
    }
    stumpff(alpha * x * x, &c, &s);
    // The place in the orbit's plane: f q along the perihelion, g times the velocity there.
    const double vq = kGauss * std::sqrt((1.0 + ecc) / q);
    const double xp = q - x * x * c;
    const double yp = vq * (t - x * x * x * s / kGauss);
    *r = std::hypot(xp, yp);
    *v = std::atan2(yp, xp);
}

// Ellipse: Kepler's equation E - e sin E = M by Newton's rule from E = M. The root lies
// strictly inside M - 1 .. M + 1 and the function rises; a Newton step that would leave
// the interval known to hold the root is replaced by its midpoint. Plain Newton steps from
// M can cycle without end for eccentricities near 1 (about 2 % of mean anomalies at
// e = 0.99); with the bracket every eccentricity below 1 converges within a few steps.
void ellipse(const orbelem* e, double t, double* v, double* r) {
    const double a = e->axis;
    const double ecc = e->ecc;
    double n = e->dmotion;
    if (n == 0.0) n = kGaussDeg / (a * std::sqrt(a));
    const double M = modtp((e->anomaly + n * t) * DTR);
    double E = M;
    double lo = M - 1.0, hi = M + 1.0;
    for (int k = 0; k < kMaxIter; ++k) {
        const double f = E - ecc * std::sin(E) - M;
        double next = E - f / (1.0 - ecc * std::cos(E));
        if (!(std::fabs(f) > kTol)) {
            E = next;
            break;
        }
        if (f < 0.0)
            lo = E;
        else
            hi = E;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        E = next;
    }
    *v = modtp(2.0 * std::atan(std::sqrt((1.0 + ecc) / (1.0 - ecc)) * std::tan(0.5 * E)));
    *r = a * (1.0 - ecc * ecc) / (1.0 + ecc * std::cos(*v));
}

// The move from the barycentre to the Earth's centre with the Moon m (gmoon's rectangular
// place of date J).
void embofs_with(double J, double m[3], double ea[3], double* r) {
    precess(m, J, 1);
    const double f = 1.0 / (1.0 + emrat);
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        ea[i] = ea[i] - m[i] * f;
        sum += ea[i] * ea[i];
    }
    *r = std::sqrt(sum);
}

// The position of record e at J. correct selects the move of the Earth record from the
// barycentre to the Earth's centre; moon, when given, is gmoon's place at J for it.
// series_done: polar already holds the series result at J.
int position(double J, orbelem* e, double rect[3], double polar[3], bool correct, double* moon = nullptr,
             bool series_done = false) {
    const bool is_earth = (e == &earth);
    double lon, lat, r;
    double equinox;
    if (e->series != nullptr) {
        if (!series_done) {
            if (is_earth)
                g3plan(J, e->series, polar, 3);
            else
                gplan(J, e->series, polar);
        }
        lon = polar[0];
        lat = polar[1];
        r = polar[2];
        e->hlon = lon;
        e->hrad = r;
        e->equinox = J2000;
        equinox = J2000;
    } else {
        const double node = e->node * DTR;
        const double peri = e->peri;
        const double t = J - e->epoch;
        const double ecc = e->ecc;
        double v, rr;
        if (!elements_finite(J, e) || !(e->axis > 0.0)) {
            // No orbit: the position is not a number, and the caller's checks reject it.
            v = NAN;
            rr = NAN;
        } else if (ecc == 1.0) {
            parabola(e->axis, t, &v, &rr);
        } else if (ecc > 1.0 && ecc - 1.0 < kNearParabolic) {
            near_parabola(e->axis, ecc, t, &v, &rr);
        } else if (ecc < 1.0 && 1.0 - ecc < kNearParabolic) {
            // The time from the nearest perihelion, from the mean anomaly at J (its daily
            // motion as the record gives it) and the motion that the axis implies.
            const double a = e->axis;
            const double n_axis = kGauss / (a * std::sqrt(a));
            const double n = e->dmotion != 0.0 ? e->dmotion * DTR : n_axis;
            const double M = std::remainder(e->anomaly * DTR + n * t, PI + PI);
            near_parabola(a * (1.0 - ecc), ecc, M / n_axis, &v, &rr);
        } else if (ecc > 1.0) {
            hyperbola(e->axis, ecc, t, &v, &rr);
        } else {
            ellipse(e, t, &v, &rr);
        }
        r = rr;
        const double u = peri * DTR + v;
        const double incl = e->incl * DTR;
        const double su = std::sin(u), cu = std::cos(u);
        lon = zatan2(cu, std::cos(incl) * su) + node;
        lat = std::asin(std::sin(incl) * su);
        equinox = e->equinox;
    }

    // Ecliptic rectangular coordinates, then to the equator of the record's equinox.
    const double cb = std::cos(lat);
    const double x = r * cb * std::cos(lon);
    const double y = r * cb * std::sin(lon);
    const double z = r * std::sin(lat);
    epsiln(equinox);
    rect[0] = x;
    rect[1] = coseps * y - sineps * z;
    rect[2] = sineps * y + coseps * z;
    precess(rect, equinox, 1);

    if (is_earth && correct) {
        if (moon)
            embofs_with(J, moon, rect, &r);
        else
            embofs(J, rect, &r);
    }

    // Back to the J2000 ecliptic for the polar triple.
    epsiln(J2000);
    const double yy = coseps * rect[1] + sineps * rect[2];
    const double zz = -sineps * rect[1] + coseps * rect[2];
    polar[0] = zatan2(rect[0], yy);
    polar[1] = std::asin(zz / r);
    polar[2] = r;
    return 0;
}

}  // namespace

int kepler(double J, orbelem* e, double rect[3], double polar[3]) { return position(J, e, rect, polar, true); }

int kepler_pair(double Ja, double Jb, orbelem* e, double rect_a[3], double polar_a[3], double rect_b[3],
                double polar_b[3]) {
    if (e != &earth || e->series == nullptr || !orbits::g3plan_pair(Ja, Jb, e->series, polar_a, polar_b, 3)) {
        kepler(Ja, e, rect_a, polar_a);
        kepler(Jb, e, rect_b, polar_b);
        return 0;
    }
    double ma[3], mb[3], pa[3], pb[3];
    gmoon_pair(Ja, Jb, ma, pa, mb, pb);
    position(Ja, e, rect_a, polar_a, true, ma, true);
    position(Jb, e, rect_b, polar_b, true, mb, true);
    return 0;
}

int embofs(double J, double ea[3], double* r) {
    double m[3], pol[3];
    gmoon(J, m, pol);
    embofs_with(J, m, ea, r);
    return 0;
}

double modtp(double x) {
    const double twopi = PI + PI;
    double y = x - twopi * std::floor(x / twopi);
    // For a very large |x| the product above keeps only a few significant digits and can
    // leave y many turns away; fold it exactly so that the steps below stay few.
    if (!(y >= -twopi && y < twopi + twopi)) y = std::fmod(y, twopi);
    while (y < 0.0) y += twopi;
    while (y >= twopi) y -= twopi;
    return y;
}

namespace orbits {

int kepler_emb(double J, double rect[3], double polar[3]) { return position(J, &earth, rect, polar, false); }

}  // namespace orbits
