// A target's slot as the planner reviews it: every rule (the gate's and the night's) every
// SLOT_SAMPLE_SECONDS from the slot's start and at its end, with the smallest margin over
// the slot, the first failure and its words, the places at both ends and the Moon. The
// gate stays the judge of what is written; this ranks and explains. Prints nothing.
#pragma once

#include <string>

#include "observe/night_grid.h"

struct SlotReview {
    bool keeps = true;            // every rule holds over the whole slot
    PlanMargin smallest;          // the smallest margin over the slot
    double fail_jd = 0.0;         // the first failing instant (entered time scale), when !keeps
    PlanRule fail_rule = PlanRule::none;  // the rule that fails first
    std::string reason;           // its words, in the gate's form ("REJECTED TWILIGHT ...")
    bool meridian = false;        // the slot meets the meridian window
    HorizonPosition start, end;   // the target at both ends
    double moon_distance_deg = 0.0;  // from the target at the start
    double moon_lit = 0.0;           // the Moon's illuminated fraction at the start
};

// "21h 30m": the time of day of ut_jd to the nearest minute.
std::string minute_text(double ut_jd);

// The first upper transit of a place (geocentric right ascension ra_rad) at or after
// universal time from_ut minus one sidereal day, universal time (Julian date).
double upper_transit_before_ut(double ra_rad, double from_ut);

// Whether [ut0, ut1] meets the meridian window of the night's rule around an upper transit
// of ra_rad; transit_ut gets that transit. Without a meridian rule, false.
bool meets_meridian(double ra_rad, double ut0, double ut1, double& transit_ut);

// place: the target's apparent geocentric place of date (radians, au); jd0: the slot's
// start (entered time scale); length_days: its length.
SlotReview review_slot(const double place[3], double jd0, double length_days, const NightGrid& grid);
