// The planner's view of the rules at one instant, as margins: how many degrees a target
// has to spare before each rule fails (negative when it fails). The gate decides; these
// let the planner tell quickly which records cannot keep a slot, rank the rest, and give
// the plan file its smallest margins. Prints nothing.
#pragma once

#include "horizon/topocentric.h"

// The Sun and the Moon at one instant, as the planner's night grid holds them.
struct PlanSky {
    double ut_jd = 0.0;
    double last_rad = 0.0;  // local apparent sidereal time, radians
    HorizonPosition sun;    // the Sun's topocentric place and altitudes
    HorizonPosition moon;
    double moon_age_days = 0.0;  // days since new Moon
    double moon_lit = 0.0;       // illuminated fraction of the disc, 0 to 1
};

// Which rule gives the smallest margin.
enum class PlanRule { none, limits, airless, sun_up, sun_near, twilight, airmass, moon };

struct PlanMargin {
    double deg = 1e9;  // the smallest margin, degrees
    PlanRule rule = PlanRule::none;
};

// The Moon's distance that the night's Moon rule asks for at the given age, degrees (0
// without a Moon rule).
double moon_distance_required_deg(double age_days);

// Angle between two directions (right ascension, declination, radians), degrees.
double plan_separation_deg(double ra1, double dec1, double ra2, double dec2);

// The smallest margin of a target at p against every rule at the instant of sky.
// tolerance_deg widens the edges where a rule starts to apply: an azimuth range's limit
// counts only where it holds for every azimuth within tolerance_deg, and the Moon only
// when it is more than tolerance_deg above the horizon (so that the margin never
// overstates a failure). moon_required_deg is the Moon's distance asked for (from the
// slot's start).
PlanMargin plan_margin(const HorizonPosition& p, const PlanSky& sky, double moon_required_deg, double tolerance_deg);

// The lowest refracted altitude the airmass rule allows, degrees (-90 without one).
double airmass_altitude_deg();
