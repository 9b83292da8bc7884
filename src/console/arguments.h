// The command line of kestu: the options it accepts, the usage text and the version.
#pragma once

#include <string>

// The version that --version prints and the banner shows.
extern const char* const kestu_version;

// File named on the command line for the telescope script; empty when none is named.
extern std::string script_path;

// File named on the command line for the night chart of the first observing pass (later
// passes add -2, -3, ... before the extension); empty when none is named.
extern std::string chart_path;

// Reads the arguments of main. Returns -1 when the dialogue is to run; otherwise the
// program has done what the arguments asked (printed the usage or the version, or
// reported a bad argument with the usage on standard error) and main returns the
// status given.
int handle_arguments(int argc, const char* const* argv);

// The usage text that --help prints.
std::string usage_text();
