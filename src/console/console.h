// The console: the prompts, the site file, the dialogue and the reset of a session.
#pragma once

// console/kinit.cpp
int kinit();

// console/kestu1.cpp: the program's dialogue; never returns (ends through finish).
[[noreturn]] void kestu_main();

// console/session_reset.cpp: restores every module variable to its start-of-run value:
// the shared state, the built-in orbit records (a catalogue record named Earth replaces
// the Earth's), the open catalogue files, the quiet observing gate and its last decision,
// the altaz observer, the replies' reader, the output files and the night chart's record
// of the pass (no chart file is named any more).
void reset_module_state();
