// The observing gate: accepts or rejects a topocentric position against the horizon
// limits by azimuth range and the maximum altitude, and writes the script lines.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/routines.h"
#include "common/state.h"
#include "observe/gate_quiet.h"

bool gate_quiet = false;

// alt_deg: refracted altitude; az_deg: azimuth from north through east; place: the
// apparent place handed to altaz (its right ascension and declination are printed).
int gate(double alt_deg, double az_deg, const double place[3]) {
    rejectalt = 0;

    // A pointing command built from a non-finite angle would send the telescope anywhere.
    if (!std::isfinite(alt_deg) || !std::isfinite(az_deg) || !std::isfinite(place[0]) ||
        !std::isfinite(place[1])) {
        if (!gate_quiet) std::printf(";  REJECTED: position not finite\n");
        rejectalt = 1;
        return 0;
    }

    const int nranges = std::min<int>(erangecnt, static_cast<int>(std::min(
        {eminalt.size(), eazstart.size(), eazend.size()})));
    for (int i = 0; i < nranges; ++i) {
        if (eazstart[i] <= az_deg && az_deg <= eazend[i] && alt_deg < eminalt[i]) {
            if (!gate_quiet)
                std::printf(";  REJECTED ALT < %lf Alt: %.3f deg Az: %.4f\n", eminalt[i], alt_deg,
                            az_deg);
            rejectalt = 1;
            return 0;
        }
    }

    if (alt_deg > emaxalt) {  // too high for the mount: rejected without a trace
        rejectalt = 1;
        return 0;
    }

    if (gate_quiet) return 0;
    std::printf(";          OK ALT \n");
    std::printf(";          Topocentric:  Altitude %.3f deg, ", alt_deg);
    std::printf("           Azimuth %.3f deg\n", az_deg);
    std::printf(";          Topocentric: R.A.");
    hms(place[0]);
    std::printf(" Dec.");
    dms(place[1]);
    std::printf("\n");
    std::printf("goto: ");
    int h = 0, m = 0, u = 0;
    hms1(place[0], &h, &m, &u);
    dms1(place[1]);
    std::printf("\n");
    for (int i = 0; i < expinicnt && i < static_cast<int>(exposure.size()); ++i)
        print_template_line(exposure[i]);
    return 0;
}
