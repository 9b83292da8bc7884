// A moving target followed through its slot: once a body of the observing list is
// accepted, each time its topocentric place has moved one arcminute from where the
// telescope last pointed, the script points afresh, with a comment line that gives the
// instant and the place, the wait lines (wait.ini) for that instant, and the `goto:`.
#pragma once

#include "observe/list_target.h"

// The place is sampled every FOLLOW_SAMPLE_SECONDS of the slot, up to one sample step
// before its end.
inline constexpr double FOLLOW_SAMPLE_SECONDS = 10.0;
inline constexpr double FOLLOW_STEP_ARCMIN = 1.0;

// t: the accepted target; start_jd: its slot's start in the entered time scale (the
// instant whose place was pointed at), pointed: that topocentric right ascension and
// declination (radians); length_days: the slot's length. Writes the lines and returns how
// many fresh pointings it wrote; a star writes none.
int follow_target(const ListTarget& t, double start_jd, const double pointed[2], double length_days);

// The target's topocentric place at jd (entered time scale) as the gate points at it
// (diurnal aberration and parallax, no refraction), right ascension in [0, 2 pi); ut
// gets the instant in universal time. The running step's state is put back.
void target_pointing(const ListTarget& t, double jd, double place[2], double& ut);
