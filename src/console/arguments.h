// The command line of kestu: the options it accepts, the usage text and the version.
#pragma once

#include <string>

// The version that --version prints and the banner shows.
extern const char* const kestu_version;

// The files named on the command line, for the session: the telescope script, and the
// night chart of the first observing pass (later passes add -2, -3, ... before the
// extension). Empty when none is named.
struct CommandLine {
    std::string script_path;
    std::string chart_path;
    std::string plan_path;  // the plan file, one row per record of each observing pass
    bool operator==(const CommandLine&) const = default;
};
extern CommandLine command_line;

inline std::string& script_path = command_line.script_path;
inline std::string& chart_path = command_line.chart_path;
inline std::string& plan_path = command_line.plan_path;

// Reads the arguments of main. Returns -1 when the dialogue is to run; otherwise the
// program has done what the arguments asked (printed the usage or the version, or
// reported a bad argument with the usage on standard error) and main returns the
// status given.
int handle_arguments(int argc, const char* const* argv);

// Checks and prepares the output files named on the command line, before the dialogue:
// an output that would overwrite an input of the run or the other output is refused, as
// is a name that is a symbolic link to a file (status 2); one that cannot be created
// stops the run (status 1). Returns -1 when the dialogue is to run, otherwise the status
// to end with (the reason said on standard error).
int open_outputs();

// The usage text that --help prints.
std::string usage_text();
