// The observing gate: accepts or rejects a topocentric position against the horizon
// limits by azimuth range, the horizon itself (observing lists and mosaics) and the
// maximum altitude, and writes the script lines.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/routines.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/gate_quiet.h"
#include "observe/gate_verdict.h"

bool gate_quiet = false;
GateVerdict gate_verdict;

std::string gate_verdict_text(const GateVerdict& v) {
    char text[160];
    switch (v.kind) {
    case GateVerdict::accepted:
        return "OK ALT";
    case GateVerdict::not_finite:
        return "REJECTED: position not finite";
    case GateVerdict::above_maximum:
        std::snprintf(text, sizeof text, "REJECTED ALT > %lf Alt: %.3f deg Az: %.4f", v.limit_deg, v.alt_deg, v.az_deg);
        return text;
    case GateVerdict::below_range:
    case GateVerdict::below_horizon:
        break;
    }
    std::snprintf(text, sizeof text, "REJECTED ALT < %lf Alt: %.3f deg Az: %.4f", v.limit_deg, v.alt_deg, v.az_deg);
    return text;
}

// alt_deg: refracted altitude; az_deg: azimuth from north through east; place: the
// topocentric apparent place that altaz computed (its right ascension and declination
// are printed and pointed at). Its lines belong to the telescope script when the caller
// has opened a ScriptScope.
int gate(double alt_deg, double az_deg, const double place[3]) {
    rejectalt = 0;
    gate_verdict = GateVerdict{GateVerdict::accepted, 0.0, alt_deg, az_deg};

    // A pointing command built from a non-finite angle would send the telescope anywhere.
    if (!std::isfinite(alt_deg) || !std::isfinite(az_deg) || !std::isfinite(place[0]) ||
        !std::isfinite(place[1])) {
        gate_verdict.kind = GateVerdict::not_finite;
        if (!gate_quiet) emit(";  REJECTED: position not finite\n");
        rejectalt = 1;
        return 0;
    }

    const int nranges = std::min<int>(erangecnt, static_cast<int>(std::min(
        {eminalt.size(), eazstart.size(), eazend.size()})));
    for (int i = 0; i < nranges; ++i) {
        if (eazstart[i] <= az_deg && az_deg <= eazend[i] && alt_deg < eminalt[i]) {
            gate_verdict.kind = GateVerdict::below_range;
            gate_verdict.limit_deg = eminalt[i];
            if (!gate_quiet)
                emit(";  REJECTED ALT < %lf Alt: %.3f deg Az: %.4f\n", eminalt[i], alt_deg,
                            az_deg);
            rejectalt = 1;
            return 0;
        }
    }

    // The telescope never points below the horizon in a script, wherever the ranges leave
    // a gap.
    if (ehorizon && alt_deg < 0.0) {
        gate_verdict.kind = GateVerdict::below_horizon;
        if (!gate_quiet) emit(";  REJECTED ALT < %lf Alt: %.3f deg Az: %.4f\n", 0.0, alt_deg, az_deg);
        rejectalt = 1;
        return 0;
    }

    if (alt_deg > emaxalt) {  // too high for the mount
        gate_verdict.kind = GateVerdict::above_maximum;
        gate_verdict.limit_deg = emaxalt;
        if (!gate_quiet) emit(";  REJECTED ALT > %lf Alt: %.3f deg Az: %.4f\n", emaxalt, alt_deg, az_deg);
        rejectalt = 1;
        return 0;
    }

    if (gate_quiet) return 0;
    emit(";          OK ALT \n");
    emit(";          Topocentric:  Altitude %.3f deg, ", alt_deg);
    emit("           Azimuth %.3f deg\n", az_deg);
    emit(";          Topocentric: R.A.");
    hms(place[0]);
    emit(" Dec.");
    dms(place[1]);
    emit("\n");
    emit("goto: ");
    int h = 0, m = 0, u = 0;
    hms1(place[0], &h, &m, &u);
    dms1(place[1]);
    emit("\n");
    for (int i = 0; i < expinicnt && i < static_cast<int>(exposure.size()); ++i)
        print_template_line(exposure[i]);
    return 0;
}
