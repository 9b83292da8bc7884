// Moon avoidance as the planners give it, a Lorentzian in the Moon's age: the distance
// asked of a target is full_deg at full Moon, half of it width_days from full, and falls
// towards 0 at new Moon.
#pragma once

// The synodic month, days.
inline constexpr double SYNODIC_MONTH_DAYS = 29.530589;

// The required distance from the Moon's centre, degrees: full_deg / (1 + ((0.5 - a/P) /
// (width_days/P))^2), a = age_days the Moon's age (days since new Moon), P the synodic month.
double moon_required_distance_deg(double full_deg, double width_days, double age_days);
