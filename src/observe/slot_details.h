// The whole-slot check with what a plan shows of a slot besides its verdict.
#pragma once

#include "horizon/topocentric.h"
#include "observe/gate_verdict.h"

struct SlotDetails {
    GateVerdict verdict;  // as check_slot gives it
    // The target at the slot's start and at its end: refracted altitude, azimuth, degrees.
    double start_alt_deg = 0.0, start_az_deg = 0.0;
    double end_alt_deg = 0.0, end_az_deg = 0.0;
    // The smallest margin to the altitude limits over the slot (the minimum altitudes of the
    // azimuth ranges the target stands in, the horizon, the maximum altitude), degrees;
    // negative when a limit is broken.
    double margin_deg = 0.0;
    // The Moon at the slot's start: its centre's distance from the target (topocentric,
    // degrees), the fraction lit and its age (days since new Moon).
    double moon_distance_deg = 0.0;
    double moon_lit = 0.0;
    double moon_age_days = 0.0;
    // The target's upper transit nearest the slot, universal time (Julian date).
    double transit_ut = 0.0;
};

// The arguments are those of check_slot (observe/slot_check.h). Every instant of the slot
// is sampled, also after a rule has failed, so that the margin covers the whole slot. A
// slot that cannot be checked (a position that is not finite, a slot longer than a day)
// has its verdict and its start only: the end is the start, the margin the start's.
SlotDetails slot_details(const double place[3], double ra_rate, double dec_rate, const HorizonPosition& start,
                         double jd0, double ut0, double length_days);
