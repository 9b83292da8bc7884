// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int relativity(double*, const double*, const double*) { return 0; }
