// kestu-eph: answers machine-readable ephemeris queries, one per line, from the same
// library as kestu. The options come first: --site FILE (the site file; kestu.ini in the
// current folder when there is one, the built-in site otherwise) and --degrees. The
// arguments after them are one query; without any the queries come from standard input.
// Each answer is one line of numbers printed with "%.17g", an event that does not happen
// as "none"; an unreadable query is answered "error: <reason>" and makes the exit status 1.
// Output that cannot be written, or standard input or a site file that cannot be read, is
// said on standard error and ends the run with a failure status.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "common/constants.h"
#include "common/output.h"
#include "common/state.h"
#include "common/std_streams.h"
#include "eph/eph_site.h"
#include "eph/query.h"
#include "observe/site_file.h"
#include "observe/textline.h"

namespace {

struct Entry {
    std::string usage, answer;
    QueryFn fn;
    AnswerForm form;
};

std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> queries;
    return queries;
}

// Answers one query line; returns false when it failed.
bool answer(const std::string& line) {
    std::istringstream words(line);
    QueryArgs args;
    std::string name, w;
    words >> name;
    while (words >> w) args.push_back(w);
    auto it = registry().find(name);
    if (it == registry().end()) {
        std::printf("error: unknown query '%s'\n", name.c_str());
        return false;
    }
    try {
        std::vector<double> result = it->second.fn(args);
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (i) std::printf(" ");
            if (it->second.form == AnswerForm::events && std::isnan(result[i]))
                std::printf("none");
            else
                std::printf("%.17g", result[i]);
        }
        std::printf("\n");
        return true;
    } catch (const QueryError& e) {
        std::printf("error: %s\n", e.what());
        return false;
    }
}

bool skipped(const std::string& line) {
    std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

// A name registered twice would answer with whichever file's registrar ran last: refuse it.
QueryRegistrar::QueryRegistrar(const char* name, const char* usage, QueryFn fn, const char* answer, AnswerForm form) {
    if (!registry().emplace(name, Entry{usage, answer, std::move(fn), form}).second) {
        std::fprintf(stderr, "kestu-eph: query '%s' registered twice\n", name);
        std::abort();
    }
}

void expect_args(const QueryArgs& args, std::size_t n, const char* usage) {
    if (args.size() != n) throw QueryError(std::string("usage: ") + usage);
}

double number_arg(const QueryArgs& args, std::size_t i) {
    const std::string& s = args.at(i);
    // A decimal number. An underflow still gives a number (a subnormal or zero); an
    // overflow, nan or an infinity does not give one that any query can use.
    double v = 0.0;
    if (observe_io::parse_decimal(s.data(), s.size(), v)) return v;
    if (observe_io::names_non_finite(s) || observe_io::decimal_length(s.data(), s.size()) == s.size())
        throw QueryError("not a finite number: '" + s + "'");
    throw QueryError("not a number: '" + s + "'");
}

namespace {

void print_help() {
    std::printf(
        "Usage: kestu-eph [OPTION...] QUERY [ARGUMENT...]    answers one query\n"
        "       kestu-eph [OPTION...] < QUERIES             answers one query per line\n"
        "Options:\n"
        "  --site FILE   the site file, as kestu's kestu.ini (default: kestu.ini in the current\n"
        "                folder, or the built-in site without one); its time-scale code says\n"
        "                whether the dates JD of apparent, star, altaz, riseset, twilight and\n"
        "                moon are TDT or UT, and its Delta T is used\n"
        "  --degrees     angles in degrees and right ascensions in hours instead of radians\n"
        "  --help, -h    this list\n"
        "Each answer is one line of numbers; an event that does not happen is none.\n"
        "Queries:\n");
    for (const auto& [name, entry] : registry())
        std::printf("  %s\n      %s\n", entry.usage.c_str(), entry.answer.c_str());
}

}  // namespace

namespace {

int answer_queries(int argc, char** argv) {
    // Before anything is read or written: a closed standard stream is kept closed in
    // effect, but holds its number.
    if (!open_standard_streams()) return exit_output;
    eph_options = EphOptions{};
    int first = 1;
    const char* site = nullptr;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        const std::string option = argv[first];
        if (option == "--help") {
            print_help();
            finish(0);
        } else if (option == "--degrees") {
            eph_options.degrees = true;
        } else if (option == "--site" && first + 1 < argc) {
            site = argv[++first];
        } else if (option == "--site") {
            warn("--site needs the name of a site file");
            finish(exit_input);
        } else {
            warn("unknown option '%s' (kestu-eph --help lists the options)", argv[first]);
            finish(exit_input);
        }
    }
    if (first == argc - 1 && std::strcmp(argv[first], "-h") == 0) {
        print_help();
        finish(0);
    }
    // The site: the file named, or kestu.ini here when there is one, or the built-in site.
    SiteFileEcho quiet;
    if (site && !read_site_file(site, quiet)) {
        warn("cannot read the site file %s: %s", site, std::strerror(errno));
        finish(exit_input);
    }
    if (!site) read_site_file("kestu.ini", quiet);
    bool ok = true;
    if (first < argc) {
        std::string query;
        for (int i = first; i < argc; ++i) {
            if (i > first) query += ' ';
            query += argv[i];
        }
        if (!skipped(query)) ok = answer(query);
    } else {
        observe_io::ReplyReader in(stdin);
        std::string line;
        for (observe_io::LineRead r; (r = in.next(line)) != observe_io::LineRead::end;) {
            if (r == observe_io::LineRead::endless) {
                warn("cannot read standard input: a line runs on for more than %zu bytes without a line end",
                     observe_io::max_run_on_bytes);
                finish(exit_input);
            }
            if (r == observe_io::LineRead::too_long) {
                std::printf("error: a query line longer than %zu bytes cannot be read\n", observe_io::max_line_bytes);
                ok = false;
            } else if (!skipped(line) && !answer(line)) {
                ok = false;
            }
            errno = 0;
            check_output(std::fflush(stdout) == 0 ? 0 : errno);
        }
        if (in.failed()) {
            warn("cannot read standard input: %s", std::strerror(errno));
            finish(exit_input);
        }
    }
    finish(ok ? 0 : exit_input);
}

}  // namespace

int main(int argc, char** argv) {
    progname = "kestu-eph";
    try {
        return answer_queries(argc, argv);
    } catch (const SessionEnd& end) {
        return session_status(end);
    }
}
