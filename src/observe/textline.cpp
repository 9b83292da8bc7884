/*
 * Reads text line by line from files and replies, and turns the words of a line into numbers. LF,
 * CR LF and a lone CR each end a line, and lengths are bounded so that a stream without line ends
 * cannot fill the memory or hold the reader forever. ConfigFile builds on read_bounded_line,
 * counts the lines for its messages and ends the session on input it cannot use; ReplyReader has
 * its own loop, because it must not read past a CR. The number readers leave their result
 * untouched when the text is no number.
 */
#include "observe/textline.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/decimal_number.h"
#include "common/output.h"

namespace observe_io {

namespace {

// One byte of f; the stream is read by this thread alone.
inline int next_byte(std::FILE* f) { return getc_unlocked(f); }

}  // namespace

namespace {

// After a CR: CR LF is one line end, a lone CR ends the line by itself. Looking past the
// last CR of a file must not set the end-of-file indicator: that is left to the next
// read, as after a LF.
void finish_cr(std::FILE* f) {
    const int d = next_byte(f);
    if (d == EOF) {
        // Only a plain end of file is cleared; a read error stays set, so that the caller can
        // still tell it from the end.
        if (!std::ferror(f)) std::clearerr(f);
    } else if (d != '\n') {
        std::ungetc(d, f);
    }
}

// Drops the rest of a line too long to read, up to and with its line end.
LineRead drop_rest(std::FILE* f) {
    // The count starts after the bytes already read into the line. An end of file here still gives
    // too_long, and the next read reports the end.
    for (std::size_t dropped = 0; dropped < max_run_on_bytes; ++dropped) {
        const int c = next_byte(f);
        if (c == EOF || c == '\n') return LineRead::too_long;
        if (c == '\r') {
            finish_cr(f);
            return LineRead::too_long;
        }
    }
    return LineRead::endless;
}

}  // namespace

// Whatever ended the line, the text gets a single LF: "ab" CR LF comes back as "ab" LF. A last
// line without a line end has none. For too_long and endless the line is left empty.
LineRead read_bounded_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool got = false;
    while ((c = next_byte(f)) != EOF) {
        got = true;
        if (c == '\n') break;
        if (c == '\r') {
            finish_cr(f);
            break;
        }
        // Tested before the byte is added, so a line of exactly max_line_bytes followed by its
        // line end is still accepted.
        if (line.size() == max_line_bytes) {
            line.clear();
            line.shrink_to_fit();
            return drop_rest(f);
        }
        line.push_back(static_cast<char>(c));
    }
    // Tells the end of the file from an empty line, which has at least its line end.
    if (!got) return LineRead::end;
    if (c != EOF) line.push_back('\n');
    return LineRead::line;
}

// For callers that know only line or end: a line too long is replaced by a NUL, which keeps it
// from passing for an empty line. The lengths are given explicitly because a NUL would end a C
// string at once.
bool read_line(std::FILE* f, std::string& line) {
    switch (read_bounded_line(f, line)) {
    case LineRead::line: return true;
    case LineRead::end: return false;
    case LineRead::too_long: line.assign("\0\n", 2); return true;
    case LineRead::endless: line.assign(1, '\0'); return true;
    }
    return false;
}

void strip_bom(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

namespace {
// A fixed set, independent of the locale. NUL is not in it, so it stays part of a word.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && is_separator(text[i])) ++i;
        std::size_t start = i;
        while (i < n && !is_separator(text[i])) ++i;
        if (i > start) out.emplace_back(text, start, i - start);
    }
    return out;
}

// The leading :: reaches the global function; without it the name would find this one.
std::size_t decimal_length(const char* text, std::size_t n) { return ::decimal_length(std::string_view(text, n)); }

bool parse_decimal(const char* text, std::size_t n, double& value) {
    return decimal_number(std::string_view(text, n), value);
}

// Takes any case and one sign: "-INF", "NaN" and "nan(1)" match, while "nan(" alone does not.
bool names_non_finite(const std::string& word) {
    std::string w;
    for (char c : word) w.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.erase(0, 1);
    if (w == "inf" || w == "infinity" || w == "nan") return true;
    return w.size() > 4 && w.compare(0, 4, "nan(") == 0 && w.back() == ')';
}

bool to_double(const std::string& word, double& value) { return parse_decimal(word.data(), word.size(), value); }

// The whole word must be the number: "12" passes, "12a" does not. Leading space is refused first
// because strtol would skip it, and comparing the end with the word's size also catches a NUL
// inside the word.
bool to_int(const std::string& word, int& value) {
    if (word.empty() || std::isspace(static_cast<unsigned char>(word[0]))) return false;
    const char* s = word.c_str();
    char* end = nullptr;
    errno = 0;
    // long can be wider than int, so the bounds of int are checked besides ERANGE.
    long v = std::strtol(s, &end, 10);
    if (end != s + word.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool scan_double(const std::string& line, double& value) {
    const std::size_t n = decimal_length(line.data(), line.size());
    double v = 0.0;
    if (n == 0 || !parse_decimal(line.data(), n, v)) return false;
    value = v;
    return true;
}

// Unlike to_int, accepts text after the number: "2 comment" gives 2, while a line that starts with
// a space or a letter is refused.
bool scan_int(const std::string& line, int& value) {
    if (line.empty() || std::isspace(static_cast<unsigned char>(line[0]))) return false;
    const char* s = line.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// Only the first word counts, so a remark may follow the value: "48.2 latitude" gives 48.2, but
// "48.2deg" is not a number, since the number does not fill the word.
Value first_double(const std::string& line, double& value) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return Value::empty;
    const std::string& s = w[0];
    if (decimal_length(s.data(), s.size()) != s.size())
        return names_non_finite(s) ? Value::not_finite : Value::not_number;
    if (!parse_decimal(s.data(), s.size(), value)) return Value::not_finite;  // overflows
    return Value::ok;
}

// A number out of range still returns ok, with the nearest limit of long long as its value, so the
// caller must check its own bounds.
Value first_integer(const std::string& line, long long& value) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return Value::empty;
    const std::string& s = w[0];
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str() || end != s.c_str() + s.size()) return Value::not_number;
    value = v;  // saturated by strtoll when out of range
    return Value::ok;
}

// Makes a line fit for a message: control bytes become '?', tabs stay and LF is dropped. The cast
// keeps bytes from 0x80 up, as in UTF-8, from counting as negative and so as control bytes.
std::string shown(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == '\n') continue;
        out.push_back((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f ? '?' : c);
    }
    return out;
}

// UTF-32 is tested first because its little-endian mark, FF FE 00 00, begins with the UTF-16 mark
// FF FE. Returns null when there is neither a mark nor a NUL byte.
const char* wide_encoding(const std::string& first_line) {
    const std::string& l = first_line;
    if (l.compare(0, 4, std::string("\xFF\xFE\0\0", 4)) == 0 || l.compare(0, 4, std::string("\0\0\xFE\xFF", 4)) == 0)
        return "UTF-32";
    if (l.compare(0, 2, "\xFF\xFE") == 0 || l.compare(0, 2, "\xFE\xFF") == 0) return "UTF-16";
    if (l.find('\0') == std::string::npos) return nullptr;
    // Without a mark: UTF-32 holds three NUL bytes beside each ASCII character.
    return l.find(std::string(3, '\0')) != std::string::npos ? "UTF-32" : "UTF-16";
}

std::string number_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::FILE* open_readable(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return nullptr;
    struct stat st;
    // On Linux, fopen can open a directory for reading and only the reads fail, so it is refused
    // here. errno is set after fclose, which may change it.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

ConfigFile::ConfigFile(const char* name) : name_(name) {
    f_ = open_readable(name);
    // A file that does not exist is no error: f_ stays null and next gives no lines. Other
    // failures to open end the session.
    if (!f_ && errno != ENOENT) {
        warn("cannot read %s: %s", name, std::strerror(errno));
        finish(exit_input);
    }
}

ConfigFile::~ConfigFile() {
    if (f_) std::fclose(f_);
}

bool ConfigFile::next(std::string& line) {
    if (!f_) return false;
    // Describes the line read last only, and text_of relies on it; report and fail must therefore
    // be called before the next read.
    too_long_ = false;
    const LineRead r = read_bounded_line(f_, line);
    if (r == LineRead::end) {
        if (std::ferror(f_)) {
            warn("cannot read %s: %s", name_, std::strerror(errno));
            finish(exit_input);
        }
        return false;
    }
    // Lines that are skipped count too, so the numbers in messages match the file.
    ++number_;
    if (r == LineRead::endless)
        fail_file("line " + std::to_string(number_) + " runs on for more than " + std::to_string(max_run_on_bytes) +
                  " bytes without a line end: this is not a text file");
    if (r == LineRead::too_long) {
        // The caller still gets true, with an empty line, so the lines after it keep their places.
        too_long_ = true;
        warn("%s line %d: the line is longer than %zu bytes and cannot be read; it is skipped", name_, number_,
             max_line_bytes);
        return true;
    }
    if (number_ == 1) strip_bom(line);
    return true;
}

std::string ConfigFile::text_of(const std::string& line) const {
    if (too_long_) return "(a line longer than " + std::to_string(max_line_bytes) + " bytes)";
    return "\"" + shown(line) + "\"";
}

void ConfigFile::report(const std::string& line, const std::string& why, const std::string& used) const {
    warn("%s line %d: %s: %s; %s", name_, number_, text_of(line).c_str(), why.c_str(), used.c_str());
}

void ConfigFile::fail(const std::string& line, const std::string& why) const {
    warn("%s line %d: %s: %s; stopping", name_, number_, text_of(line).c_str(), why.c_str());
    finish(exit_input);
}

void ConfigFile::fail_file(const std::string& why) const {
    warn("%s: %s; stopping", name_, why.c_str());
    finish(exit_input);
}

// Does not look past a CR: on a terminal that would wait for input not yet typed. after_cr_
// carries the question to the next call instead. The line comes back without its line end.
LineRead ReplyReader::next(std::string& line) {
    line.clear();
    int c;
    bool got = false;
    bool too_long = false;
    std::size_t dropped = 0;
    while ((c = std::getc(f_)) != EOF) {
        if (after_cr_) {
            after_cr_ = false;
            // Skipped before got is set, so the LF of a final CR LF does not count as one more
            // empty reply.
            if (c == '\n') continue;
        }
        got = true;
        if (c == '\n') break;
        if (c == '\r') {
            after_cr_ = true;
            break;
        }
        // Reading goes on to the line end so that the rest of a long reply is not taken for the
        // next one. Past max_run_on_bytes it gives up in the middle of the line.
        if (too_long) {
            // The rest of a line too long to read, up to its line end.
            if (++dropped > max_run_on_bytes) return LineRead::endless;
            continue;
        }
        if (line.size() == max_line_bytes) {
            too_long = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (!got) return LineRead::end;
    if (first_) {
        strip_bom(line);
        first_ = false;
    }
    return too_long ? LineRead::too_long : LineRead::line;
}

}  // namespace observe_io
