// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

double zatan2(double, double) { return 0.0; }
