// The routines that the subsystems call across their boundaries. Each is defined in the
// source file named beside it. Angles are radians unless a name says degrees; dates are
// Julian dates; vectors are double[3] in au.
#pragma once

#include <string>

#include "common/types.h"

// ---- console ------------------------------------------------------------------------
// console/prompts.cpp: the four format kinds are recognised by identity.
extern const char* const intfmt;  // "%d"  -> int*
extern const char* const lngfmt;  // "%ld" -> long*
extern const char* const dblfmt;  // "%lf" -> double*
extern const char* const strfmt;  // "%s"  -> std::string*
int getnum(const char* prompt, void* value, const char* format);
// The replies are read afresh from standard input's next line, as at the start of a run.
void reset_replies();
// Asks for a count of at least 1 until one is given.
void getcount(const char* prompt, int* count);
double zgetdate();
double gethms();

// console/display.cpp
int hms(double x);
int dms(double x);
int hms1(double x, int* h, int* m, int* hundredths);
int dms1(double x);

// console/kinit.cpp
int kinit();
// Geocentric latitude (degrees) and distance from the Earth's centre (equatorial radii)
// of a site at geodetic latitude glat_deg and height h metres on the reference ellipsoid.
void site_geocentric(double glat_deg, double h, double* lat_deg, double* rho);

// console/kestu1.cpp: the program's dialogue; never returns (ends through finish).
[[noreturn]] void kestu_main();

// ---- time ---------------------------------------------------------------------------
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
// time/sidrlt.cpp: local apparent sidereal time, seconds of time in [0, 86400).
double sidrlt(double J_ut, double longitude_deg);

// ---- orbits -------------------------------------------------------------------------
// orbits/kepler.cpp
int kepler(double J, orbelem* e, double rect[3], double polar[3]);
// kepler at two dates, the Earth's in one pass over its tables and the lunar theory's.
int kepler_pair(double Ja, double Jb, orbelem* e, double rect_a[3], double polar_a[3], double rect_b[3],
                double polar_b[3]);
int embofs(double J, double ea[3], double* r);
double modtp(double x);
// orbits/records.cpp: puts the built-in orbit records back to their start values.
void reset_orbit_records();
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

// ---- apparent place -----------------------------------------------------------------
// apparent/zatan2.cpp, apparent/angles.cpp
double zatan2(double x, double y);
int angles(const double p[3], const double q[3], const double e[3]);
int deltap(const double p0[3], const double p1[3], double* dr, double* dd);
int showrd(const double pp[3], double p[3]);
// apparent/epsiln.cpp, apparent/precess.cpp, apparent/nutate.cpp
int epsiln(double J);
int precess(double R[3], double J, int direction);
int nutlo(double J);
int nutate(double J, double p[3]);
// apparent/vearth.cpp, apparent/deflec.cpp, apparent/annuab.cpp
int velearth(double J);
int earth_step();
int relativity(double p[3], const double q[3], const double e[3]);
int annuab(double p[3]);
// apparent/lightt.cpp, apparent/rplanet.cpp
int lightt(orbelem* el, double q[3], const double e[3]);
int reduce(orbelem* el, double q[3], const double e[3]);
int doplanet();
// apparent/rstar1.cpp
int rstar(catstar* star);
int dostar();
// apparent/sun.cpp, apparent/domoon.cpp
int dosun();
int domoon();
int moonll(double J, double rect[3], double pol[3]);

// ---- horizon ------------------------------------------------------------------------
// horizon/altaz1.cpp: topocentric place, then the observing gate.
int altaz(const double place[3], double J_ut);
// horizon/diurab.cpp, horizon/diurpx.cpp
int diurab(double last, double* ra, double* dec);
int diurpx(double last, double* ra, double* dec, double dist);
// horizon/refrac.cpp: refraction in degrees for a true altitude in degrees.
double refrac(double alt_deg);
// horizon/trnsit.cpp
int trnsit(double J_ut, double H, double dec);
int iter_func(double t, int (*fn)());
int iter_trnsit(int (*fn)());

// ---- observing list -----------------------------------------------------------------
// observe/gate.cpp: the tail of altaz. alt and az in degrees (refracted altitude,
// azimuth from north through east); place is the topocentric apparent place that altaz
// computed from the place handed to it (diurnal aberration and parallax, no refraction).
int gate(double alt_deg, double az_deg, const double place[3]);
// observe/kfiles1.cpp
int kinit1();
int kinit_mosaic();
// Prints one template entry as a whole line: up to a NUL byte, with a line end added
// when it has none; an empty entry prints nothing.
void print_template_line(const std::string& entry);
// observe/catalog.cpp: fincat returns true on success, false when the file cannot be
// opened; it exits the program at the end marker.
bool fincat(const std::string& name, int lines_per_record, std::string& line1, std::string& line2);
int getstar(catstar* record);
int getorbit(orbelem* record);
// Closes every catalogue file held open between records; the next read starts afresh.
void close_catalogues();
// observe/mosaic.cpp
int rstar1(catstar* record);
int dostar_mosaic();
