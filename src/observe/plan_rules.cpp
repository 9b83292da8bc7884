/*
 * Turns the observing rules into margins in degrees, positive when a rule is kept. plan_margin
 * measures each rule from the target's place, the Sun and Moon in sky and the limits in
 * session.night, and passes the result to take, which keeps the smallest and its rule. Rules that
 * are not in force are left out, so they cannot lower the margin.
 */
#include "observe/plan_rules.h"

#include <algorithm>
#include <cmath>

#include "common/constants.h"
#include "common/state.h"
#include "observe/altitude_margin.h"
#include "observe/gate_rules.h"
#include "observe/moon_avoidance.h"
#include "observe/night_rules.h"

namespace {

// The comparison is strict, so on a tie the rule tested first is the one named.
void take(PlanMargin& m, double deg, PlanRule rule) {
    if (deg < m.deg) {
        m.deg = deg;
        m.rule = rule;
    }
}

}  // namespace

double moon_distance_required_deg(double age_days) {
    const NightState& n = session.night;
    if (!n.have_moon) return 0.0;
    return moon_required_distance_deg(n.moon_distance_deg, n.moon_width_days, age_days);
}

// Uses the lengths of the cross and dot products of the unit vectors: atan2 stays accurate near 0
// and 180 degrees, where an arc cosine loses digits.
double plan_separation_deg(double ra1, double dec1, double ra2, double dec2) {
    const double c1 = std::cos(dec1), c2 = std::cos(dec2);
    const double a[3] = {c1 * std::cos(ra1), c1 * std::sin(ra1), std::sin(dec1)};
    const double b[3] = {c2 * std::cos(ra2), c2 * std::sin(ra2), std::sin(dec2)};
    const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) *
           RTD;
}

double airmass_altitude_deg() {
    const NightState& n = session.night;
    // No altitude gives an airmass below 1, so such a limit asks for the zenith; the test also
    // keeps acos within its domain.
    if (!n.have_airmass || n.airmass_max < 1.0) return n.have_airmass ? 90.0 : -90.0;
    // Takes airmass as the secant of the zenith distance: a maximum of 2 gives acos(0.5) = 60
    // degrees, so an altitude of 30.
    return 90.0 - std::acos(1.0 / n.airmass_max) * RTD;
}

PlanMargin plan_margin(const HorizonPosition& p, const PlanSky& sky, double moon_required_deg, double tolerance_deg) {
    PlanMargin m;
    // A NaN would fail the comparison in take and leave the margin at 1e9, as if the rules were
    // amply kept.
    if (!std::isfinite(p.alt_deg) || !std::isfinite(p.az_deg)) {
        m.deg = -1e9;
        m.rule = PlanRule::limits;
        return m;
    }
    // The altitude limits (the ranges, the horizon profile, the horizon, the maximum), as the
    // gate measures them; near a range's edge the azimuths tolerance_deg either side count too,
    // and the largest of the three margins is taken.
    double limits = altitude_margin_deg(p.alt_deg, p.az_deg);
    if (tolerance_deg > 0.0) {
        limits = std::max(limits, altitude_margin_deg(p.alt_deg, std::fmod(p.az_deg + tolerance_deg, 360.0)));
        // The added 360 keeps the azimuth from going negative: 0.2 with a tolerance of 0.5 gives
        // 359.7, not -0.3.
        limits = std::max(limits, altitude_margin_deg(p.alt_deg, std::fmod(p.az_deg - tolerance_deg + 360.0, 360.0)));
    }
    take(m, limits, PlanRule::limits);
    take(m, p.airless_alt_deg - AIRLESS_HORIZON_DEG, PlanRule::airless);
    // The Sun must be below its limit, so the subtraction is the other way round from the target's
    // altitude rules.
    take(m, SUN_MAX_ALTITUDE_DEG - sky.sun.alt_deg, PlanRule::sun_up);
    const NightState& n = session.night;
    if (n.sun_distance_deg > 0.0)
        take(m, plan_separation_deg(p.ra_rad, p.dec_rad, sky.sun.ra_rad, sky.sun.dec_rad) - n.sun_distance_deg,
             PlanRule::sun_near);
    // With a limit of -12 and the Sun at -15 degrees there are 3 degrees to spare.
    if (n.have_twilight) take(m, n.twilight_deg - sky.sun.airless_alt_deg, PlanRule::twilight);
    if (n.have_airmass) take(m, p.alt_deg - airmass_altitude_deg(), PlanRule::airmass);
    if (n.have_moon && sky.moon.alt_deg > tolerance_deg)
        take(m, plan_separation_deg(p.ra_rad, p.dec_rad, sky.moon.ra_rad, sky.moon.dec_rad) - moon_required_deg,
             PlanRule::moon);
    return m;
}
