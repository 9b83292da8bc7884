// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int update() { return 0; }
double deltat(double) { return 0.0; }
