// Julian years of 365.25 days from J2000.0, for spreading test dates over the centuries
// and for naming the year of a date.
#pragma once

// The Julian date (TDT) of a year given as a decimal (2000.0 is J2000.0).
double jd_of_year(double year);

// The year of a Julian date, the inverse of jd_of_year.
double year_of_jd(double jd);
