// Time: calendar dates and Julian dates, the time scales, sidereal time. Julian dates
// throughout; the date lines are printed through emit (common/script_file.h).
#pragma once

#include "time/civil_date.h"

// time/calendar.cpp
double caltoj(long year, int month, double day);
int jtocal(double J);
// time/deltat.cpp
int update();
// The dynamical and universal times (Julian dates) of the entered date jd in the time scale
// that jdflag names, as update sets TDT and UT, without printing anything; false for a
// time-scale code that names none (tdt and ut are then left as they were).
bool time_scales(double jd, double* tdt, double* ut);
double deltat(double Y);
