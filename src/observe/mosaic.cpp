// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int rstar1(catstar*) { return 0; }
int dostar_mosaic() { return 0; }
