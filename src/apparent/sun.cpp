// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

int dosun() { return 0; }
