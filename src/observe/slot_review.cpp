/*
 * Reviews a target's slot for the planner. review_slot asks the night's grid for the sky at each
 * sampling instant, places the target in it and takes plan_margin there, keeping the smallest
 * margin and the first instant at which one is negative. The words for that failure are made at
 * once, while the position and sky that caused it are at hand. The meridian rule comes last,
 * because it judges the interval as a whole, and it gives the reason only when nothing failed
 * before it.
 */
#include "observe/slot_review.h"

#include <cmath>
#include <cstdio>

#include "common/constants.h"
#include "common/state.h"
#include "observe/gate_rules.h"
#include "observe/slot_check.h"
#include "time/civil_date.h"

namespace {

// One upper transit follows another after 1 / 1.00273790935 = 0.99727 solar days, about 23 h 56
// min.
constexpr double SIDEREAL_RATE = 1.00273790935;  // sidereal days per solar day

std::string words(const PlanMargin& m, const HorizonPosition& p, const PlanSky& sky, double required_deg) {
    char text[240];
    const std::string at = " at " + time_of_day_text(sky.ut_jd) + " UT";
    const NightState& n = session.night;
    switch (m.rule) {
    case PlanRule::twilight:
        std::snprintf(text, sizeof text, "REJECTED TWILIGHT Sun alt: %.1f deg%s", sky.sun.airless_alt_deg, at.c_str());
        break;
    case PlanRule::moon:
        std::snprintf(text, sizeof text, "REJECTED MOON DISTANCE < %.1f Moon dist: %.1f deg (%.0f %% lit)%s",
                      required_deg, plan_separation_deg(p.ra_rad, p.dec_rad, sky.moon.ra_rad, sky.moon.dec_rad),
                      100.0 * sky.moon_lit, at.c_str());
        break;
    case PlanRule::airmass:
        // The airmass shown is the secant of the refracted zenith distance: at altitude 30
        // degrees, 1 / cos(60) = 2.000.
        std::snprintf(text, sizeof text, "REJECTED AIRMASS > %g Airmass: %.3f%s Alt: %.3f deg Az: %.4f", n.airmass_max,
                      1.0 / std::cos((90.0 - p.alt_deg) / RTD), at.c_str(), p.alt_deg, p.az_deg);
        break;
    case PlanRule::sun_up:
        std::snprintf(text, sizeof text, "REJECTED SUN ALT > %lf Sun alt: %.3f deg%s", SUN_MAX_ALTITUDE_DEG,
                      sky.sun.alt_deg, at.c_str());
        break;
    case PlanRule::sun_near:
        std::snprintf(text, sizeof text, "REJECTED SUN DISTANCE < %lf Sun dist: %.3f deg%s", n.sun_distance_deg,
                      plan_separation_deg(p.ra_rad, p.dec_rad, sky.sun.ra_rad, sky.sun.dec_rad), at.c_str());
        break;
    case PlanRule::maximum:
        std::snprintf(text, sizeof text, "REJECTED ALT > %lf%s Alt: %.3f deg Az: %.4f", emaxalt, at.c_str(), p.alt_deg,
                      p.az_deg);
        break;
    case PlanRule::airless:
        std::snprintf(text, sizeof text, "REJECTED AIRLESS ALT < %lf%s Alt: %.3f deg Az: %.4f", AIRLESS_HORIZON_DEG,
                      at.c_str(), p.airless_alt_deg, p.az_deg);
        break;
    default:
        // Rules without a case of their own are told as a minimum altitude. The limit is recovered
        // from the margin, which is altitude minus limit: altitude 18.5 with margin -1.5 gives 20.
        std::snprintf(text, sizeof text, "REJECTED ALT < %lf%s Alt: %.3f deg Az: %.4f", p.alt_deg - m.deg, at.c_str(),
                      p.alt_deg, p.az_deg);
        break;
    }
    return text;
}

}  // namespace

// Rounding to the minute comes before the cut to seven characters, which would otherwise just drop
// the seconds: 21:29:40 becomes 21h 30m, and the carry into the next hour or day works by itself.
std::string minute_text(double ut_jd) { return time_of_day_text(std::round(ut_jd * 1440.0) / 1440.0).substr(0, 7); }

// A positive hour angle means that the transit has passed: a quarter turn puts the nearest one
// 0.25 / 1.0027 = 0.2493 day before from_ut. The result lies between half and one and a half
// sidereal days before from_ut, so a walk forward from it misses no transit near that time.
double upper_transit_before_ut(double ra_rad, double from_ut) {
    const double ha = std::remainder(local_sidereal_rad(from_ut) - ra_rad, 2.0 * PI);  // -pi .. pi
    // The transit nearest from_ut, then one sidereal day earlier.
    const double nearest = from_ut - ha / (2.0 * PI * SIDEREAL_RATE);
    return nearest - 1.0 / SIDEREAL_RATE;
}

// Walks from transit to transit until a window opens after ut1. Four transits reach at least one
// and a half sidereal days past ut0, enough for a slot of up to one day. With 20 minutes before
// and 10 after, a transit at 22:00 has the window 21:40 to 22:10, ends included. transit_ut is
// left as it was when the answer is false.
bool meets_meridian(double ra_rad, double ut0, double ut1, double& transit_ut) {
    const NightState& n = session.night;
    if (!n.have_meridian) return false;
    const double before = n.meridian_before_min / 1440.0, after = n.meridian_after_min / 1440.0;
    double t = upper_transit_before_ut(ra_rad, ut0);
    for (int k = 0; k < 4 && t - before <= ut1; ++k, t += 1.0 / SIDEREAL_RATE) {
        if (t + after >= ut0 && t - before <= ut1) {
            transit_ut = t;
            return true;
        }
    }
    return false;
}

SlotReview review_slot(const double place[3], double jd0, double length_days, const NightGrid& grid) {
    SlotReview r;
    // Written as a negation so that a length that is not a number is refused too. The length then
    // becomes 0 so that the place at the start and the Moon can still be filled in; the reason
    // already set keeps later failures from replacing it.
    if (!(length_days <= SLOT_MAX_DAYS)) {
        r.keeps = false;
        r.fail_jd = jd0;
        r.reason = "REJECTED SLOT LONGER THAN 1 DAY";
        length_days = 0.0;
    }
    const double step = SLOT_SAMPLE_SECONDS / 86400.0;
    const std::vector<PlanSky>& skies = grid.samples(jd0, length_days, step);
    // The distance required from the Moon follows from its age at the start and holds for the
    // whole slot. The first sample is read unconditionally, so the grid must give at least one.
    const double required = moon_distance_required_deg(skies[0].moon_age_days);
    const long n = static_cast<long>(skies.size()) - 1;
    for (long k = 0; k <= n; ++k) {
        // The last sample stands at the slot's end, not at a multiple of the step: a slot of 100 s
        // is taken at 0, 30, 60, 90 and 100 s.
        const double t = k == n ? length_days : static_cast<double>(k) * step;
        const PlanSky& sky = skies[static_cast<std::size_t>(k)];
        // The geocentric place stays fixed over the slot; only the sidereal time moves the target
        // across the sky.
        const HorizonPosition p = horizon_position(place, sky.last_rad);
        if (k == 0) {
            r.start = p;
            r.moon_distance_deg = plan_separation_deg(p.ra_rad, p.dec_rad, sky.moon.ra_rad, sky.moon.dec_rad);
            r.moon_lit = sky.moon_lit;
        }
        if (k == n) r.end = p;
        const PlanMargin m = plan_margin(p, sky, required, 0.0);
        if (m.deg < r.smallest.deg) r.smallest = m;
        // An empty reason also serves as the mark that nothing has failed yet. A margin of exactly
        // 0 still keeps the rule.
        if (r.reason.empty() && m.deg < 0.0) {
            r.keeps = false;
            r.fail_jd = jd0 + t;
            r.fail_rule = m.rule;
            r.reason = words(m, p, sky, required);
        }
    }
    double transit = 0.0;
    const double ut0 = jd0 + grid.ut_offset();
    if (meets_meridian(place[0], ut0, ut0 + length_days, transit)) {
        // The flag is set even when another rule has failed already, while the reason is not
        // replaced. A failure by the meridian alone is dated to the slot's start and leaves
        // fail_rule at none.
        r.meridian = true;
        if (r.reason.empty()) {
            r.keeps = false;
            r.fail_jd = jd0;
            r.reason = "REJECTED MERIDIAN transit at " + minute_text(transit) + " UT";
        }
    }
    return r;
}
