// Horizon: diurnal aberration and parallax, refraction, and the rise, transit and set
// search.
#pragma once

// horizon/diurab.cpp, horizon/diurpx.cpp
int diurab(double last, double* ra, double* dec);
int diurpx(double last, double* ra, double* dec, double dist);
// horizon/refrac.cpp: refraction in degrees for a true altitude in degrees.
double refrac(double alt_deg);
// horizon/trnsit.cpp
int trnsit(double J_ut, double H, double dec);
int iter_func(double t, int (*fn)());
int iter_trnsit(int (*fn)());
// horizon/sidrlt.cpp: local apparent sidereal time, seconds of time in [0, 86400).
double sidrlt(double J_ut, double longitude_deg);
// horizon/site_geocentric.cpp: geocentric latitude (degrees) and distance from the
// Earth's centre (equatorial radii) of a site at geodetic latitude glat_deg and height h
// metres on the reference ellipsoid.
void site_geocentric(double glat_deg, double h, double* lat_deg, double* rho);
