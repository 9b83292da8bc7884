// The apparent places the reductions compute, taken from the apparent module's functions
// at the current instant (TDT, UT and the Earth in rearth), and what altaz makes of them at
// the site: for the tests that look at a reduction's place, or at its altitude and azimuth,
// without going through the gate's lines.
#pragma once

#include "common/types.h"

struct ReducedPlace {
    double place[3];  // apparent ra, dec of date (radians), distance (au; 1e38 for a star)
    double alt, az;   // refracted altitude and azimuth at UT, degrees, as the gate is given them
};

// The place of the current object (objnum, with elobject for a planet or a catalogue
// star), as its reduction computes it. It sets dradt and ddecdt as the reduction does.
ReducedPlace reduced_place();
ReducedPlace reduced_star(const catstar* star);

// A place seen from the site at universal time J_ut.
ReducedPlace at_site(const double place[3], double J_ut);

// A tabulation step of the current object without the gate: its place, then the
// topocentric step of altaz, whose rise and set estimate is kept where the search starts.
// For iter_trnsit and search_rise_transit_set, whose trials it serves.
int quiet_step();

// The place the last quiet_step computed.
ReducedPlace last_quiet_step();
