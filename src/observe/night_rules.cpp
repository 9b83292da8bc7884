/*
 * Decides whether a target may be observed under the limits in session.night, read afresh at each
 * call. Each judge function first records the target's altitude and azimuth, then sets the kind,
 * the limit and the measured value only when its rule is in force and broken; otherwise the kind
 * keeps its default.
 */
#include "observe/night_rules.h"

#include <cmath>
#include <limits>

#include "common/constants.h"
#include "common/state.h"

double airmass_of(double alt_deg) {
    // The negated test also sends a NaN altitude to infinity, above any finite limit.
    if (!(alt_deg > 0.0)) return std::numeric_limits<double>::infinity();
    return 1.0 / std::sin(alt_deg * DTR);
}

GateVerdict judge_twilight(double sun_airless_alt_deg, double alt_deg, double az_deg) {
    GateVerdict v;
    v.alt_deg = alt_deg;
    v.az_deg = az_deg;
    const NightState& n = session.night;
    // A Sun exactly at the limit fails, and so does a NaN.
    if (n.have_twilight && !(sun_airless_alt_deg < n.twilight_deg)) {
        v.kind = GateVerdict::twilight;
        v.limit_deg = n.twilight_deg;
        v.sun_deg = sun_airless_alt_deg;
    }
    return v;
}

GateVerdict judge_airmass(double alt_deg, double az_deg) {
    GateVerdict v;
    v.alt_deg = alt_deg;
    v.az_deg = az_deg;
    const NightState& n = session.night;
    if (!n.have_airmass) return v;
    const double x = airmass_of(alt_deg);
    // At altitude 30 the airmass is 2, which a limit of 2.5 passes.
    if (!(x <= n.airmass_max)) {
        v.kind = GateVerdict::airmass_high;
        v.limit_deg = n.airmass_max;
        v.airmass = x;
    }
    return v;
}

GateVerdict judge_moon(double moon_distance_deg, double required_deg, double moon_alt_deg, double lit, double alt_deg,
                       double az_deg) {
    GateVerdict v;
    v.alt_deg = alt_deg;
    v.az_deg = az_deg;
    // A distance equal to the required one passes.
    if (session.night.have_moon && moon_alt_deg > 0.0 && !(moon_distance_deg >= required_deg)) {
        v.kind = GateVerdict::moon_near;
        v.limit_deg = required_deg;
        v.moon_deg = moon_distance_deg;
        v.moon_lit = lit;
    }
    return v;
}

bool meridian_window_overlaps(double start_ut, double end_ut, double transit_ut) {
    const NightState& n = session.night;
    const double from = transit_ut - n.meridian_before_min / 1440.0;
    const double to = transit_ut + n.meridian_after_min / 1440.0;
    return start_ut < to && end_ut > from;
}
