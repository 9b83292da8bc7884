// The console prompts. Every typed value goes through getnum: it shows the variable's
// current value as the default, reads one reply line and, when the reply is not empty,
// converts it into the variable. An empty or unconvertible reply keeps the value.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "common/routines.h"
#include "common/state.h"

// The four format kinds; getnum tells them apart by which of these variables is passed.
const char* const intfmt = "%d";
const char* const lngfmt = "%ld";
const char* const dblfmt = "%lf";
const char* const strfmt = "%s";

namespace {

// Reads one line of standard input, whole whatever its length, without its line end.
// Returns false when the input has ended before any character of a new line.
bool read_reply(std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::getc(stdin)) != EOF) {
        any = true;
        if (c == '\n') return true;
        line.push_back(static_cast<char>(c));
    }
    return any;
}

const char* skip_blanks(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// Leading decimal integer of the reply, as the "%d" and "%ld" conversions read it:
// blanks skipped, an optional sign, digits; whatever follows is ignored. Values beyond
// the variable's range saturate at its ends.
template <class I>
bool scan_integer(const std::string& reply, I* out) {
    const char* start = skip_blanks(reply.c_str());
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(start, &end, 10);
    if (end == start) return false;
    if (v < std::numeric_limits<I>::min()) v = std::numeric_limits<I>::min();
    if (v > std::numeric_limits<I>::max()) v = std::numeric_limits<I>::max();
    *out = static_cast<I>(v);
    return true;
}

bool scan_double(const std::string& reply, double* out) {
    const char* start = skip_blanks(reply.c_str());
    char* end = nullptr;
    double v = std::strtod(start, &end);
    if (end == start) return false;
    *out = v;
    return true;
}

// First word of the reply (blanks and tabs separate words).
bool scan_word(const std::string& reply, std::string* out) {
    const char* p = skip_blanks(reply.c_str());
    const char* q = p;
    while (*q && !std::isspace(static_cast<unsigned char>(*q))) ++q;
    if (q == p) return false;
    out->assign(p, q);
    return true;
}

}  // namespace

int getnum(const char* prompt, void* value, const char* format) {
    std::printf("%s (", prompt);
    if (format == intfmt)
        std::printf("%d", *static_cast<int*>(value));
    else if (format == lngfmt)
        std::printf("%ld", *static_cast<long*>(value));
    else if (format == dblfmt)
        std::printf("%lf", *static_cast<double*>(value));
    else if (format == strfmt)
        std::printf("%s", static_cast<std::string*>(value)->c_str());
    else
        std::printf("Illegal input format\n");
    std::printf(") ? ");
    std::fflush(stdout);

    std::string reply;
    if (!read_reply(reply)) {
        // Standard input has ended: there is no one left to answer.
        std::printf("\n");
        std::exit(0);
    }
    if (reply.empty()) return 0;

    if (format == intfmt)
        scan_integer(reply, static_cast<int*>(value));
    else if (format == lngfmt)
        scan_integer(reply, static_cast<long*>(value));
    else if (format == dblfmt)
        scan_double(reply, static_cast<double*>(value));
    else if (format == strfmt)
        scan_word(reply, static_cast<std::string*>(value));
    return 0;
}

double zgetdate() {
    getnum("Calendar date: Year", &cyear, lngfmt);
    if (cyear > 53994 || cyear < -4713) {
        std::printf("Year out of range.\n");
        return 0.0;
    }
    if (cyear == 0) {
        std::printf("There is no year 0.\n");
        return 0.0;
    }
    getnum("Month (1-12)", &month, intfmt);
    getnum("Day.fraction", &day, dblfmt);
    return caltoj(cyear, month, day);
}

double gethms() {
    getnum("Time: Hours", &hours, intfmt);
    getnum("Minutes", &minutes, intfmt);
    getnum("Seconds", &seconds, dblfmt);
    // Taken in double so that any typed count of hours or minutes stays exact.
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}
