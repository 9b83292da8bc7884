#include "observe/textline.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace observe_io {

bool read_line(std::FILE* f, std::string& line) {
    line.clear();
    char buf[4096];
    bool got = false;
    while (std::fgets(buf, sizeof buf, f)) {
        got = true;
        line += buf;
        if (!line.empty() && line.back() == '\n') break;
    }
    return got;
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
    if (end == s || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool to_int(const std::string& word, int& value) {
    if (word.empty()) return false;
    const char* s = word.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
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

}  // namespace observe_io
