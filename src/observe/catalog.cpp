// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

bool fincat(const std::string&, int, std::string&, std::string&) { return false; }
int getstar(catstar*) { return -1; }
int getorbit(orbelem*) { return -1; }
