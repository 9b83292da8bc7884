// Placeholder: replaced when this module is built.
#include "common/routines.h"
#include "common/state.h"

#include <cstdlib>
[[noreturn]] void kestu_main() { std::exit(0); }
