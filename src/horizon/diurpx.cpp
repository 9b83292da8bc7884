// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int diurpx(double, double*, double*, double) { return 0; }
