/*
 * Both conversions are linear about J2000, so each undoes the other: 2100.0 lies 36525 days after
 * it.
 */
#include "support/julian_years.h"

#include "common/constants.h"

double jd_of_year(double year) { return J2000 + (year - 2000.0) * 365.25; }

double year_of_jd(double jd) { return 2000.0 + (jd - J2000) / 365.25; }
