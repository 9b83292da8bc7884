/*
 * Runs the dialogue or the kestu-eph entry inside the fuzzing process and holds what comes out to
 * fixed rules. A Session, built by parse_bundle() or example_session(), is laid out in a private
 * working directory; run_captured() then feeds standard input from a file, collects stdout in
 * memory and turns the way the run ended into an Outcome. The check functions compare that Outcome
 * with the Session, and a breach goes to fail(), which aborts the process. The directory, the step
 * counters and stdout belong to the whole process, so runs must follow one another and never
 * overlap.
 */
#include "fuzz/harness.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "apparent/apparent.h"
#include "common/output.h"
#include "common/output_guard.h"
#include "common/state.h"
#include "console/arguments.h"
#include "console/console.h"
#include "observe/observe.h"
#include "orbits/orbits.h"
#include "time/time.h"

namespace fs = std::filesystem;

// kestu-eph's entry, compiled under this name for the harness.
int kestu_eph_main(int argc, char** argv);

namespace fuzz {
namespace {

// Thrown by count_step() to unwind a run that has used up its steps, and caught in run_captured().
// It carries no data, since the catch just sets budget_spent.
struct BudgetSpent {};

bool in_run = false;
long step_budget = 0;  // 0: no budget
long steps_taken = 0;
std::string last_out;

// With a budget of 100, steps 1 to 100 pass and step 101 throws. With a budget of 0 the first test
// fails and nothing is counted.
void count_step() {
    if (step_budget > 0 && ++steps_taken > step_budget) throw BudgetSpent{};
}

// Declared ahead because remove_sandbox() needs it, while sandbox() itself registers
// remove_sandbox() with atexit.
const fs::path& sandbox();

// Removes the working directory and the standard input file when the process ends.
void remove_sandbox() {
    // The error_code overloads report failure without throwing; an exception leaving an atexit
    // handler would end the process through std::terminate.
    std::error_code ignored;
    fs::remove_all(sandbox(), ignored);
    fs::remove(sandbox().string() + ".stdin", ignored);
}

// The private working directory, entered once; it holds the files of the current run.
const fs::path& sandbox() {
    // The lambda runs once, on the first call; later calls return the same path. Anything that
    // touches the run's files goes through here first, so the directory exists by then.
    static const fs::path dir = [] {
        const char* base = std::getenv("TMPDIR");
        // A non-empty TMPDIR wins, then /dev/shm if it is a directory, then /tmp.
        std::string tmpl = std::string(base && *base ? base : (fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp")) +
                           "/kestu-fuzz-XXXXXX";
        // mkdtemp() writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer.
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        // The process moves into the directory, so relative file names opened during a run resolve
        // there.
        fs::current_path(tmpl);
        return fs::path(tmpl);
    }();
    // Registered after dir is built, so that it runs before dir is destroyed.
    static const bool cleanup = std::atexit(remove_sandbox) == 0;
    (void)cleanup;
    return dir;
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty file passes, as 0 bytes written equals size 0. The result of fclose() counts too,
    // because buffered bytes may not reach the file until then.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

void place_files(const std::map<std::string, std::string>& files) {
    const fs::path& dir = sandbox();
    // Emptying the directory first keeps files of the previous run from showing up as inputs or
    // outputs of this one.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : files) write_bytes(dir / name, bytes);
}

// Standard input from bytes: a file outside the session's directory listing.
void set_stdin(const std::string& bytes) {
    const fs::path path = sandbox().string() + ".stdin";
    write_bytes(path, bytes);
    if (!std::freopen(path.c_str(), "rb", stdin)) {
        std::perror("freopen");
        std::abort();
    }
    // A run that read to the end leaves cin with its end-of-file flag set; without this the next
    // run would read nothing.
    std::cin.clear();
}

// Runs body with the given input and step budget and returns its status, output and manner of
// ending. A plain return gives the status, SessionEnd gives its own status and sets exited, and
// BudgetSpent sets budget_spent.
template <class F>
Outcome run_captured(const std::string& input, long budget, F&& body) {
    set_stdin(input);
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* mem = ::open_memstream(&buf, &len);
    if (!mem) std::abort();
    std::FILE* const saved = stdout;
    // Output written through stdout now lands in the memory stream. The old stream is kept in
    // saved and put back before mem is closed, so stdout never points at a closed stream.
    stdout = mem;
    Outcome o;
    in_run = true;
    step_budget = budget;
    steps_taken = 0;
    try {
        o.status = body();
    } catch (const SessionEnd& e) {
        o.exited = true;
        o.status = e.status;
    } catch (const BudgetSpent&) {
        o.budget_spent = true;
    }
    in_run = false;
    // Counting is switched off again, so a wrapped routine called between runs cannot throw where
    // nothing catches it.
    step_budget = 0;
    std::fflush(mem);
    stdout = saved;
    std::fclose(mem);
    // buf and len are final once the stream is flushed or closed. The buffer belongs to the
    // caller, hence the free() below, and copying by length keeps any NUL bytes in the output.
    o.out.assign(buf, len);
    std::free(buf);
    last_out = o.out;
    return o;
}

bool has_line_end_before(const std::string& out, std::size_t pos) { return pos == 0 || out[pos - 1] == '\n'; }

// A line end closes a line and does not open another: "a\n\nb\n" gives "a", "" and "b", and empty
// text gives no lines. check_eph() relies on this when it counts answers.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// Reads exactly n decimal digits from pos. It returns false at a non-digit or at the end of the
// string, and value is then only partly built.
bool digits(const std::string& s, std::size_t pos, std::size_t n, int& value) {
    value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// "goto: HHH MM.UU   XDD MM": hours right-aligned in three places, minutes and hundredths
// of a minute of right ascension, hemisphere N or S, degrees and minutes of declination.
void check_goto(const std::string& line) {
    const std::string head = "goto: ";
    // The fields after the head take 18 characters: 3 for hours, a blank, 2, a point, 2, three
    // blanks, the hemisphere, 2, a blank, 2. With the length fixed here, the direct indexing below
    // stays inside the string.
    bool ok = line.size() == head.size() + 18 && line.compare(0, head.size(), head) == 0;
    int h = 0, m = 0, u = 0, d = 0, dm = 0;
    if (ok) {
        const std::string f = line.substr(head.size());
        // Hours: "%3d", blanks before the digits.
        std::size_t first = f.find_first_not_of(' ');
        ok = first != std::string::npos && first < 3 && digits(f, first, 3 - first, h) && f[3] == ' ' &&
             digits(f, 4, 2, m) && f[6] == '.' && digits(f, 7, 2, u) && f.compare(9, 3, "   ") == 0 &&
             (f[12] == 'N' || f[12] == 'S') && digits(f, 13, 2, d) && f[15] == ' ' && digits(f, 16, 2, dm);
    }
    if (!ok) fail("malformed goto line", line);
    // Compared in hundredths of a minute, where 24 hours is 144000: "24 00.00" passes as the upper
    // end and "24 00.01" fails.
    if (m > 59 || h * 6000 + m * 100 + u > 24 * 6000) fail("goto right ascension out of range", line);
    // Compared in minutes of arc, where 90 degrees is 5400: "N90 00" passes and "N90 01" fails.
    if (dm > 59 || d * 60 + dm > 90 * 60) fail("goto declination out of range", line);
}

}  // namespace

// abort() is what makes the fuzzer record the input as a finding. It runs no atexit handlers, so
// remove_sandbox() is not called on this path. The detail is printed as a C string and stops at a
// NUL.
[[noreturn]] void fail(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "kestu fuzz finding: %s: <%s>\n", what.c_str(), detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The reference is to shared storage that the next run overwrites; copy the text to keep it
// longer.
const std::string& last_output() { return last_out; }

const std::map<std::string, std::string>& example_files() {
    // The examples are read from the source tree once per process and then shared as const;
    // example_session() copies the map before changing it.
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> m;
        for (const auto& entry : fs::directory_iterator(fs::path(KESTU_SOURCE_DIR) / "examples")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            m[entry.path().filename().string()] = text.str();
        }
        return m;
    }();
    return files;
}

// Plays one whole session and collects the directory afterwards. The two paths are set after
// reset_module_state(), so the reset cannot undo them.
Outcome run_dialogue(const Session& s, long steps) {
    place_files(s.files);
    reset_module_state();
    script_path = s.script;
    chart_path = s.chart;
    Outcome o = run_captured(s.replies, steps, []() -> int {
        const int status = open_outputs();
        // A status of zero or more from open_outputs() ends the run there, without the dialogue; a
        // negative one lets it go on.
        if (status >= 0) return status;
        kestu_main();
        return 0;
    });
    // Whatever is in the directory now is recorded, untouched inputs and leftover temporary files
    // included, because check_files() needs both.
    for (const auto& entry : fs::directory_iterator(sandbox())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        o.files_after[entry.path().filename().string()] = text.str();
    }
    return o;
}

// Runs the kestu-eph entry on the queries as standard input, with no step budget. The files left
// behind are not collected, so files_after is not filled in.
Outcome run_eph(const std::string& queries, const std::vector<std::string>& options,
                const std::map<std::string, std::string>& files) {
    sandbox();
    place_files(files);
    reset_module_state();
    return run_captured(queries, 0, [&options] {
        std::vector<std::string> words{"kestu-eph"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        // The pointers lead into the strings of words, so words must not grow after this loop. The
        // closing null matches what main() receives, and argc leaves it out.
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        return kestu_eph_main(static_cast<int>(words.size()), argv.data());
    });
}

void check_script(const std::string& out, const Session& s, const ScriptCheck& opt) {
    std::string input = s.replies;
    // Everything the session supplied, joined in one text. Output that also occurs here may be an
    // echo, so the checks below do not blame the program for it.
    for (const auto& [name, bytes] : s.files) input += name + '\n' + bytes;

    // The last lines of the templates that have no line end, when output running into
    // them is not held against the program (see ScriptCheck).
    std::vector<std::string> open_tails;
    if (!opt.line_starts)
        for (const char* name : {"camera.ini", "exposure.ini"}) {
            auto it = s.files.find(name);
            if (it == s.files.end()) continue;
            const std::string& t = it->second;
            // For "a\nfoo" the tail is "foo". With no line end at all rfind() gives npos, npos + 1
            // wraps to 0, and the whole text is the tail.
            if (!t.empty() && t.back() != '\n') open_tails.push_back(t.substr(t.rfind('\n') + 1));
            // A line cut at a NUL: its text up to the NUL.
            for (std::size_t nul = t.find('\0'); nul != std::string::npos; nul = t.find('\0', nul + 1)) {
                // For "ab\nset", a NUL and more text, the tail is "set": from the last line end
                // before the NUL up to the NUL.
                const std::size_t from = t.rfind('\n', nul);
                open_tails.push_back(t.substr(from == std::string::npos ? 0 : from + 1,
                                              nul - (from == std::string::npos ? 0 : from + 1)));
            }
        }

    const std::vector<std::string> lines = split_lines(out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The last line may have been cut short, for instance by the step budget, so it is judged
        // only if a line end follows it.
        const bool complete = i + 1 < lines.size() || (!out.empty() && out.back() == '\n');
        if (!complete) break;
        // A line that the input holds whole may be an echo of it (a template line).
        if (input.find(line) != std::string::npos) continue;
        bool runs_on = false;
        // rfind(tail, 0) == 0 asks whether the line starts with the tail. Empty tails are left out
        // because they would match any line and switch the checks off.
        for (const std::string& tail : open_tails) runs_on = runs_on || (!tail.empty() && line.rfind(tail, 0) == 0);
        if (runs_on) continue;
        if (line.rfind("goto:", 0) == 0) check_goto(line);
        if (line.rfind("closecommport:", 0) == 0 && line != "closecommport:")
            fail("closecommport: not alone on its line", line);
        if (line.rfind("setfilename:", 0) == 0) {
            // "setfilename:" is 12 characters long. "setfilename:M31" passes; a bare
            // "setfilename:" or one with a blank or tab after the colon fails.
            const std::string name = line.substr(12);
            if (name.empty() || name.find_first_of(" \t") != std::string::npos)
                fail("setfilename: without a single word", line);
        }
    }
    if (!opt.line_starts) return;

    for (const char* keyword : {"goto:", "setfilename:", "closecommport:"}) {
        if (input.find(keyword) != std::string::npos) continue;  // may come back in an echo
        for (std::size_t pos = out.find(keyword); pos != std::string::npos; pos = out.find(keyword, pos + 1)) {
            if (!has_line_end_before(out, pos)) {
                std::size_t from = out.rfind('\n', pos);
                from = from == std::string::npos ? 0 : from + 1;
                // The report shows the line from its start to 20 characters past the place where
                // the keyword begins.
                fail(std::string(keyword) + " in the middle of a line", out.substr(from, pos - from + 20));
            }
        }
    }

    // A template command line must end its output line: nothing may run into it.
    for (const char* name : {"camera.ini", "exposure.ini"}) {
        auto it = s.files.find(name);
        if (it == s.files.end()) continue;
        for (std::string t : split_lines(it->second)) {
            if (!t.empty() && t.back() == '\r') t.pop_back();
            // Blank lines and those starting with ';' are no commands. If the input itself holds
            // the line followed by ';', such output could be a plain echo and proves nothing.
            if (t.empty() || t[0] == ';' || input.find(t + ';') != std::string::npos) continue;
            for (const std::string& line : lines)
                if (line.size() > t.size() && line.compare(0, t.size(), t) == 0 && line[t.size()] == ';')
                    fail(std::string("output run into a line of ") + name, line);
        }
    }
}

// Pairs the answer lines with the query lines by position, so the count is compared before any
// answer is looked at. An error line counts as an answer.
void check_eph(const std::string& out, const std::string& queries) {
    // The query lines that get an answer, by the name of the query: lines as kestu-eph
    // reads them (LF, CRLF or a lone CR ends a line; a leading byte-order mark is no part
    // of the first), less the blank ones and the comments.
    std::string text = queries;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::string unified;
    for (std::size_t k = 0; k < text.size(); ++k) {
        // "a\r\nb\rc" becomes "a\nb\nc": a CR turns into a line end and swallows an LF right after
        // it, so CRLF does not add a blank line.
        if (text[k] == '\r') {
            unified += '\n';
            if (k + 1 < text.size() && text[k + 1] == '\n') ++k;
        } else {
            unified += text[k];
        }
    }
    std::vector<std::string> asked;
    std::istringstream in(unified);
    std::string q;
    while (std::getline(in, q)) {
        std::size_t first = q.find_first_not_of(" \t\r");
        if (first == std::string::npos || q[first] == '#') continue;
        std::istringstream words(q);
        std::string name;
        words >> name;
        asked.push_back(name);
    }
    if (!out.empty() && out.back() != '\n') fail("answer without a line end", out.substr(out.rfind('\n') + 1));
    const std::vector<std::string> lines = split_lines(out);
    if (lines.size() != asked.size())
        fail("answers do not match the queries",
             std::to_string(lines.size()) + " answers to " + std::to_string(asked.size()) + " queries");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A query of the tool's own must be known (the name may hold a NUL, which the
        // message does not show: compare the name asked).
        for (const char* name :
             {"deltat", "obliquity", "nutation", "precess", "nutate", "sidereal", "refraction", "helio", "elements",
              "moonrect", "moonpolar", "apparent", "star", "altaz", "site", "riseset", "twilight", "moon"})
            if (asked[i] == name && line.rfind("error: unknown query", 0) == 0) fail("a query went missing", line);
        if (line.rfind("error: ", 0) == 0) continue;
        std::vector<double> numbers;
        std::size_t start = 0;
        // Splits at single blanks. Two blanks in a row, or one at the end, give an empty word,
        // which is refused below just like a word strtod() does not use up, such as "12x".
        while (true) {
            std::size_t blank = line.find(' ', start);
            const std::string word = line.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
            // An event that does not happen.
            const bool event_query = asked[i] == "riseset" || asked[i] == "twilight";
            if (event_query && word == "none") {
                // NAN keeps the place of the missing event, so the counts of three and eight still
                // hold, while outside() passes over it.
                numbers.push_back(NAN);
                if (blank == std::string::npos) break;
                start = blank + 1;
                continue;
            }
            char* end = nullptr;
            numbers.push_back(std::strtod(word.c_str(), &end));
            if (word.empty() || *end != '\0') fail("answer that is not a line of numbers", line);
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        // Answers with a stated range (a value that is not a number is not held to it).
        auto outside = [](double v, double lo, double hi) { return std::isfinite(v) && (v < lo || v > hi); };
        // outside() accepts both ends of its range, so the excluded upper end, 86400, is tested
        // separately.
        if (asked[i] == "sidereal" &&
            (numbers.size() != 1 || outside(numbers[0], 0.0, 86400.0) || numbers[0] == 86400.0))
            fail("sidereal time outside [0, 86400)", line);
        if (asked[i] == "altaz" &&
            (numbers.size() != 2 || outside(numbers[0], -90.0, 91.0) || outside(numbers[1], 0.0, 360.0)))
            fail("altitude or azimuth out of range", line);
        if (asked[i] == "riseset" && numbers.size() != 3) fail("riseset answers three events", line);
        if (asked[i] == "twilight" && numbers.size() != 8) fail("twilight answers eight events", line);
        if (asked[i] == "moon" &&
            (numbers.size() != 6 || outside(numbers[2], -90.0, 91.0) || outside(numbers[3], 0.0, 360.0) ||
             outside(numbers[4], 0.0, 1.0) || outside(numbers[5], 0.0, 31.0)))
            fail("the Moon's altitude, azimuth, lit fraction or age out of range", line);
    }
}

namespace {

// An output file's name from a bundle: its first line, of the characters a bundle's file
// names have, so that it stays in the working directory.
std::string output_name(const std::string& text) {
    // Characters not allowed are dropped and the rest close up: "out/a b.txt" becomes "outab.txt".
    // At most 64 are kept, and the result may be empty, which leaves that output unnamed.
    std::string name;
    for (char c : text.substr(0, text.find('\n'))) {
        if (name.size() >= 64) break;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') name += c;
    }
    return name;
}

}  // namespace

// Splits fuzz input into a Session. Text before the first marker is the replies; a marker line
// names the file whose bytes follow, or is --script or --chart, whose next line names an output.
// Any bytes parse, since bad names are replaced and not refused. make_bundle() writes the same
// format.
Session parse_bundle(const std::string& bytes) {
    // The next marker at or after from: "@@ " at the start or just after a line end.
    auto next_marker = [&bytes](std::size_t from) {
        for (std::size_t p = bytes.find("@@ ", from); p != std::string::npos; p = bytes.find("@@ ", p + 1))
            if (p == 0 || bytes[p - 1] == '\n') return p;
        return std::string::npos;
    };
    Session s;
    std::string rest;  // what follows the first line of an output's entry
    // Where the bytes up to the next marker go. Pointers into s.files stay valid as entries are
    // added, because a std::map does not move its elements.
    std::string* target = &s.replies;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = next_marker(pos);
        if (at == std::string::npos) {
            target->append(bytes, pos, std::string::npos);
            return s;
        }
        // "y\n@@ a.ini\nX" gives the replies "y" and a.ini the content "X". When the marker stands
        // right at pos there is nothing to add, and at - 1 - pos would wrap.
        if (at > pos) target->append(bytes, pos, at - 1 - pos);  // the line end is the marker's
        std::size_t eol = bytes.find('\n', at);
        if (eol == std::string::npos) eol = bytes.size();
        std::string name = bytes.substr(at + 3, eol - at - 3);
        // A name of dots alone is refused, as "." and ".." are directories. With the character
        // test below, no accepted name holds a slash.
        bool good = !name.empty() && name.size() <= 64 && name.find_first_not_of('.') != std::string::npos;
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) good = false;
        std::string* option = name == "--script" ? &s.script : name == "--chart" ? &s.chart : nullptr;
        pos = eol < bytes.size() ? eol + 1 : bytes.size();
        if (option != nullptr) {
            std::size_t end = bytes.find('\n', pos);
            *option = output_name(bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
            target = &rest;
        } else {
            // Bad names all share the entry "unnamed".
            target = &s.files[good ? name : "unnamed"];
        }
        // A name that comes up again starts afresh, so its last entry wins.
        target->clear();
    }
}

// Runs a session and applies the strict form of the script check. The file checks follow only if
// the session names a script or chart output.
void run_and_check(const Session& s, long steps) {
    const Outcome o = run_dialogue(s, steps);
    ScriptCheck opt;
    opt.line_starts = true;
    check_script(o.out, s, opt);
    if (!s.script.empty() || !s.chart.empty()) check_files(s, o);
}

// A single pass over the bytes with a stack of open element names. It knows elements, attributes,
// comments, entities and a leading declaration; other markup such as a DOCTYPE fails as a tag
// without a name. On failure, why says what was wrong and where.
bool well_formed_xml(const std::string& doc, std::string& why) {
    std::vector<std::string> open;
    std::size_t i = 0;
    const std::size_t n = doc.size();
    // i is captured by reference, so the message gives the scan position at the moment of the
    // fault. Returning false lets callers write return fault(...).
    auto fault = [&](const std::string& what) {
        why = what + " at byte " + std::to_string(i);
        return false;
    };
    auto is_name = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
    };
    // An entity after '&': one of the five, or a character number.
    auto entity = [&](std::size_t at) {
        const std::size_t semi = doc.find(';', at);
        // The distance limit keeps a stray '&' from pairing with a ';' far away.
        if (semi == std::string::npos || semi - at > 10) return false;
        const std::string e = doc.substr(at + 1, semi - at - 1);
        if (e == "amp" || e == "lt" || e == "gt" || e == "quot" || e == "apos") return true;
        if (e.size() < 2 || e[0] != '#') return false;
        for (std::size_t k = 1; k < e.size(); ++k)
            if (!std::isdigit(static_cast<unsigned char>(e[k])) && !(k == 1 && e[k] == 'x')) return false;
        return true;
    };
    bool root_seen = false;
    if (doc.compare(0, 5, "<?xml") == 0) {
        i = doc.find("?>");
        if (i == std::string::npos) return fault("unclosed declaration");
        i += 2;
    }
    while (i < n) {
        const char c = doc[i];
        if (c == '&') {
            if (!entity(i)) return fault("bad entity");
            // Only the '&' is passed; the rest of the entity is then read as ordinary text.
            ++i;
        } else if (c == '<') {
            if (doc.compare(i, 4, "<!--") == 0) {
                const std::size_t end = doc.find("-->", i + 4);
                if (end == std::string::npos) return fault("unclosed comment");
                i = end + 3;
                continue;
            }
            const bool closing = i + 1 < n && doc[i + 1] == '/';
            std::size_t k = i + (closing ? 2 : 1);
            const std::size_t name_start = k;
            while (k < n && is_name(doc[k])) ++k;
            if (k == name_start) return fault("tag without a name");
            const std::string name = doc.substr(name_start, k - name_start);
            if (closing) {
                while (k < n && doc[k] == ' ') ++k;
                if (k >= n || doc[k] != '>') return fault("bad closing tag");
                // Elements must close in reverse order of opening, so the name has to match the
                // top of the stack; in "<a><b></a>" the "</a>" finds b there and fails.
                if (open.empty() || open.back() != name) return fault("</" + name + "> closes nothing open");
                open.pop_back();
                i = k + 1;
                continue;
            }
            if (open.empty() && root_seen) return fault("a second root element");
            root_seen = true;
            // Attributes: name="value" or name='value'.
            for (;;) {
                while (k < n && (doc[k] == ' ' || doc[k] == '\n' || doc[k] == '\t' || doc[k] == '\r')) ++k;
                if (k >= n) return fault("unclosed tag <" + name);
                if (doc[k] == '>' || doc.compare(k, 2, "/>") == 0) break;
                const std::size_t attr = k;
                while (k < n && is_name(doc[k])) ++k;
                // The k + 1 >= n test comes before doc[k + 1] is read, so a document cut off after
                // the '=' is reported as a fault.
                if (k == attr || k + 1 >= n || doc[k] != '=' || (doc[k + 1] != '"' && doc[k + 1] != '\''))
                    return fault("bad attribute in <" + name);
                const char quote = doc[k + 1];
                std::size_t v = k + 2;
                while (v < n && doc[v] != quote) {
                    if (doc[v] == '<') return fault("'<' in an attribute of <" + name);
                    if (doc[v] == '&' && !entity(v)) return fault("bad entity in an attribute of <" + name);
                    ++v;
                }
                if (v >= n) return fault("unclosed attribute in <" + name);
                k = v + 1;
            }
            if (doc[k] == '>') {
                // A tag ending in "/>" is not pushed, since no closing tag will come for it.
                open.push_back(name);
                i = k + 1;
            } else {
                i = k + 2;
            }
        } else {
            // The cast matters where char is signed: bytes of 0x80 and up would be negative there
            // and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
                return fault("control character");
            if (open.empty() && c != '\n' && c != ' ') return fault("text outside the root element");
            ++i;
        }
    }
    if (!open.empty()) return fault("<" + open.back() + "> not closed");
    if (!root_seen) return fault("no element");
    return true;
}

// Compares the directory after the run with the files the session put there: inputs unchanged,
// nothing removed, no temporary files after a run that ended, and new or altered files complete.
void check_files(const Session& s, const Outcome& o) {
    const bool ended = !o.budget_spent;
    for (const auto& [name, bytes] : o.files_after) {
        (void)bytes;
        if (name.find(".kestu-") != std::string::npos && ended) fail("temporary file left behind", name);
    }
    // A file absent both before and after counts as unchanged; one that appeared, vanished or has
    // other bytes does not.
    auto unchanged = [&](const std::string& name) {
        auto before = s.files.find(name);
        auto after = o.files_after.find(name);
        if (before == s.files.end()) return after == o.files_after.end();
        return after != o.files_after.end() && after->second == before->second;
    };
    // The inputs: those of the current folder and the star catalogue the run names.
    for (const char* const* name = start_inputs; *name != nullptr; ++name)
        if (!unchanged(*name)) fail("an input was changed", *name);
    const std::string using_catalogue = "; Using catalog file : <";
    for (std::size_t at = o.out.find(using_catalogue); at != std::string::npos;
         at = o.out.find(using_catalogue, at + 1)) {
        const std::size_t from = at + using_catalogue.size();
        const std::size_t end = o.out.find(">\n", from);
        if (end == std::string::npos) break;
        const std::string name = o.out.substr(from, end - from);
        // The name is taken from the program's own output, so it is checked only if the session
        // supplied a file of that name.
        if (s.files.count(name) && !unchanged(name)) fail("the catalogue was changed", name);
    }
    // What the run changed in the working directory.
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : o.files_after)
        if (name.find(".kestu-") == std::string::npos && !unchanged(name)) changed.push_back(name);
    // The list of changed files is built from what is there now, so a file that vanished needs
    // this test of its own.
    for (const auto& [name, bytes] : s.files)
        if (!o.files_after.count(name)) fail("a file was removed", name);
    if (!changed.empty() && !ended) fail("a run cut off put a file in place", changed.front());
    // Statuses 0 and 1 may both leave a finished output; with any other status the directory must
    // be as it was.
    if (!changed.empty() && ended && o.status != 0 && o.status != 1)
        fail("a failed run put a file in place", changed.front());
    for (const std::string& name : changed) {
        const std::string& bytes = o.files_after.at(name);
        if (name == s.script) {
            ScriptCheck opt;
            check_script(bytes, s, opt);
            std::size_t end = bytes.size();
            while (end > 0 && bytes[end - 1] == '\n') --end;
            // Trailing line ends are already stripped, so for "a\nclosecommport:\n" end is 16,
            // start is 1, and last is the 14 characters of "closecommport:".
            const std::size_t start = bytes.rfind('\n', end == 0 ? 0 : end - 1);
            const std::string last = bytes.substr(start == std::string::npos ? 0 : start + 1,
                                                  end - (start == std::string::npos ? 0 : start + 1));
            if (last != "closecommport:") fail("a script file that landed does not end with closecommport:", last);
        } else {
            std::string why;
            if (!well_formed_xml(bytes, why)) fail("a chart file that is not well-formed XML: " + why, name);
        }
    }
}

// The example files with one of them replaced, or added if the name is new, so a target can vary a
// single file in an otherwise working session.
Session example_session(const std::string& replies, const std::string& file, const std::string& bytes) {
    Session s;
    s.files = example_files();
    s.files[file] = bytes;
    s.replies = replies;
    return s;
}

std::string make_bundle(const Session& s) {
    std::string b = s.replies;
    for (const auto& [name, bytes] : s.files) {
        // This line end belongs to the marker, and parse_bundle() drops it again. At the very
        // start none is needed, since a marker may open the bundle.
        if (!b.empty()) b += '\n';
        b += "@@ " + name + '\n' + bytes;
    }
    for (const auto& [option, name] : {std::pair{"--script", s.script}, std::pair{"--chart", s.chart}})
        if (!name.empty()) b += std::string(b.empty() ? "" : "\n") + "@@ " + option + '\n' + name;
    return b;
}

}  // namespace fuzz

// The per-step routines, reached through the linker's --wrap: each call is one step of
// the budget. The names are the linker's (--wrap=SYMBOL makes __wrap_SYMBOL and
// __real_SYMBOL), reserved identifiers by necessity.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" int __real__Z6updatev();
// The step is counted before the real routine is called, so the call that goes over the budget
// throws and its work is not done.
extern "C" int __wrap__Z6updatev() {
    fuzz::count_step();
    return __real__Z6updatev();
}
extern "C" int __real__Z5rstarP7catstar(catstar* star);
// Shares its counter with the wrapper above: the budget covers the calls of both routines
// together.
extern "C" int __wrap__Z5rstarP7catstar(catstar* star) {
    fuzz::count_step();
    return __real__Z5rstarP7catstar(star);
}
// NOLINTEND(bugprone-reserved-identifier)
