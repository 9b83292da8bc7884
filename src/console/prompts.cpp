// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

const char* const intfmt = "%d";
const char* const lngfmt = "%ld";
const char* const dblfmt = "%lf";
const char* const strfmt = "%s";
int getnum(const char*, void*, const char*) { return 0; }
double zgetdate() { return 0.0; }
double gethms() { return 0.0; }
