/*
 * Computes the Moon distance required at an age; width_days must not be zero.
 */
#include "observe/moon_avoidance.h"

double moon_required_distance_deg(double full_deg, double width_days, double age_days) {
    const double x = (0.5 - age_days / SYNODIC_MONTH_DAYS) / (width_days / SYNODIC_MONTH_DAYS);
    return full_deg / (1.0 + x * x);
}
