// The night's rules (night.ini, observe/night_file.h) at one instant or over one slot, as
// pure decisions. They read session.night and print nothing; a rule not in force accepts.
#pragma once

#include "observe/gate_verdict.h"

// The airmass of a refracted altitude: sec z, z the zenith distance; infinite at and below
// the horizon.
double airmass_of(double alt_deg);

// Twilight: the Sun's centre (topocentric, airless altitude in degrees) below the limit.
GateVerdict judge_twilight(double sun_airless_alt_deg, double alt_deg, double az_deg);

// Airmass: at most the limit, for the target's refracted altitude.
GateVerdict judge_airmass(double alt_deg, double az_deg);

// The Moon: when its centre is above the horizon (refracted altitude above 0), the target
// at least required_deg from it. lit: the fraction of the Moon lit, shown in the verdict.
GateVerdict judge_moon(double moon_distance_deg, double required_deg, double moon_alt_deg, double lit, double alt_deg,
                       double az_deg);

// The meridian: whether the slot from start_ut to end_ut (Julian dates) overlaps the window
// around an upper transit at transit_ut. Touching its ends is no overlap.
bool meridian_window_overlaps(double start_ut, double end_ut, double transit_ut);
