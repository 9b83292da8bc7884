// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int rstar(catstar*) { return 0; }
int dostar() { return 0; }
