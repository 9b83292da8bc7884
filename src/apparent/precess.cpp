// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int precess(double*, double, int) { return 0; }
