// The observing gate's entries beside gate() (observe/observe.h).
#pragma once

#include "horizon/topocentric.h"

// The gate for a position whose slot can be followed: in observing lists and mosaics
// every rule is checked from the slot's start (J_ut, the current instant) to its end;
// elsewhere, as gate() at the start. start: the position at the start; geocentric: the
// apparent geocentric place it came from (radians, au), moving at dradt and ddecdt;
// topocentric: the place printed and pointed at.
int gate_over_slot(const HorizonPosition& start, const double geocentric[3], const double topocentric[3], double J_ut);

// Called, when set, just before an accepted position's lines are printed (the mosaic puts
// each tile's date lines and file name there).
using GateAcceptHook = void (*)();
extern GateAcceptHook gate_accept_hook;

// The lines of wait.ini, each {ut}, {date} and {time} replaced by the instant ut_jd
// (universal time); nothing without the file.
void print_wait_lines(double ut_jd);
