/*
 * Starts from the clearance to the horizon and the maximum altitude, then lets each azimuth range
 * and the measured profile lower it.
 */
#include "observe/altitude_margin.h"

#include <algorithm>

#include "common/state.h"
#include "horizon/horizon_profile.h"
#include "observe/gate_rules.h"
#include "observe/observe_session.h"

double altitude_margin_deg(double alt_deg, double az_deg) {
    double m = std::min(alt_deg, emaxalt - alt_deg);
    // Capped by the shortest array, so the loop stays inside all three.
    const int nranges =
        std::min<int>(erangecnt, static_cast<int>(std::min({eminalt.size(), eazstart.size(), eazend.size()})));
    for (int i = 0; i < nranges; ++i)
        if (azimuth_in_range(eazstart[i], eazend[i], az_deg)) m = std::min(m, alt_deg - eminalt[i]);
    const HorizonProfile& profile = observe_session.horizon_profile;
    if (!profile.points.empty()) m = std::min(m, alt_deg - profile_altitude(profile, az_deg));
    return m;
}
