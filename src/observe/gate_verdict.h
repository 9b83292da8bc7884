// The observing gate's decision: accepted, or the rule that rejects a position and the
// values that show it. Kept for those who print, draw or count the pass.
#pragma once

#include <string>

struct GateVerdict {
    enum Kind {
        accepted,
        not_finite,
        below_range,
        below_horizon,
        below_airless,
        above_maximum,
        sun_up,
        sun_near,
        slot_too_long,
        twilight,
        airmass_high,
        moon_near,
        meridian,
        below_profile
    };
    Kind kind = accepted;
    double limit_deg = 0.0;  // the minimum or maximum that rejected it, degrees (below_profile:
                             // the horizon profile's altitude at az_deg)
    double alt_deg = 0.0;    // refracted altitude, degrees (the airless one for below_airless)
    double az_deg = 0.0;     // azimuth from north through east, degrees
    double sun_deg = 0.0;    // the Sun's refracted altitude (sun_up), airless one (twilight) or
                             // distance (sun_near), degrees;
                             // the slot's length in days (slot_too_long)
    double airmass = 0.0;    // the target's airmass (airmass_high)
    double moon_deg = 0.0;   // the distance from the Moon's centre (moon_near), degrees
    double moon_lit = 0.0;   // the fraction of the Moon lit (moon_near), 0 to 1
    bool timed = false;      // the rule was checked over a slot: ut_jd names the first failing instant
    double ut_jd = 0.0;      // that instant, universal time (Julian date); the upper transit (meridian)
};

// Set by every call of gate (observe/gate.cpp).
extern GateVerdict gate_verdict;

// The rejection in the words of the script's comment, without its leading ";  " and line
// end ("REJECTED ALT < 25.000000 Alt: 13.437 deg Az: 248.7268"); "OK ALT" when accepted.
std::string gate_verdict_text(const GateVerdict& v);
