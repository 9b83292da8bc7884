// The rise, transit and set search, returning its times, and its first estimate.
#pragma once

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
    double last_trial_tdt = 0.0;                  // the dynamical time of the last trial
};

// Keeps an estimate as the step's own (r_trnsit, r_rise, r_set, f_trnsit), where the
// search of a tabulation starts.
void keep_rise_set_estimate(const RiseSetEstimate& e);

// Refines the first estimate (r_trnsit, r_rise, r_set of the step just computed) by
// re-running the body's reduction fn at trial times; the step's instant is put back.
RiseTransitSet search_rise_transit_set(int (*fn)());
