/*
 * Reduces the Sun and the Moon in full at evenly spaced instants and interpolates between them.
 * build must come first: it sets the offset to universal time and the new Moon that sky_from
 * relies on, then stores each point's geocentric places with the sky made from them. at
 * interpolates the places and passes them through the same sky_from, and samples collects and
 * caches such skies for a slot.
 */
#include "observe/night_grid.h"

#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "observe/altitude_sampler.h"
#include "observe/moon_phase.h"
#include "time/time.h"

namespace {

void interpolate(const double a[3], const double b[3], double f, double out[3]) {
    // The first coordinate is an angle, so the difference takes the short way round: from 6.28 to
    // 0.01 it is about +0.013, not -6.27.
    out[0] = a[0] + f * std::remainder(b[0] - a[0], 2.0 * PI);
    out[1] = a[1] + f * (b[1] - a[1]);
    out[2] = a[2] + f * (b[2] - a[2]);
}

}  // namespace

double sun_airless_alt_deg(double jd) {
    const SkyPosition s = sun_position(jd);
    return horizon_position(s.place, local_sidereal_rad(s.ut_jd)).airless_alt_deg;
}

PlanSky NightGrid::sky_from(double jd, const double sun[3], const double moon[3]) const {
    PlanSky s;
    s.ut_jd = jd + ut_offset_;
    s.last_rad = local_sidereal_rad(s.ut_jd);
    s.sun = horizon_position(sun, s.last_rad);
    s.moon = horizon_position(moon, s.last_rad);
    s.moon_age_days = jd - new_moon_;
    s.moon_lit = moon_illuminated_fraction(moon, sun);
    return s;
}

void NightGrid::build(double from_jd, double to_jd, double step_days) {
    points_.clear();
    samples_.clear();
    from_ = from_jd;
    step_ = step_days > 0.0 ? step_days : 1.0 / 1440.0;
    double tdt = 0.0, ut = 0.0;
    time_scales(from_jd, &tdt, &ut);
    ut_offset_ = ut - from_jd;
    new_moon_ = last_new_moon_jd(from_jd);
    // A 10 minute stretch at 3 minutes gives 5 points, the last at 12; the 1e-9 keeps rounding
    // from adding one to an exact fit.
    const std::size_t n = static_cast<std::size_t>(std::ceil((to_jd - from_jd) / step_ - 1e-9)) + 1;
    points_.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double jd = jd_of(k);
        Point p;
        const SkyPosition sun = sun_position(jd);
        const SkyPosition moon = moon_position(jd);
        for (int i = 0; i < 3; ++i) {
            p.sun[i] = sun.place[i];
            p.moon[i] = moon.place[i];
        }
        p.sky = sky_from(jd, p.sun, p.moon);
        points_.push_back(p);
    }
}

PlanSky NightGrid::at(double jd) const {
    if (points_.size() == 1) return sky_from(jd, points_[0].sun, points_[0].moon);
    double x = (jd - from_) / step_;
    std::size_t k = x <= 0.0 ? 0 : static_cast<std::size_t>(x);
    if (k + 1 >= points_.size()) k = points_.size() - 2;
    const double f = x - static_cast<double>(k);
    double sun[3], moon[3];
    interpolate(points_[k].sun, points_[k + 1].sun, f, sun);
    interpolate(points_[k].moon, points_[k + 1].moon, f, moon);
    return sky_from(jd, sun, moon);
}

const std::vector<PlanSky>& NightGrid::samples(double jd0, double length_days, double step_days) const {
    const auto key = std::make_pair(std::llround(jd0 * 864e5), std::llround(length_days * 864e5));
    auto it = samples_.find(key);
    if (it != samples_.end()) return it->second;
    // Clearing ends the life of every reference handed out earlier.
    if (samples_.size() > 4096) samples_.clear();
    std::vector<PlanSky> v;
    const long n = static_cast<long>(std::ceil(length_days / step_days - 1e-9));
    // The last sample is put on the slot's end: 10 minutes at 3 gives 0, 3, 6, 9 and 10.
    for (long k = 0; k <= n; ++k) v.push_back(at(jd0 + (k == n ? length_days : static_cast<double>(k) * step_days)));
    return samples_.emplace(key, std::move(v)).first->second;
}
