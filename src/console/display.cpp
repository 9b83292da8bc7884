// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int hms(double) { return 0; }
int dms(double) { return 0; }
int hms1(double, int*, int*, int*) { return 0; }
int dms1(double) { return 0; }
