#include "observe/textline.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/output.h"

namespace observe_io {

namespace {

// One byte of f; the stream is read by this thread alone.
inline int next_byte(std::FILE* f) { return getc_unlocked(f); }

}  // namespace

bool read_line(std::FILE* f, std::string& line) {
    line.clear();
    int c;
    bool got = false;
    while ((c = next_byte(f)) != EOF) {
        got = true;
        if (c == '\n') break;
        if (c == '\r') {
            // CR LF is one line end; a lone CR ends the line by itself. Looking past the
            // last CR of a file must not set the end-of-file indicator: that is left to
            // the next read, as after a LF.
            const int d = next_byte(f);
            if (d == EOF) {
                if (!std::ferror(f)) std::clearerr(f);
            } else if (d != '\n') {
                std::ungetc(d, f);
            }
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (got && c != EOF) line.push_back('\n');
    return got;
}

void strip_bom(std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
}

namespace {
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

bool to_double(const std::string& word, double& value) {
    if (word.empty()) return false;
    const char* s = word.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    // The whole word, up to its last byte (a NUL inside it is not the end of the word).
    if (end != s + word.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool to_int(const std::string& word, int& value) {
    if (word.empty()) return false;
    const char* s = word.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end != s + word.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

bool scan_double(const std::string& line, double& value) {
    const char* s = line.c_str();
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s) return false;
    value = v;
    return true;
}

bool scan_int(const std::string& line, int& value) {
    const char* s = line.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

Value first_double(const std::string& line, double& value) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return Value::empty;
    const std::string& s = w[0];
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || end != s.c_str() + s.size()) return Value::not_number;
    if (!std::isfinite(v)) return Value::not_finite;
    value = v;
    return Value::ok;
}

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

std::string shown(const std::string& line) {
    std::string out;
    for (char c : line) {
        if (c == '\n') continue;
        out.push_back((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f ? '?' : c);
    }
    return out;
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
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

ConfigFile::ConfigFile(const char* name) : name_(name) {
    f_ = open_readable(name);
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
    if (!read_line(f_, line)) {
        if (std::ferror(f_)) {
            warn("cannot read %s: %s", name_, std::strerror(errno));
            finish(exit_input);
        }
        return false;
    }
    if (++number_ == 1) strip_bom(line);
    return true;
}

void ConfigFile::report(const std::string& line, const std::string& why, const std::string& used) const {
    warn("%s line %d: \"%s\": %s; %s", name_, number_, shown(line).c_str(), why.c_str(), used.c_str());
}

void ConfigFile::fail(const std::string& line, const std::string& why) const {
    warn("%s line %d: \"%s\": %s; stopping", name_, number_, shown(line).c_str(), why.c_str());
    finish(exit_input);
}

bool ReplyReader::next(std::string& line) {
    line.clear();
    int c;
    bool got = false;
    while ((c = std::getc(f_)) != EOF) {
        if (after_cr_) {
            after_cr_ = false;
            if (c == '\n') continue;
        }
        got = true;
        if (c == '\n') break;
        if (c == '\r') {
            after_cr_ = true;
            break;
        }
        line.push_back(static_cast<char>(c));
    }
    if (got && first_) {
        strip_bom(line);
        first_ = false;
    }
    return got;
}

}  // namespace observe_io
