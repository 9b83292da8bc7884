// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int reduce(orbelem*, double*, const double*) { return 0; }
int doplanet() { return 0; }
