// The whole-slot check of observing lists and mosaics: a position is accepted only when
// every rule of the gate (the Sun's altitude, the azimuth ranges, the horizon, the
// maximum altitude and the distance from the Sun) and every rule of the night in force
// (night.ini: twilight, airmass, the Moon, the meridian) holds from the slot's start to
// its end, the slot being the interval between tabulations. At each instant the rules are
// taken in this order, the first that fails giving the verdict: the Sun's altitude
// (daylight), twilight, the azimuth ranges, the horizon, the maximum altitude, airmass,
// the distance from the Sun, the distance from the Moon. The meridian is a rule of the
// whole slot, taken when every instant has passed. The rules are checked every
// SLOT_SAMPLE_SECONDS from the start and at the end itself, so that no crossing longer
// than twice that can be missed.
#pragma once

#include "horizon/topocentric.h"
#include "observe/gate_verdict.h"

inline constexpr double SLOT_SAMPLE_SECONDS = 30.0;
// The longest slot that is checked, days; a longer one is rejected whole (in a slot that
// long the Sun rises except in the polar night, and a script keeps no target that long).
inline constexpr double SLOT_MAX_DAYS = 1.0;

// place: the apparent geocentric place of date at the slot's start (radians, au) and its
// rates (radians per day); start: the position that place gives at the start, as the
// gate's caller computed it; ut0: the start in universal time, jd0 the same instant in the
// entered time scale; length_days: the slot's length. Returns the verdict of the first
// instant at which a rule fails (its ut_jd), or accepted. Prints nothing.
// The Moon's apparent geocentric place of date (radians, au) at jd in the entered time
// scale, from the grid of whole hours the check keeps.
void moon_place_at(double jd, double out[3]);

GateVerdict check_slot(const double place[3], double ra_rate, double dec_rate, const HorizonPosition& start, double jd0,
                       double ut0, double length_days);
