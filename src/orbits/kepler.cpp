// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int kepler(double, orbelem*, double*, double*) { return 0; }
int embofs(double, double*, double*) { return 0; }
double modtp(double x) { return x; }
