// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int nutlo(double) { return 0; }
int nutate(double, double*) { return 0; }
