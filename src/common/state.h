// Module-level state shared between the subsystems. Every variable is defined once in
// common/state.cpp with its start-of-run value; the comment names the code that writes it.
// reset_module_state puts the whole program back to its start, so that one process can
// run several sessions one after the other (the fuzz targets do).
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

// Current instant (time/deltat.cpp: update; the main loop and the rise/set search move JD).
extern double JD, TDT, UT;

// Site, weather and time-scale choice (console/kinit.cpp).
extern double tlong;     // east longitude, degrees
extern double glat;      // geodetic latitude, degrees
extern double height;    // metres above the ellipsoid
extern double tlat;      // geocentric latitude, degrees
extern double trho;      // geocentric distance of the site, Earth equatorial radii
extern double attemp;    // air temperature, Celsius
extern double atpress;   // air pressure, millibars
extern int jdflag;       // 0: TDT = UT, 1: input is TDT, 2: input is UT
extern double dtgiven;   // fixed Delta T, seconds; 0 = computed
extern double Clightaud; // speed of light, au per day (Clight and au of common/constants.h)

// Main loop (console/kestu1.cpp).
extern double djd;       // interval between tabulation steps, days
extern int ntab;         // number of tabulation steps
extern int objnum;       // object number last entered
extern void* elobject;   // current object's record: orbelem* or catstar* (&fstar)

// Earth and current object positions (orbits, apparent).
extern double rearth[3];   // heliocentric Earth at TDT, J2000 equatorial, au
extern double eapolar[3];  // its ecliptic polar triple
extern double robject[3];  // heliocentric object vector, au
extern double obpolar[3];  // object polar triple (Moon: geocentric ecliptic of date)

// Prompt fields (console/prompts.cpp); cyear is also set by jtocal.
extern long cyear;
extern int month;
extern double day;
extern int hours;
extern int minutes;
extern double seconds;

// Obliquity and nutation (apparent/epsiln.cpp, apparent/nutate.cpp), radians.
extern double jdeps, eps, coseps, sineps;
extern double jdnut, nutl, nuto;
// The obliquity's second cache entry, the one before jdeps (apparent/epsiln.cpp).
struct ObliquityEntry {
    double jd = -1.0, eps = 0.0, cos = 0.0, sin = 0.0;
};
extern ObliquityEntry eps_previous;

// Sun-Earth-object triangle (apparent/angles.cpp).
extern double EO, SE, SO, pq, ep, qe;

// Earth velocity, au/day (apparent/vearth.cpp).
extern double jvearth;
extern double vearth[3];

// Apparent motion, radians per day (planet, star, Sun and Moon reductions).
extern double dradt, ddecdt;

// Rise, transit and set (horizon/trnsit.cpp).
extern double r_trnsit, r_rise, r_set;
extern int f_trnsit;
extern double t_trnsit, t_rise, t_set;

// Observing limits (observe/kfiles1.cpp). Until a configuration is loaded there are no
// ranges and emaxalt is infinite: the gate accepts every position.
extern double eminra, emaxra, emindec, emaxdec, eminmag, emaxalt;
extern std::string eclass;
extern int erangecnt;
extern std::vector<double> eminalt, eazstart, eazend;

// Command templates: one entry per line read, line end included (observe/kfiles1.cpp).
extern std::vector<std::string> cameraini;
extern int caminicnt;
extern std::vector<std::string> exposure;
extern int expinicnt;
// The control program's "wait until" lines, copied before every pointing (wait.ini).
extern std::vector<std::string> waitini;
extern int waitinicnt;

// Mosaic geometry (observe/kfiles1.cpp).
extern double mosaic_ra, mosaic_dec;   // radians
extern int mosaic_ranum, mosaic_decnum;

// Catalogues (observe/catalog.cpp) and the observing gate (observe/gate.cpp).
extern std::string starnam;
extern std::string orbnam;
extern int linenum;     // the star catalogue's last record read
extern int orblinenum;  // the orbit catalogue's last record read
extern int eskip;
extern int rejectalt;
extern int ehorizon;  // 1 in an observing list or mosaic: nothing below 0 degrees (console/kestu1.cpp)

// Records filled from the catalogues.
extern catstar fstar;
extern orbelem forbit;

// Built-in orbit records (orbits/records.cpp), and their start values in that order.
extern orbelem mercury, venus, earth, mars, jupiter, saturn, uranus, neptune, pluto, test;

// Restores every module variable to its start-of-run value: the variables above, the
// built-in orbit records (a catalogue record named Earth replaces the Earth's), the open
// catalogue files, the quiet observing gate and its last decision, the altaz observer and
// the night chart's record of the pass (no chart file is named any more).
void reset_module_state();
