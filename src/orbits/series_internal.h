// Inside views of the orbit subsystem, for its own tools, queries and tests. The
// program itself goes only through the routines of orbits/orbits.h.
#pragma once

#include <string>

#include "common/types.h"

namespace orbits {

// The series module's multiple-angle routine: row k (0..17) of the module's sine and
// cosine scratch receives 1..n times arg (entries 0 and 1 are written whatever n is).
int sscc(int k, double arg, int n);
// Entry h-1 of row k of that scratch: sin and cos of h times the row's argument.
double ss_entry(int k, int h);
double cc_entry(int k, int h);

// The fundamental-argument vector as the last mean_elements call left it: slot n
// (1-based) in radians, and the Moon's mean longitude of date in arcseconds.
double args_slot(int n);
double lp_equinox();
// gplan's linear mean longitude of slot n (1..9, Mercury to Pluto) at T (10000 Julian
// years from J2000), radians, as gplan forms it.
double linear_arg(int n, double T);

// The lunar theory over any pair of descriptors (gmoon uses moonlr and moonlat).
int gmoon_with(double J, const sertab* lr, const sertab* lat, double rect[3], double pol[3]);
// The same at two dates in one pass over the tables (the results of gmoon_with at each).
void gmoon_pair_with(double Ja, double Jb, const sertab* lr, const sertab* lat, double rect_a[3], double pol_a[3],
                     double rect_b[3], double pol_b[3]);

// g3plan, g2plan (with the Moon's mean longitude of date of each date in lp) and g1plan
// at two dates in one pass, the same results bit for bit. They work on the program's own
// tables only and return false, computing nothing, for any other descriptor.
bool g3plan_pair(double Ja, double Jb, const sertab* plan, double polar_a[3], double polar_b[3], int body);
bool g2plan_pair(double Ja, double Jb, const sertab* plan, double pol_a[3], double pol_b[3], double lp[2]);
bool g1plan_pair(double Ja, double Jb, const sertab* plan, double out[2]);
// The lunar longitude window: a longitude in arcseconds brought near the range of
// -645000 to +645000 by at most one turn each way.
double moon_wrap(double x);

// The Earth record through kepler without the move from the Earth-Moon barycentre to the
// Earth's centre: the barycentre itself while the record carries its series.
int kepler_emb(double J, double rect[3], double polar[3]);

// Checks a descriptor against its tables: terminator present, every slot within 1..nargs,
// every multiple within its slot's maxharm, nargs and maxharm within the scratch
// dimensions. Counts the periodic terms and the values each coefficient table needs.
// Returns an empty string when the descriptor is sound, else the first fault found.
struct SeriesShape {
    int periodic_terms = 0;
    int polynomial_terms = 0;
    long values_per_table = 0;  // coefficient values read from each table
    long arg_bytes = 0;         // argument table bytes, terminator included
};
std::string check_series(const sertab& plan, SeriesShape* shape = nullptr);

}  // namespace orbits
