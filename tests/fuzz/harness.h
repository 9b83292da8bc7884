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

// The files of a session by name, the replies typed at the prompts, and the output files
// named on the command line (names in the working directory; empty for none).
struct Session {
    std::map<std::string, std::string> files;
    std::string replies;
    std::string script;  // --script
    std::string chart;   // --chart
};

// The outcome of one run.
struct Outcome {
    std::string out;            // everything written to standard output
    bool exited = false;        // the session ended through finish (SessionEnd)
    int status = 0;             // its status
    bool budget_spent = false;  // stopped after the step budget (see run_dialogue)
    // The working directory after the run: every regular file by name.
    std::map<std::string, std::string> files_after;
};

// The files of examples/ by name (read once).
const std::map<std::string, std::string>& example_files();

// Runs the whole dialogue (kestu_main) on a session: the working directory holds exactly
// the session's files, standard input holds the replies, and the output files are
// prepared as the program's start does. The module state is reset before the run. A run
// stops when the program exits, or after `steps` calls of the per-step routines (the
// clock update and the star reduction), which bounds the work of any input to what a
// session of that many steps costs.
Outcome run_dialogue(const Session& s, long steps);

// Runs kestu-eph's entry with the options given (and no query among the arguments: the
// queries come from standard input), in a working directory that holds exactly the files.
Outcome run_eph(const std::string& queries, const std::vector<std::string>& options = {},
                const std::map<std::string, std::string>& files = {});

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

// The rules of the output files, for a session that names them:
// - no temporary file is left in the working directory when the run has ended, and a
//   run cut off by the budget has put no file in place;
// - the files the run reads (those of the current folder, the star catalogue it names)
//   are unchanged;
// - a run that failed has changed no file;
// - a script file that landed keeps the script's rules and ends with closecommport:;
// - every chart file that landed is well-formed XML.
void check_files(const Session& s, const Outcome& o);

// Whether an SVG document is well-formed XML (elements nested and closed, attribute
// values quoted, only the predefined and numeric entities); the first fault in why.
bool well_formed_xml(const std::string& doc, std::string& why);

// Reports a breach on standard error and aborts.
[[noreturn]] void fail(const std::string& what, const std::string& detail);

// Splits a bundle into a session. A bundle is the replies, then any number of files,
// each introduced by a line "@@ NAME" (NAME: letters, digits, '.', '_', '-'); the line
// end before "@@" belongs to the marker, so a file may end without a line end. The
// entries "@@ --script" and "@@ --chart" name the output files instead: their first line,
// kept to a name in the working directory (no '/').
Session parse_bundle(const std::string& bytes);
std::string make_bundle(const Session& s);

// The last output of a run (for the replay driver's repeat check).
const std::string& last_output();

}  // namespace fuzz

namespace fuzz {

// The step budget of one session: enough for the example sessions several times over.
constexpr long kSessionSteps = 1500;

// Runs a session under the budget and checks its script and its files.
void run_and_check(const Session& s, long steps = kSessionSteps);

// A session made of the example files and the given replies, with one file replaced.
Session example_session(const std::string& replies, const std::string& file, const std::string& bytes);

}  // namespace fuzz
