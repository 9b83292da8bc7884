// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int kinit1() { return 0; }
int kinit_mosaic() { return 0; }
