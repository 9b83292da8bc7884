// A record of what altaz hands on, through its observer hook: for the tests that look at
// the place a reduction computed, or at the altitude and azimuth, without reading the
// gate's lines. Set altaz_observer = record_altaz_call, and clear the record before the
// calls of interest.
#pragma once

#include <vector>

struct AltazCall {
    double place[3];  // the apparent place altaz was given: ra, dec (radians), distance (au)
    double alt, az;   // the refracted altitude and the azimuth it found, degrees
};

// Every call since the record was last cleared, in order.
extern std::vector<AltazCall> altaz_calls;

// The hook: appends one call to altaz_calls.
void record_altaz_call(const double place[3], double alt_deg, double az_deg);

// The last call recorded. When there is none, the running test fails and the call
// returned is all zeros.
AltazCall last_altaz_call();
