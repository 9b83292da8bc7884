#include "observe/gate_rules.h"

#include <algorithm>
#include <cmath>

#include "common/state.h"
#include "horizon/horizon_profile.h"
#include "observe/observe_session.h"

bool azimuth_in_range(double first_deg, double last_deg, double az_deg) {
    if (first_deg <= last_deg) return first_deg <= az_deg && az_deg <= last_deg;
    return az_deg >= first_deg || az_deg <= last_deg;  // through north
}

GateVerdict judge_position(double alt_deg, double az_deg, double airless_alt_deg, bool horizon) {
    GateVerdict v;
    v.alt_deg = alt_deg;
    v.az_deg = az_deg;
    // A pointing command built from a non-finite angle would send the telescope anywhere.
    if (!std::isfinite(alt_deg) || !std::isfinite(az_deg)) {
        v.kind = GateVerdict::not_finite;
        return v;
    }
    const int nranges =
        std::min<int>(erangecnt, static_cast<int>(std::min({eminalt.size(), eazstart.size(), eazend.size()})));
    for (int i = 0; i < nranges; ++i) {
        if (azimuth_in_range(eazstart[i], eazend[i], az_deg) && alt_deg < eminalt[i]) {
            v.kind = GateVerdict::below_range;
            v.limit_deg = eminalt[i];
            return v;
        }
    }
    // The measured horizon applies with the ranges, wherever it is read.
    const HorizonProfile& profile = observe_session.horizon_profile;
    if (!profile.points.empty()) {
        const double lowest = profile_altitude(profile, az_deg);
        if (alt_deg < lowest) {
            v.kind = GateVerdict::below_profile;
            v.limit_deg = lowest;
            return v;
        }
    }
    if (horizon) {
        // The telescope never points below the horizon in a script, wherever the ranges
        // leave a gap, nor where only a refraction beyond any real one would lift it.
        if (alt_deg < 0.0) {
            v.kind = GateVerdict::below_horizon;
            return v;
        }
        if (airless_alt_deg < AIRLESS_HORIZON_DEG) {
            v.kind = GateVerdict::below_airless;
            v.limit_deg = AIRLESS_HORIZON_DEG;
            v.alt_deg = airless_alt_deg;
            return v;
        }
    }
    if (alt_deg > emaxalt) {  // too high for the mount
        v.kind = GateVerdict::above_maximum;
        v.limit_deg = emaxalt;
    }
    return v;
}

GateVerdict judge_sun(double sun_alt_deg, double sun_distance_deg, double alt_deg, double az_deg) {
    GateVerdict v;
    v.alt_deg = alt_deg;
    v.az_deg = az_deg;
    if (!(sun_alt_deg <= SUN_MAX_ALTITUDE_DEG)) {
        v.kind = GateVerdict::sun_up;
        v.limit_deg = SUN_MAX_ALTITUDE_DEG;
        v.sun_deg = sun_alt_deg;
    } else if (const double least = session.night.sun_distance_deg; least > 0.0 && !(sun_distance_deg >= least)) {
        v.kind = GateVerdict::sun_near;
        v.limit_deg = least;
        v.sun_deg = sun_distance_deg;
    }
    return v;
}
