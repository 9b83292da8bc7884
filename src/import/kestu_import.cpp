// kestu-import: writes the star-catalogue lines of a target list that a planner exported
// as CSV (a Telescopius observing list, a Target Scheduler target list) on standard
// output, one target a line. What cannot be read is said on standard error with its line
// number, and makes the exit status 1; output that cannot be written makes it 2.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/output.h"
#include "common/std_streams.h"
#include "import/target_list.h"

namespace {

void print_help() {
    std::printf(
        "Usage: kestu-import FILE     writes the star-catalogue lines of a target list\n"
        "       kestu-import -        the same from standard input\n"
        "\n"
        "FILE is a CSV file exported by Telescopius (an observing list: columns Catalogue Entry,\n"
        "Familiar Name, Alternative Entries, Type, Constellation, Right Ascension (J2000),\n"
        "Declination (J2000), Magnitude) or by NINA's Target Scheduler (columns Type, Name, Ra,\n"
        "Dec). Column names may be in any case. Each target becomes one line of eleven words:\n"
        "\n"
        "  name designation class RAh RAm RAs Decd Decm Decs constellation magnitude\n"
        "\n"
        "Blanks, '/' and the characters file names cannot hold become '_' in the words; a missing\n"
        "designation or constellation is written '-', a missing magnitude 0. Rows that cannot be\n"
        "read are reported on standard error with their line numbers (exit status 1).\n");
}

// The whole of a file, or of standard input for "-".
bool read_all(const char* name, std::string& text) {
    const bool from_stdin = std::strcmp(name, "-") == 0;
    std::FILE* f = from_stdin ? stdin : std::fopen(name, "rb");
    if (!f) return false;
    char buf[65536];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    if (!from_stdin) std::fclose(f);
    errno = error;
    return !failed;
}

int import_list(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        print_help();
        finish(0);
    }
    if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
        warn("usage: kestu-import FILE (or -, standard input); kestu-import --help says more");
        finish(exit_input);
    }
    const char* name = argv[1];
    const char* shown = std::strcmp(name, "-") == 0 ? "standard input" : name;
    std::string text;
    errno = 0;
    if (!read_all(name, text)) {
        warn("cannot read %s: %s", shown, std::strerror(errno));
        finish(exit_input);
    }
    TargetList list;
    const bool ok = read_target_list(text, list);
    for (const std::string& line : list.lines) std::printf("%s\n", line.c_str());
    for (const TargetListProblem& p : list.problems) warn("%s line %d: %s", shown, p.line, p.why.c_str());
    for (const std::string& n : list.notes) warn("%s: %s", shown, n.c_str());
    finish(ok ? 0 : exit_input);
}

}  // namespace

int main(int argc, char** argv) {
    progname = "kestu-import";
    if (!open_standard_streams()) return exit_output;
    try {
        return import_list(argc, argv);
    } catch (const SessionEnd& end) {
        return session_status(end);
    }
}
