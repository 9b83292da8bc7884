/*
 * Computes reference places in a chain: erfa_star and erfa_sun bring a direction to the equator
 * and equinox of date, and erfa_observed then shifts it to the site and derives altitude and
 * azimuth. Dates go to ERFA in two parts, 2400000.5 and the rest.
 */
#include "support/erfa_places.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include <erfa.h>
#include <erfam.h>

#include "support/test_support.h"

// at() throws when the file has fewer than seven lines. Index 5 is skipped, and the two angles are
// turned from degrees to radians.
ErfaSite read_site(const std::string& path) {
    const std::vector<std::string> v = lines_of(read_file(path));
    return {std::atof(v.at(0).c_str()) * M_PI / 180,
            std::atof(v.at(1).c_str()) * M_PI / 180,
            std::atof(v.at(2).c_str()),
            std::atof(v.at(3).c_str()),
            std::atof(v.at(4).c_str()),
            std::atof(v.at(6).c_str())};
}

// The sum is not reduced to one turn, which does no harm in the sines, cosines and hour angles
// made from it.
double erfa_last(double ut, const ErfaSite& site) { return eraGst94(2400000.5, ut - 2400000.5) + site.elong; }

void erfa_topocentric(const double u[3], double dist_au, double last, const ErfaSite& site, double out[3]) {
    double g[3];
    // Longitude 0 is passed because last already includes the site's longitude; the turn by last
    // below brings the site to its true direction.
    eraGd2gc(ERFA_WGS84, 0.0, site.phi, site.height, g);  // metres, on the site's meridian
    const double rxy = std::hypot(g[0], g[1]);
    const double s[3] = {rxy * std::cos(last), rxy * std::sin(last), g[2]};
    double p[3], r, t[3];
    // An infinite distance must skip the subtraction: infinity times a zero component would give
    // NaN.
    for (int i = 0; i < 3; ++i) p[i] = std::isfinite(dist_au) ? u[i] * dist_au * ERFA_DAU - s[i] : u[i];
    eraPn(p, &r, t);
    const double omega = 7.292115855e-5;  // the Earth's rotation, radians per second
    // The rotation's velocity as a fraction of the speed of light: at the equator about 465 m/s,
    // or 1.55e-6, which shifts a direction by up to 0.32 arcseconds.
    double v[3] = {-omega * s[1] / ERFA_CMPS, omega * s[0] / ERFA_CMPS, 0.0};
    const double tv = eraPdp(t, v);
    // First-order aberration: only the part of v across the line of sight is added, so the length
    // stays 1 to first order.
    for (int i = 0; i < 3; ++i) out[i] = t[i] + v[i] - tv * t[i];
}

void erfa_topocentric(double& ra, double& dec, double dist_au, double last, const ErfaSite& site) {
    double u[3], p[3];
    eraS2c(ra, dec, u);
    erfa_topocentric(u, dist_au, last, site, p);
    eraC2s(p, &ra, &dec);
    ra = eraAnp(ra);
}

double erfa_refracted_deg(double el, const ErfaSite& site) {
    double A, B;
    eraRefco(site.press, site.temp, 0.0, 0.55, &A, &B);
    // Tangent of the zenith distance; at 45 degrees it is 1 and the refraction is simply A + B.
    const double tz = std::tan(M_PI / 2 - el);
    return (el + (el > 0.1 ? A * tz + B * tz * tz * tz : 0.0)) * 180 / M_PI;
}

ErfaPlace erfa_observed(const double u[3], double dist_au, double ut, const ErfaSite& site) {
    const double last = erfa_last(ut, site);
    double p[3];
    erfa_topocentric(u, dist_au, last, site, p);
    ErfaPlace out{};
    eraC2s(p, &out.ra, &out.dec);
    out.ra = eraAnp(out.ra);
    double az, el;
    eraHd2ae(last - out.ra, out.dec, site.phi, &az, &el);
    out.alt = erfa_refracted_deg(el, site);
    out.az = az * 180 / M_PI;
    out.airless_alt = el * 180 / M_PI;
    return out;
}

ErfaPlace erfa_star(double ra0, double dec0, double tt, double ut, const ErfaSite& site) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    double q[3];
    eraS2c(ra0, dec0, q);
    double em, eh[3];
    // The Sun-to-Earth direction and distance, as eraLdsun takes them.
    eraPn(pvh[0], &em, eh);
    double p1[3];
    eraLdsun(q, eh, em, p1);
    double v[3];
    const double c_au_day = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / c_au_day;
    // eraAb takes this reciprocal of the Lorentz factor along with the velocity in units of c.
    const double bm1 = std::sqrt(1.0 - eraPm(v) * eraPm(v));
    double p2[3];
    eraAb(p1, v, em, bm1, p2);
    double rnpb[3][3], p3[3];
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    // The turn to the axes of date comes after the aberration, because the Earth's velocity is
    // given on the J2000 axes.
    eraRxp(rnpb, p2, p3);
    return erfa_observed(p3, INFINITY, ut, site);
}

ErfaPlace erfa_sun(double tt, double ut, const ErfaSite& site, SunDirection direction) {
    double pvh[2][3], pvb[2][3];
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    if (direction == SunDirection::light_time) {
        // At 1 au this is about 499 s, or 0.00578 days; the second eraEpv00 call then overwrites
        // the Earth's place with the earlier one.
        const double tau = eraPm(pvh[0]) * ERFA_DAU / ERFA_CMPS / 86400.0;  // days
        eraEpv00(2400000.5, tt - tau - 2400000.5, pvh, pvb);
    }
    double g[3], dist, u[3];
    for (int i = 0; i < 3; ++i) g[i] = -pvh[0][i];
    eraPn(g, &dist, u);
    double rnpb[3][3], p[3];
    eraPnm80(2400000.5, tt - 2400000.5, rnpb);
    eraRxp(rnpb, u, p);
    return erfa_observed(p, dist, ut, site);
}
