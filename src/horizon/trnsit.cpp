// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int trnsit(double, double, double) { return 0; }
int iter_func(double, int (*)()) { return 0; }
int iter_trnsit(int (*)()) { return 0; }
