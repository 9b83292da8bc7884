// Light time from a heliocentric position q to the Earth at e, with the relativistic
// (Shapiro) delay; days. Used by the planet reduction.
#pragma once

double light_time(const double q[3], const double e[3]);
