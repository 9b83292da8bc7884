// State of the Moon module: the last apparent place from moonll and the Earth's
// equatorial radius in au as domoon last set it.
#pragma once

extern double ra, dec;  // radians
extern double Rearth;   // au
