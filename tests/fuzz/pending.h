// Faults that are known and being mended on another branch (issue 13, points 1, 3 and 5).
// Until the mends are merged the fuzz targets step around them, so that a run finds what
// is not known yet; each guard names the fault it avoids. With KESTU_FUZZ_GUARDS=0 in the
// environment they are off (tests/fuzz/pending/ holds inputs that reach each fault).
// Delete them once the mends are in.
#pragma once

#include <string>

#include "fuzz/harness.h"

namespace fuzz::pending {

// An input that would hang or exhaust memory through a known fault: a site that cannot be
// a site in kestu.ini, or a Delta T beyond 1e6 s (the angle folding loops for ever), a reply whose number is
// beyond 1e6 in size (the same loops, reached through the date, the time or the
// interval), or a range count in limits.ini beyond 100,000 (allocated before the lines
// are read).
bool skip_session(const Session& s);

// A template file whose last line has no line end, or that holds a NUL (the entry ends
// at the NUL without its line end): the next output runs into it.
bool template_runs_on(const Session& s);

// A command at pos in out that follows a prompt on the same line: the program's own
// "closecommport:" printed when a catalogue ends right after its file-name prompt.
bool after_prompt(const std::string& out, std::size_t pos);

// A query with a number beyond 1e8 in size, or one that is not finite (the same loops).
bool skip_queries(const std::string& queries);

}  // namespace fuzz::pending
