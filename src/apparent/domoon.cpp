// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int domoon() { return 0; }
int moonll(double, double*, double*) { return 0; }
