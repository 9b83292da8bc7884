// Runs of the programs with their memory and time bounded, for inputs that could make a
// reader keep a line without bound or a run go on for ever: such a run ends (and fails)
// long before it could take the machine with it.
#pragma once

#include <string>

#include "support/test_support.h"

// Runs program (a shell word: "$KESTU" or "$KESTU_EPH" name this build's programs) with
// the arguments args (shell text) in dir, with input on standard input: at most 1000 MB
// of memory (of resident size where the program is built with AddressSanitizer, which
// reserves more address space than any such limit), 120 s, and, when file_blocks is not
// 0, files of at most that many blocks (the shell's ulimit -f).
ShellResult bounded_run(const std::string& dir, const std::string& args, const std::string& input,
                        const char* program = "$KESTU", long file_blocks = 0);
