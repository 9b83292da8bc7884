// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

double refrac(double) { return 0.0; }
