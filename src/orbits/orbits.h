// Orbits: the Kepler solver, the built-in orbit records, the series evaluators and the
// lunar theory. Angles in radians unless a name says degrees; dates are Julian dates;
// vectors are double[3] in au.
#pragma once

#include "common/types.h"

// orbits/kepler.cpp
int kepler(double J, orbelem* e, double rect[3], double polar[3]);
// kepler at two dates, the Earth's in one pass over its tables and the lunar theory's.
int kepler_pair(double Ja, double Jb, orbelem* e, double rect_a[3], double polar_a[3], double rect_b[3],
                double polar_b[3]);
int embofs(double J, double ea[3], double* r);
double modtp(double x);
// orbits/series_evaluators.cpp, fundamental_args.cpp, lunar_theory.cpp: series
// evaluators, fundamental arguments, lunar theory.
int gplan(double J, const sertab* plan, double polar[3]);
int g3plan(double J, const sertab* plan, double polar[3], int slot);
int g2plan(double J, const sertab* plan, double pol[3]);
double g1plan(double J, const sertab* plan);
int mean_elements(double J);
int gmoon(double J, double rect[3], double pol[3]);
int gmoon_pair(double Ja, double Jb, double rect_a[3], double pol_a[3], double rect_b[3], double pol_b[3]);
// Series descriptors, one source file each (orbits/mer404.cpp ...).
extern const sertab mer404, ven404, ear404, mar404, jup404, sat404, ura404, nep404, plu404;
extern const sertab moonlr, moonlat;
// orbits/epsiln.cpp, orbits/precess.cpp: the mean obliquity of date, and precession
// between J2000.0 and the mean frame of a date (the elements' equinoxes and the places).
int epsiln(double J);
int precess(double R[3], double J, int direction);
