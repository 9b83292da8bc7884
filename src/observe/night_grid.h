// The Sun and the Moon over a stretch of the night, from their own reductions on a grid of
// instants, for the planner and the plan file. Between the grid's points their geocentric
// places are interpolated linearly (the Moon moves about 0.5 degree an hour, smoothly: over
// a few minutes the error stays far below the planner's margins), then carried to the
// horizon at the instant's own sidereal time.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "observe/plan_rules.h"

class NightGrid {
public:
    // from_jd, to_jd: the stretch, entered time scale (Julian dates); step_days: the grid's
    // step (the last point may fall after to_jd, at most one step).
    void build(double from_jd, double to_jd, double step_days);

    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    double step() const { return step_; }
    double first_jd() const { return from_; }
    double jd_of(std::size_t k) const { return from_ + static_cast<double>(k) * step_; }
    // Universal time minus the entered time scale, days (constant over a night).
    double ut_offset() const { return ut_offset_; }
    // The last new Moon before the stretch (entered time scale): the Moon's age counts from it.
    double new_moon_jd() const { return new_moon_; }

    // The sky at grid point k, and at any instant jd of the stretch (entered time scale).
    const PlanSky& at_point(std::size_t k) const { return points_[k].sky; }
    PlanSky at(double jd) const;
    // The sky at the instants of a slot that the reviews sample: from jd0 every
    // step_days, and at jd0 + length_days. Kept for the slots asked for again.
    const std::vector<PlanSky>& samples(double jd0, double length_days, double step_days) const;

private:
    struct Point {
        double sun[3], moon[3];  // apparent geocentric places of date: radians, au
        PlanSky sky;
    };
    PlanSky sky_from(double jd, const double sun[3], const double moon[3]) const;
    std::vector<Point> points_;
    mutable std::map<std::pair<long long, long long>, std::vector<PlanSky>> samples_;
    double from_ = 0.0, step_ = 0.0, ut_offset_ = 0.0, new_moon_ = 0.0;
};

// The Sun's altitude without refraction at jd (entered time scale), degrees, from its own
// reduction: the twilight rule's quantity.
double sun_airless_alt_deg(double jd);
