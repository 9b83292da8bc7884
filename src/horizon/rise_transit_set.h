// The rise, transit and set search, returning its times, and its first estimate.
#pragma once

#include <functional>

// The first estimate from one position: times of day (radians of a turn, 0 at 0h UT) of
// the transit and, when the body crosses the horizon, of its rise and set (-10 otherwise).
struct RiseSetEstimate {
    double transit = 0.0, rise = -10.0, set = -10.0;
    bool crosses = false;
};

// J_ut: universal time; H: local hour angle; dec: declination (radians); sin_h0: the sine
// of the altitude of the body's centre at rise and set (its horizon); the rates of its
// apparent motion, radians per day.
RiseSetEstimate rise_set_estimate(double J_ut, double H, double dec, double sin_h0, double ra_rate, double dec_rate);

// The horizon of a body, for an object number: the Sun (refraction and semidiameter), the
// Moon (refraction, semidiameter and its parallax at its current distance), any other body
// (refraction).
double body_horizon_sine(int object);

struct RiseTransitSet {
    bool transit_ok = false, rise_ok = false, set_ok = false;
    double transit = 0.0, rise = 0.0, set = 0.0;  // universal time, Julian dates
    double last_trial_tdt = 0.0;                   // the dynamical time of the last trial
};

// Keeps an estimate as the step's own (r_trnsit, r_rise, r_set, f_trnsit), where the
// search of a tabulation starts.
void keep_rise_set_estimate(const RiseSetEstimate& e);

// One trial of a search: the body's first estimate at the trial date t (a Julian date in
// universal time), from its place computed at t.
using RiseSetTrial = std::function<RiseSetEstimate(double t)>;

// Refines a first estimate, made at universal time J_ut, by trials at the estimated
// times. Prints nothing; JD, TDT and UT are put back as they were.
RiseTransitSet search_rise_transit_set(const RiseSetEstimate& first, double J_ut, const RiseSetTrial& trial);

// The search of a tabulation step: from the step's estimate (r_trnsit, r_rise, r_set), each
// trial re-runs the body's reduction fn at the entered date t, printing its date line and
// position as a step does; the step's instant is put back, and the events found are kept
// in t_trnsit, t_rise and t_set.
RiseTransitSet search_rise_transit_set(int (*fn)());
