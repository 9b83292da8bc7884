/*
 * Runs the built programs through the shell, captures output, and handles the tests' files and
 * text. The runners put the input in a temporary file, start the command in the wanted folder and
 * return its output with an exit status. Their scratch folders come from make_temp_dir, whose
 * common base is removed when the process exits. Fixture reading and the difference tracker report
 * bad data loudly, so it cannot pass for a good result.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cctype>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

RunResult run_program(const std::string& program, const std::string& input, const std::string& dir) {
    fs::create_directories(dir);
    std::string in_path = make_temp_dir("stdin") + "/input.txt";
    write_file(in_path, input);
    // The paths stand in plain single quotes, so they must not contain one. Standard error is not
    // redirected and goes where the test's own goes.
    std::string cmd = "cd '" + dir + "' && '" + program + "' < '" + in_path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) throw std::runtime_error("cannot run " + program);
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    // -1 means the shell did not end by a normal exit.
    int status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return {out, status};
}

ShellResult run_shell(const std::string& command, const std::string& input, const std::string& dir) {
    fs::create_directories(dir);
    const std::string io = make_temp_dir("shell");
    write_file(io + "/in", input);
    // The braces make the redirections cover the whole command, and the newline before the closing
    // one ends a command that lacks a semicolon. Because the text goes to a script file, it needs
    // no further quoting.
    const std::string script = "KESTU='" KESTU_BIN "'; KESTU_EPH='" KESTU_EPH_BIN "'; cd '" + dir + "' && { " +
                               command + "\n} < '" + io + "/in' > '" + io + "/out' 2> '" + io + "/err'";
    write_file(io + "/run.sh", script);
    const int st = std::system(("/bin/sh '" + io + "/run.sh'").c_str());
    const int status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return {read_file(io + "/out"), read_file(io + "/err"), status};
}

RunResult run_kestu(const std::string& input, const std::string& dir) { return run_program(KESTU_BIN, input, dir); }

RunResult run_eph(const std::string& queries) { return run_program(KESTU_EPH_BIN, queries); }

namespace {
// Closes the quotes around each single quote, adds it escaped and opens them again: it's becomes
// 'it'\''s'. An empty string becomes '', so it still counts as an argument.
std::string shell_quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

ArgsRun run_kestu_args(const std::vector<std::string>& args, const std::string& input, const std::string& dir) {
    fs::create_directories(dir);
    // The streams are kept in a folder of their own, so they add nothing to dir.
    const std::string io = make_temp_dir("args-io");
    write_file(io + "/stdin.txt", input);
    std::string cmd = "cd " + shell_quoted(dir) + " && " + shell_quoted(KESTU_BIN);
    for (const std::string& a : args) cmd += " " + shell_quoted(a);
    cmd += " < " + shell_quoted(io + "/stdin.txt") + " > " + shell_quoted(io + "/stdout.txt") + " 2> " +
           shell_quoted(io + "/stderr.txt");
    const int st = std::system(cmd.c_str());
    return {read_file(io + "/stdout.txt"), read_file(io + "/stderr.txt"), WIFEXITED(st) ? WEXITSTATUS(st) : -1};
}

// Redirects the file descriptor, not the FILE, so output written straight to the descriptor or by
// child processes is caught as well.
std::string capture_stdout(const std::function<void()>& fn) {
    // Text already buffered must go to the old destination; the flush after fn likewise sends its
    // output to the file before the descriptor is put back.
    std::fflush(stdout);
    std::string path = make_temp_dir("capture") + "/out.txt";
    FILE* f = std::fopen(path.c_str(), "w+");
    if (!f) throw std::runtime_error("cannot open capture file");
    int saved = dup(fileno(stdout));
    dup2(fileno(f), fileno(stdout));
    fn();
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    std::fclose(f);
    return read_file(path);
}

namespace {
// The temporary area of this test process, removed when the process ends.
const fs::path& temp_base() {
    static const fs::path base = [] {
        // The process id keeps test programs running at the same time apart.
        fs::path b = fs::temp_directory_path() / ("kestu-test-" + std::to_string(getpid()));
        // The handler builds the path again because base, completed after this registration, is
        // destroyed before the handler runs. A forked child has another id, so it does not remove
        // its parent's folder. The error code keeps a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("kestu-test-" + std::to_string(getpid())), ec);
        });
        return b;
    }();
    return base;
}
}  // namespace

std::string make_temp_dir(const std::string& tag) {
    static int counter = 0;
    const fs::path& base = temp_base();
    // The counter is shared by all tags, so repeating a tag still gives a new folder.
    fs::path dir = base / (tag + "-" + std::to_string(++counter));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

// A file that cannot be opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string source_path(const std::string& relative) { return std::string(KESTU_SOURCE_DIR) + "/" + relative; }

// A final newline adds no empty line, but blank lines inside are kept: "a\n\nb\n" gives a, an
// empty line and b.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Skips blank lines and those with # in the first column; any other must hold exactly the given
// number of values.
std::vector<std::vector<double>> fixture_rows(const std::string& name, std::size_t columns) {
    const std::string path = source_path("tests/fixtures/" + name);
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<std::vector<double>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream is(line);
        std::vector<double> row;
        double x;
        while (is >> x) row.push_back(x);
        // Reading stops at the end of the line or at something that is not a number; the
        // end-of-file flag tells the two apart.
        if (!is.eof() || row.size() != columns) throw std::runtime_error(name + ": unreadable line: " + line);
        rows.push_back(std::move(row));
    }
    return rows;
}

void MaxDiff::add(double d, double at) {
    // After one non-finite difference the rest are ignored, so the failure is reported once and
    // its position kept.
    if (!finite_) return;
    if (!std::isfinite(d)) {
        ADD_FAILURE() << what_ << " is " << d << " at " << at;
        finite_ = false;
        // A NaN maximum fails any "less than" bound a test puts on it.
        max_ = std::numeric_limits<double>::quiet_NaN();
        at_ = at;
        return;
    }
    // The strict comparison keeps the first position among equal maxima.
    if (std::fabs(d) > max_) {
        max_ = std::fabs(d);
        at_ = at;
    }
}

// Cuts out the first " at " and the instant after it, 4 + 18 = 22 characters: "Rise at 05h 12m
// 33.250s UT today" becomes "Rise today". A line of another shape comes back unchanged.
std::string without_instant(const std::string& line) {
    // " at " followed by "DDh DDm DD.DDDs UT"
    const std::size_t at = line.find(" at ");
    if (at == std::string::npos || line.size() < at + 22) return line;
    const std::string t = line.substr(at + 4, 18);
    // Each 9 stands for any digit; the other characters must match exactly.
    const char* shape = "99h 99m 99.999s UT";
    for (std::size_t i = 0; i < 18; ++i)
        if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return line;
    return line.substr(0, at) + line.substr(at + 22);
}
