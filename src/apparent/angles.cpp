// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int angles(const double*, const double*, const double*) { return 0; }
int deltap(const double*, const double*, double*, double*) { return 0; }
int showrd(const double*, double*) { return 0; }
