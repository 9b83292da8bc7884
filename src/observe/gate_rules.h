// The rules of the observing gate for one position at one instant, as pure decisions:
// the azimuth ranges with their minimum altitudes, the measured horizon profile, the
// horizon, the maximum altitude and the Sun. They read the observer's limits
// (observe/kfiles1.cpp) and profile (observe/horizon_file.h) and print nothing.
#pragma once

#include "observe/gate_verdict.h"

// Closest approach to the Sun's centre allowed in observing lists and mosaics, degrees,
// unless night.ini gives another (session.night.sun_distance_deg; 0 turns the rule off).
inline constexpr double SUN_MIN_DISTANCE_DEG = 20.0;
// The Sun's centre above this refracted altitude (degrees) is daylight.
inline constexpr double SUN_MAX_ALTITUDE_DEG = 0.0;
// An airless altitude below this (degrees) is below the horizon whatever the refraction.
inline constexpr double AIRLESS_HORIZON_DEG = -1.0;

// Whether azimuth az_deg lies in the range from first_deg to last_deg, ends included. A
// range whose first azimuth is greater than its last runs through north.
bool azimuth_in_range(double first_deg, double last_deg, double az_deg);

// The target's own rules at one instant: the ranges in order, then the measured horizon
// profile when one is read (observe/horizon_file.h), then (in observing lists and mosaics,
// horizon true) the horizon, then the maximum altitude. Kind accepted when all hold.
GateVerdict judge_position(double alt_deg, double az_deg, double airless_alt_deg, bool horizon);

// The Sun's rules at one instant: its refracted altitude, then its distance from the target
// (at least session.night.sun_distance_deg, when that is above 0).
GateVerdict judge_sun(double sun_alt_deg, double sun_distance_deg, double alt_deg, double az_deg);
