// The tally of one observing-list pass, written as one comment line when the pass ends:
// records read, observed, rejected by the horizon (and the maximum altitude), rejected by
// the Sun (daylight, or too close to it), filtered and unreadable, and the time
// at which the last observed target starts.
#pragma once

struct PassTally {
    bool active = false;  // an observing-list pass is running
    int read = 0, observed = 0, rejected = 0, sun = 0, filtered = 0, unreadable = 0;
    bool any_observed = false;
    double last_start_ut = 0.0;  // universal time (Julian date) of the last observed target
};

extern PassTally pass_tally;

// Starts the tally of a new pass.
void pass_tally_begin();

// Counts a target that went through the gate at universal time ut_jd.
void pass_tally_target(bool accepted, double ut_jd);

// Writes the summary comment into the script and ends the tally; does nothing when no
// pass is running.
void pass_tally_report();
