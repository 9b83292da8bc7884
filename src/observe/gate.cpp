// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int gate(double, double, const double*) { return 0; }
