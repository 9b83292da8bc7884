// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

double sidrlt(double, double) { return 0.0; }
