// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int lightt(orbelem*, double*, const double*) { return 0; }
