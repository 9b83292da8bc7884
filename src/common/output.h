// Messages on standard error and the way out of the programs. Standard output carries
// the dialogue and the script; anything that goes wrong is said on standard error. Every
// end of a session goes through finish, which main catches, so that a script that could not be written in full never
// ends with a success status, and so that the run's output files are put in place (or given up) at one point.
#pragma once

#include <vector>

// Name put before every message on standard error.
extern const char* progname;

// Exit statuses: 0 for a normal end, these for a failure.
constexpr int exit_input = 1;    // an input that cannot be read or cannot be used
constexpr int exit_output = 2;   // standard output could not be written
constexpr int exit_refused = 2;  // an output file that would overwrite an input or another output

// Writes "progname: ", the formatted text and a line end on standard error.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The hooks of the session's end, in the order they were added.
struct FinishHooks {
    std::vector<int (*)(int)> hooks;
    bool operator==(const FinishHooks&) const = default;
};
extern FinishHooks finish_hooks;

// Work done when the run ends, before its output files are put in place: closing a file,
// reporting what could not be written. A hook gets the status the run ends with and
// returns it, or a failure status of its own when its file failed; hooks run in the order
// they were added, once each.
void at_finish(int (*hook)(int status));

// The end of a session: thrown by finish (and by the check of standard output), caught
// in main, which ends the program with status. stdout_lost: standard output is in error,
// and is not flushed again on the way out.
struct SessionEnd {
    int status = 0;
    bool stdout_lost = false;
};

// Flushes standard output and ends the session with status; when a write to standard
// output has failed, says so and ends with exit_output instead. The run's output files
// are put in place when status is 0, and given up otherwise (their old versions stay).
// The session ends by throwing SessionEnd: the frames on the way are left as their
// destructors leave them.
[[noreturn]] void finish(int status);

// The end of main for a session that ended: its status, leaving at once when standard
// output is lost.
int session_status(const SessionEnd& end);

// Ends the program at once, as finish does, when a write to standard output has failed or
// a SIGPIPE has come, so that a run whose script is lost does not go on computing. error,
// when not 0, is the errno of the write that failed.
void check_output(int error = 0);
