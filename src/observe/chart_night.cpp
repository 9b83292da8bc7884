// The night's rules as the chart computes them: the dark window (the Sun below the
// twilight rule's altitude, or astronomical night), each observed target's upper transits
// and the meridian rule's window around them, and the Moon's phase and bright limb.
#include "observe/chart_parts.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace chart {

namespace {

constexpr double kDeg = kPi / 180.0;

// A unit vector from right ascension and declination (radians).
void unit_of(const double place[3], double u[3]) {
    u[0] = std::cos(place[1]) * std::cos(place[0]);
    u[1] = std::cos(place[1]) * std::sin(place[0]);
    u[2] = std::sin(place[1]);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The horizon frame: north, east, up.
void horizon_unit(double alt_deg, double az_deg, double u[3]) {
    u[0] = std::cos(alt_deg * kDeg) * std::cos(az_deg * kDeg);
    u[1] = std::cos(alt_deg * kDeg) * std::sin(az_deg * kDeg);
    u[2] = std::sin(alt_deg * kDeg);
}

// Halves [lo, hi] (entered time scale) until it is well under a second long; below(lo)
// differs from below(hi). Returns the middle.
template <class Below>
double refine(double lo, double hi, Below below) {
    const bool low_side = below(lo);
    for (int it = 0; it < 40 && hi - lo > 1e-6; ++it) {  // 1e-6 day = 0.09 s
        const double mid = 0.5 * (lo + hi);
        if (below(mid) == low_side)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

}  // namespace

std::vector<DarkSpan> dark_spans(const Curve& sun, double level_deg) {
    std::vector<DarkSpan> out;
    if (sun.jd.empty()) return out;
    auto below = [&](double jd) { return sun_position(jd).airless_alt_deg < level_deg; };
    bool in_dark = sun.pos.front().airless_alt_deg < level_deg;
    DarkSpan cur{sun.jd.front(), 0.0, sun.pos.front().ut_jd, 0.0, false, false};
    for (std::size_t k = 1; k < sun.jd.size(); ++k) {
        const bool dark = sun.pos[k].airless_alt_deg < level_deg;
        if (dark == in_dark) continue;
        const double jd = refine(sun.jd[k - 1], sun.jd[k], below);
        const double ut = sun_position(jd).ut_jd;
        if (dark) {
            cur = {jd, 0.0, ut, 0.0, true, false};
        } else {
            cur.end_jd = jd;
            cur.end_ut = ut;
            cur.dawn = true;
            out.push_back(cur);
        }
        in_dark = dark;
    }
    if (in_dark) {
        cur.end_jd = sun.jd.back();
        cur.end_ut = sun.pos.back().ut_jd;
        cur.dawn = false;
        out.push_back(cur);
    }
    return out;
}

double moon_lit_fraction(const SkyPosition& moon, const SkyPosition& sun) {
    double m[3], s[3];
    unit_of(moon.place, m);
    unit_of(sun.place, s);
    const double r = moon.place[2], R = sun.place[2];
    // The elongation psi at the Earth, then the phase angle i at the Moon between the
    // directions to the Sun and to the Earth.
    const double cos_psi = dot(m, s);
    const double sin_psi = std::sqrt(std::fmax(0.0, 1.0 - cos_psi * cos_psi));
    const double i = std::atan2(R * sin_psi, r - R * cos_psi);
    return 0.5 * (1.0 + std::cos(i));
}

double bright_limb_angle(const SkyPosition& moon, const SkyPosition& sun) {
    double p[3], q[3];
    horizon_unit(moon.airless_alt_deg, moon.az_deg, p);
    horizon_unit(sun.airless_alt_deg, sun.az_deg, q);
    // The great circle from the Moon towards the Sun, half a degree along it.
    const double c = dot(p, q);
    double t[3] = {q[0] - c * p[0], q[1] - c * p[1], q[2] - c * p[2]};
    const double n = std::sqrt(dot(t, t));
    if (!(n > 1e-12)) return 0.0;
    const double e = 0.5 * kDeg;
    double a[3];
    for (int k = 0; k < 3; ++k) a[k] = p[k] * std::cos(e) + t[k] / n * std::sin(e);
    const double alt = std::asin(std::fmax(-1.0, std::fmin(1.0, a[2]))) / kDeg;
    const double az = std::atan2(a[1], a[0]) / kDeg;
    // The map's projection carries the direction, mirror and all; below the horizon its
    // linear continuation.
    auto x = [](double al, double zz) { return -(90.0 - al) * std::sin(zz * kDeg); };
    auto y = [](double al, double zz) { return -(90.0 - al) * std::cos(zz * kDeg); };
    const double x0 = x(moon.airless_alt_deg, moon.az_deg), y0 = y(moon.airless_alt_deg, moon.az_deg);
    return std::atan2(y(alt, az) - y0, x(alt, az) - x0) / kDeg;
}

std::string moon_lit_path(double x, double y, double r, double lit) {
    lit = std::fmax(0.0, std::fmin(1.0, lit));
    const double a = r * std::fabs(2.0 * lit - 1.0);
    // From the top through the bright limb (+x) to the bottom, then back along the
    // terminator: through -x for a gibbous Moon, through +x for a crescent.
    const std::string top = svg_num(x, 3) + "," + svg_num(y - r, 3), bottom = svg_num(x, 3) + "," + svg_num(y + r, 3);
    return "M" + top + " A" + svg_num(r, 3) + "," + svg_num(r, 3) + " 0 0 1 " + bottom + " A" + svg_num(a, 3) + "," +
           svg_num(r, 3) + " 0 0 " + (lit > 0.5 ? "1" : "0") + " " + top + " Z";
}

std::vector<MeridianWindow> meridian_windows(const Drawing& d, const Curve& c, const catstar& star) {
    std::vector<MeridianWindow> out;
    const double before = d.pass.night.meridian_before_min / 1440.0, after = d.pass.night.meridian_after_min / 1440.0;
    auto east = [&](double jd) { return star_position(star, jd).ha_rad < 0.0; };
    for (std::size_t k = 1; k < c.pos.size(); ++k) {
        const double h0 = c.pos[k - 1].ha_rad, h1 = c.pos[k].ha_rad;
        // Upper transit: the hour angle passes zero from east to west (not the fold at
        // the lower transit).
        if (!(h0 < 0.0 && h1 >= 0.0 && h1 - h0 < kPi)) continue;
        const double jd = refine(c.jd[k - 1], c.jd[k], east);
        const SkyPosition at = star_position(star, jd);
        out.push_back({jd, at.ut_jd, at.ut_jd - before, at.ut_jd + after, at.alt_deg});
    }
    return out;
}

}  // namespace chart
