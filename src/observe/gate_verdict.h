// The observing gate's last decision, kept for those who draw or count the pass (the
// night chart) without reading the script's lines back.
#pragma once

#include <string>

struct GateVerdict {
    enum Kind { accepted, not_finite, below_range, below_horizon, above_maximum };
    Kind kind = accepted;
    double limit_deg = 0.0;  // the minimum or maximum altitude that rejected it, degrees
    double alt_deg = 0.0;    // refracted altitude, degrees
    double az_deg = 0.0;     // azimuth from north through east, degrees
};

// Set by every call of gate (observe/gate.cpp).
extern GateVerdict gate_verdict;

// The rejection in the words of the script's comment, without its leading ";  " and line
// end ("REJECTED ALT < 25.000000 Alt: 13.437 deg Az: 248.7268"); "OK ALT" when accepted.
std::string gate_verdict_text(const GateVerdict& v);
