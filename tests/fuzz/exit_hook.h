// Included first into every library file of the fuzz and replay builds (-include). The
// programs end through exit() in several places; here exit becomes a call that throws,
// so that one process can run input after input: the harness catches the throw, and the
// destructors of the abandoned frames run on the way (open files are closed, memory is
// freed). The standard headers that declare exit are read before the renaming.
#pragma once

#include <cstdlib>
#include <stdlib.h>

[[noreturn]] void kestu_fuzz_exit(int status);
namespace std {
using ::kestu_fuzz_exit;
}
#define exit kestu_fuzz_exit
