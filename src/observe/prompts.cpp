// The console prompts. Every typed value goes through getnum: it shows the variable's
// current value as the default, reads one reply line and, when the reply is not empty,
// converts it into the variable. An empty reply keeps the value; a reply that is not
// wholly a decimal number, or that is too long to read, is answered with a one-line
// message and the same question again. Values outside what the question allows (a month,
// an hour, a count) are refused the same way, with the last accepted value as default.
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "common/output.h"
#include "common/state.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/textline.h"
#include "time/time.h"

// The four format kinds; getnum tells them apart by which of these variables is passed.
const char* const intfmt = "%d";
const char* const lngfmt = "%ld";
const char* const dblfmt = "%lf";
const char* const strfmt = "%s";

namespace {

// Reads one line of standard input without its line end. Returns LineRead::end when the
// input has ended before any character of a new line; input that cannot be read, or that
// runs on without a line end, ends the program.
// The reader of the replies, kept between prompts (a line end split across reads, and
// whether the first line, which may begin with a byte-order mark, is still to come).
observe_io::ReplyReader& reply_reader() { return observe_session.replies; }

observe_io::LineRead read_reply(std::string& line) {
    observe_io::ReplyReader& in = reply_reader();
    const observe_io::LineRead r = in.next(line);
    if (r == observe_io::LineRead::end && in.failed()) {
        warn("cannot read standard input: %s", std::strerror(errno));
        finish(exit_input);
    }
    if (r == observe_io::LineRead::endless) {
        warn("cannot read standard input: a line runs on for more than %zu bytes without a line end",
             observe_io::max_run_on_bytes);
        finish(exit_input);
    }
    return r;
}

const char* skip_blanks(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// True when p holds nothing but blanks.
bool only_blanks(const char* p) { return *skip_blanks(p) == '\0'; }

// The reply as a decimal integer: blanks around it, an optional sign, digits and nothing
// else. Values beyond the variable's range saturate at its ends.
template <class I>
bool scan_integer(const std::string& reply, I* out) {
    const char* start = skip_blanks(reply.c_str());
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(start, &end, 10);
    if (end == start || !only_blanks(end) || reply.find('\0') != std::string::npos) return false;
    if (v < std::numeric_limits<I>::min()) v = std::numeric_limits<I>::min();
    if (v > std::numeric_limits<I>::max()) v = std::numeric_limits<I>::max();
    *out = static_cast<I>(v);
    return true;
}

// The reply as a finite decimal number, blanks around it allowed.
bool scan_double(const std::string& reply, double* out) {
    const char* start = skip_blanks(reply.c_str());
    const std::size_t n = observe_io::decimal_length(start, std::strlen(start));
    double v = 0.0;
    if (!observe_io::parse_decimal(start, n, v) || !only_blanks(start + n) || reply.find('\0') != std::string::npos)
        return false;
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

namespace {

// The prompt with the variable's current value as its default.
void show_prompt(const char* prompt, const void* value, const char* format) {
    std::printf("%s (", prompt);
    if (format == intfmt)
        std::printf("%d", *static_cast<const int*>(value));
    else if (format == lngfmt)
        std::printf("%ld", *static_cast<const long*>(value));
    else if (format == dblfmt)
        std::printf("%lf", *static_cast<const double*>(value));
    else if (format == strfmt)
        std::printf("%s", static_cast<const std::string*>(value)->c_str());
    else
        std::printf("Illegal input format\n");
    std::printf(") ? ");
    errno = 0;
    check_output(std::fflush(stdout) == 0 ? 0 : errno);
}

}  // namespace

int getnum(const char* prompt, void* value, const char* format) {
    show_prompt(prompt, value, format);
    for (;;) {
        std::string reply;
        const observe_io::LineRead r = read_reply(reply);
        if (r == observe_io::LineRead::end) {
            // Standard input has ended: there is no one left to answer.
            std::printf("\n");
            finish(0);
        }
        if (r == observe_io::LineRead::too_long) {
            std::printf("A reply longer than %zu bytes cannot be read. Please answer again.\n",
                        observe_io::max_line_bytes);
            show_prompt(prompt, value, format);
            continue;
        }
        if (reply.empty()) return 0;

        bool ok = true;
        if (format == intfmt)
            ok = scan_integer(reply, static_cast<int*>(value));
        else if (format == lngfmt)
            ok = scan_integer(reply, static_cast<long*>(value));
        else if (format == dblfmt)
            ok = scan_double(reply, static_cast<double*>(value));
        else if (format == strfmt)
            scan_word(reply, static_cast<std::string*>(value));
        if (ok) return 0;
        std::printf("Not a number: \"%s\". Please answer again.\n", observe_io::shown(reply).c_str());
        show_prompt(prompt, value, format);
    }
}

namespace {

// Asks for *value until the reply lies within [lo, hi]; a reply outside is refused with
// "<what> out of range." and the last accepted value as the default.
template <class T>
void get_within(const char* prompt, T* value, const char* format, T lo, T hi, const char* what) {
    for (;;) {
        const T accepted = *value;
        getnum(prompt, value, format);
        if (*value >= lo && *value <= hi) return;
        std::printf("%s out of range.\n", what);
        *value = accepted;
    }
}

}  // namespace

double zgetdate() {
    // A refused year or month is asked for again, with the last accepted value as the
    // default, so that every later reply still meets its own question.
    for (;;) {
        const long accepted = cyear;
        getnum("Calendar date: Year", &cyear, lngfmt);
        if (cyear > 53994 || cyear < -4713) {
            std::printf("Year out of range.\n");
        } else if (cyear == 0) {
            std::printf("There is no year 0.\n");
        } else {
            break;
        }
        cyear = accepted;
    }
    get_within("Month (1-12)", &month, intfmt, 1, 12, "Month");
    getnum("Day.fraction", &day, dblfmt);
    return caltoj(cyear, month, day);
}

double gethms() {
    get_within("Time: Hours", &hours, intfmt, 0, 24, "Hours");
    get_within("Minutes", &minutes, intfmt, 0, 60, "Minutes");
    get_within("Seconds", &seconds, dblfmt, 0.0, 60.0, "Seconds");
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

void getcount(const char* prompt, int* count) {
    get_within(prompt, count, intfmt, 1, std::numeric_limits<int>::max(), "Count");
}
