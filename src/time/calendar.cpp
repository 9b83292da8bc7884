// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

double caltoj(long, int, double) { return 0.0; }
int jtocal(double) { return 0; }
