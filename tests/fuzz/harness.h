// The fuzz harness: runs kestu sessions in-process, one input after the other, in a
// private working directory, with standard input taken from a byte string and standard
// output captured, then checks the output against the script's rules. The same code
// serves the libFuzzer targets (clang) and the replay tests of the ordinary build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

// The files of a session by name, and the replies typed at the prompts.
struct Session {
    std::map<std::string, std::string> files;
    std::string replies;
};

// The outcome of one run.
struct Outcome {
    std::string out;       // everything written to standard output
    bool exited = false;   // the program ended through exit()
    int status = 0;        // its status
    bool budget_spent = false;  // stopped after the step budget (see run_dialogue)
};

// The files of examples/ by name (read once).
const std::map<std::string, std::string>& example_files();

// Runs the whole dialogue (kestu_main) on a session: the working directory holds exactly
// the session's files, standard input holds the replies. The module state is reset
// before the run. A run stops when the program exits, or after `steps` calls of the
// per-step routines (the clock update and the star reduction), which bounds the work of
// any input to what a session of that many steps costs.
Outcome run_dialogue(const Session& s, long steps);

// Runs kestu-eph's entry (without arguments: queries from standard input).
Outcome run_eph(const std::string& queries);

// Options of the script checks.
struct ScriptCheck {
    // Whether commands must start at the beginning of a line, and lines that begin with
    // the unterminated last line of a template are checked.
    bool line_starts = true;
};

// The rules of the script that every output must keep; aborts (a finding) on a breach:
// - every "goto:" line is well formed, its right ascension within 0-24 h and its
//   declination within -90..+90 degrees;
// - "closecommport:" stands alone on its line, "setfilename:" is followed by one word;
// - no command (goto:, setfilename:, closecommport:) starts in the middle of a line,
//   unless the input itself holds that text (it may then come back in an echo);
// - no template command line has other output run into it.
void check_script(const std::string& out, const Session& s, const ScriptCheck& opt);

// The query tool's rule: one answer line per query line, each either "error: ..." or
// numbers separated by single blanks.
void check_eph(const std::string& out, const std::string& queries);

// Reports a breach on standard error and aborts.
[[noreturn]] void fail(const std::string& what, const std::string& detail);

// Splits a bundle into a session. A bundle is the replies, then any number of files,
// each introduced by a line "@@ NAME" (NAME: letters, digits, '.', '_', '-'); the line
// end before "@@" belongs to the marker, so a file may end without a line end.
Session parse_bundle(const std::string& bytes);
std::string make_bundle(const Session& s);

// The last output of a run (for the replay driver's repeat check).
const std::string& last_output();

}  // namespace fuzz

namespace fuzz {

// The step budget of one session: enough for the example sessions several times over.
constexpr long kSessionSteps = 1500;

// Runs a session under the budget and checks its script.
void run_and_check(const Session& s);

// A session made of the example files and the given replies, with one file replaced.
Session example_session(const std::string& replies, const std::string& file, const std::string& bytes);

}  // namespace fuzz
