// The rise, transit and set search, returning its times.
#pragma once

struct RiseTransitSet {
    bool transit_ok = false, rise_ok = false, set_ok = false;
    double transit = 0.0, rise = 0.0, set = 0.0;  // universal time, Julian dates
    double last_trial_tdt = 0.0;                   // the dynamical time of the last trial
};

// Refines the first estimate (r_trnsit, r_rise, r_set of the step just computed) by
// re-running the body's reduction fn at trial times; the step's instant is put back.
RiseTransitSet search_rise_transit_set(int (*fn)());
