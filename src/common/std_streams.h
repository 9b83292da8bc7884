// Descriptors 0, 1 and 2 are standard input, output and error, whatever the program was
// started with. When one of them is closed (a shell's <&-, >&-, 2>&-), the next file the
// program opens would take its number: the script file would receive the dialogue, or
// the warnings. Each closed one is therefore opened on /dev/null before any file is, in
// the opposite direction (standard input for writing, the others for reading), so that it
// still behaves as closed: reading standard input fails, and so does writing to standard
// output, which ends the run with the status of lost output.
#pragma once

// Returns false when a closed descriptor could not be opened on /dev/null.
bool open_standard_streams();
