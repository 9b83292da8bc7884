// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int altaz(const double*, double) { return 0; }
