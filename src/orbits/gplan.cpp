// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int gplan(double, const sertab*, double*) { return 0; }
int g3plan(double, const sertab*, double*, int) { return 0; }
int g2plan(double, const sertab*, double*) { return 0; }
double g1plan(double, const sertab*) { return 0.0; }
int mean_elements(double) { return 0; }
int gmoon(double, double*, double*) { return 0; }
