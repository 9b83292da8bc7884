// Apparent place: vector geometry, precession, obliquity and nutation, the Earth's
// velocity, light deflection, aberration, and the apparent places of the bodies.
#pragma once

#include "common/types.h"

// apparent/angles.cpp
int angles(const double p[3], const double q[3], const double e[3]);
int deltap(const double p0[3], const double p1[3], double* dr, double* dd);
int showrd(const double pp[3], double p[3]);
// apparent/nutate.cpp (the obliquity and precession are in orbits/orbits.h)
int nutlo(double J);
int nutate(double J, double p[3]);
// apparent/vearth.cpp, apparent/deflec.cpp, apparent/annuab.cpp
int velearth(double J);
int earth_step();
// The Earth of a step of the given object (an object number), as earth_step makes it for
// the current one; skipped: a catalogue record the filters dropped.
void earth_step_for(int object, bool skipped);
int relativity(double p[3], const double q[3], const double e[3]);
int annuab(double p[3]);
// apparent/lightt.cpp
int lightt(orbelem* el, double q[3], const double e[3]);
int moonll(double J, double rect[3], double pol[3]);

// The apparent places of date at the current instant (TDT, the Earth of the step): right
// ascension and declination (radians) and distance (au; 1e38 for a star) in polar. Each
// also sets the apparent motion dradt and ddecdt (0 for a star).
// apparent/body_place.cpp: q the body's heliocentric position at TDT (rewritten to the
// light-time corrected one), e the Earth's.
void body_apparent_place(orbelem* el, double q[3], const double e[3], double polar[3]);
// apparent/star_place.cpp
void star_apparent_place(const catstar* star, double polar[3]);
// apparent/sun_place.cpp, apparent/moon_place.cpp
void sun_apparent_place(double polar[3]);
void moon_apparent_place(double polar[3]);
