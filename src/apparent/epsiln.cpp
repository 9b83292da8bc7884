// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int epsiln(double) { return 0; }
