// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int diurab(double, double*, double*) { return 0; }
