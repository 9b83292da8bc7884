/*
 * Text tests that single out the sessions, queries and output positions to step around. Each
 * public function first asks guards_on and answers false when the guards are off. The numeric
 * tests take numbers as strtod does, so one oversized value is enough to skip the whole input.
 */
#include "fuzz/pending.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace fuzz::pending {
namespace {

// The leading number of a line, as the program's readers take it.
bool leading_number(const std::string& line, double& v) {
    // Trailing text is ignored, so "12abc" gives 12; "1e999" and "inf" give infinity, and a line
    // without a number returns false.
    const char* s = line.c_str();
    char* end = nullptr;
    v = std::strtod(s, &end);
    return end != s;
}

// Counts from 0. A missing line comes back empty, which leading_number refuses, so a short file
// trips no check.
std::string line_of(const std::string& text, int n) {
    std::istringstream in(text);
    std::string line;
    for (int i = 0; i <= n; ++i)
        if (!std::getline(in, line)) return "";
    return line;
}

// NaN compares false with every limit, hence the separate finiteness test.
bool too_big(double v, double limit) { return !std::isfinite(v) || std::fabs(v) > limit; }

// The guards are on unless KESTU_FUZZ_GUARDS=0.
bool guards_on() {
    // Read once, at the first call; later changes to the environment have no effect.
    static const bool on = [] {
        const char* v = std::getenv("KESTU_FUZZ_GUARDS");
        return !(v && std::string(v) == "0");
    }();
    return on;
}

}  // namespace

bool skip_session(const Session& s) {
    if (!guards_on()) return false;
    double v = 0.0;
    if (auto it = s.files.find("kestu.ini"); it != s.files.end()) {
        const std::string& f = it->second;
        if (leading_number(line_of(f, 0), v) && too_big(v, 360.0)) return true;
        if (leading_number(line_of(f, 1), v) && too_big(v, 90.0)) return true;
        // The lower bound is tighter: -5000 passes too_big but is still skipped.
        if (leading_number(line_of(f, 2), v) && (too_big(v, 100000.0) || v < -1000.0)) return true;
        if (leading_number(line_of(f, 6), v) && too_big(v, 1e6)) return true;  // Delta T, seconds
    }
    if (auto it = s.files.find("limits.ini"); it != s.files.end())
        if (leading_number(line_of(it->second, 7), v) && v > 100000.0) return true;
    // Every reply is tested, whatever prompt it answers.
    std::istringstream in(s.replies);
    std::string reply;
    while (std::getline(in, reply))
        if (leading_number(reply, v) && too_big(v, 1e6)) return true;
    return false;
}

bool template_runs_on(const Session& s) {
    if (!guards_on()) return false;
    for (const char* name : {"camera.ini", "exposure.ini"}) {
        auto it = s.files.find(name);
        if (it == s.files.end()) continue;
        if (!it->second.empty() && it->second.back() != '\n') return true;
        // A NUL ends the entry there, and its line end is lost.
        if (it->second.find('\0') != std::string::npos) return true;
    }
    return false;
}

bool after_prompt(const std::string& out, std::size_t pos) {
    if (!guards_on()) return false;
    // Without pos >= 2 the unsigned subtraction would wrap.
    return pos >= 2 && out.compare(pos - 2, 2, "? ") == 0;
}

bool skip_queries(const std::string& queries) {
    if (!guards_on()) return false;
    std::istringstream in(queries);
    std::string word;
    while (in >> word) {
        const char* p = word.c_str();
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // A word like "info" counts too, since strtod reads its start as infinity.
        if (end != p && too_big(v, 1e8)) return true;
    }
    return false;
}

}  // namespace fuzz::pending
