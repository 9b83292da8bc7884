// Helpers shared by the tests: running the programs with scripted input, capturing what
// library routines print, and reading fixture files.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct RunResult {
    std::string out;  // standard output
    int status;       // exit status, or -1 when the program did not exit normally
};

// Runs a program with the given text on standard input, in the directory dir (created
// when missing), and returns its output and exit status.
RunResult run_program(const std::string& program, const std::string& input, const std::string& dir = ".");
RunResult run_kestu(const std::string& input, const std::string& dir = ".");
RunResult run_eph(const std::string& queries);

// What a command line printed on each stream, and its exit status (-1 when it did not
// exit normally; a shell's 124 when timeout ended it).
struct ShellResult {
    std::string out, err;
    int status;
};

// Runs a shell command line in dir (created when missing) with input on standard input,
// capturing standard output and standard error apart. A redirection of standard output
// inside the command line takes precedence over the capture. ${KESTU} and ${KESTU_EPH}
// in the command name the two programs.
ShellResult run_shell(const std::string& command, const std::string& input, const std::string& dir = ".");

// A run of kestu with arguments on its command line, standard error kept apart.
struct ArgsRun {
    std::string out;  // standard output
    std::string err;  // standard error
    int status;       // exit status, or -1 when the program did not exit normally
};
// Runs kestu with args (each passed as one word) and the text on standard input, in dir.
ArgsRun run_kestu_args(const std::vector<std::string>& args, const std::string& input, const std::string& dir);

// Captures what fn writes to standard output (through stdio).
std::string capture_stdout(const std::function<void()>& fn);

// A fresh empty directory under the build's temporary area.
std::string make_temp_dir(const std::string& tag);
void write_file(const std::string& path, const std::string& text);
std::string read_file(const std::string& path);
std::string source_path(const std::string& relative);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// The numeric rows of tests/fixtures/NAME: blank lines and lines starting with '#' are
// skipped, and every other line must hold exactly `columns` numbers (std::runtime_error
// naming the line otherwise, so that a damaged fixture fails the test).
std::vector<std::vector<double>> fixture_rows(const std::string& name, std::size_t columns);

// The largest of a run of differences, for an accuracy limit. std::max and std::fmax keep
// the old value when the new one is NaN, so a reference comparison that turned into NaN
// would pass; here a difference that is not a finite number fails the running test at
// once (naming what and where) and leaves the maximum NaN for good, so that every later
// comparison with a limit fails as well. Differences count by their absolute value.
class MaxDiff {
public:
    explicit MaxDiff(std::string what = "difference") : what_(std::move(what)) {}
    // One difference d, found at `at` (a date, a year, a case number).
    void add(double d, double at = 0.0);
    double max() const { return max_; }
    double at() const { return at_; }  // where the largest was found
    bool finite() const { return finite_; }
    operator double() const { return max_; }  // NOLINT: reads as the maximum in EXPECT_LT

private:
    std::string what_;
    double max_ = 0.0;
    double at_ = 0.0;
    bool finite_ = true;
};

// A gate line of an observing list or mosaic without the instant it names (" at 21h 15m
// 00.003s UT"), for tests that look only at the rule and the values.
std::string without_instant(const std::string& line);
