// The command line of kestu. Each option is one row of the table below: its names,
// whether it takes a value (the next argument) and where that value goes, and its line
// in the usage.
#include "console/arguments.h"

#include <cstdio>
#include <cstring>

#include "common/output.h"
#include "common/output_guard.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/chart_file.h"
#include "observe/plan_file.h"

const char* const kestu_version = "5.4g";

// The references script_path, chart_path and plan_path in the header are bound to the members of
// this object, so a value stored through the option table is what open_outputs later reads.
CommandLine command_line;

namespace {

enum class Action { none, help, version };

// A row with a value name must also have a target, because handle_arguments writes through target
// whenever value is set, without a null check.
struct Option {
    const char* name;     // long form
    const char* alias;    // short form, or nullptr
    const char* value;    // name of the value in the usage, or nullptr for none
    const char* help;     // its line in the usage
    std::string* target;  // where the value is stored
    Action action;
};

// The order of the rows is the order of the option lines in the usage.
const Option options[] = {
    {"--script", "-o", "FILE", "write the telescope script alone to FILE as well", &command_line.script_path,
     Action::none},
    {"--chart", nullptr, "FILE.svg", "draw each observing pass in FILE.svg, FILE-2.svg, ...", &command_line.chart_path,
     Action::none},
    {"--plan", nullptr, "FILE.csv", "write each list's plan, one row per record, to FILE.csv", &command_line.plan_path,
     Action::none},
    {"--help", nullptr, nullptr, "print this help and exit", nullptr, Action::help},
    {"--version", nullptr, nullptr, "print the version and exit", nullptr, Action::version},
};

// Compares whole strings, so "--script=FILE" or "-oFILE" matches no row and is reported as
// unknown.
const Option* find_option(const char* arg) {
    for (const Option& o : options)
        if (std::strcmp(arg, o.name) == 0 || (o.alias != nullptr && std::strcmp(arg, o.alias) == 0)) return &o;
    return nullptr;
}

int refuse(const std::string& why) {
    std::fprintf(stderr, "kestu: %s\n%s", why.c_str(), usage_text().c_str());
    return 2;
}

}  // namespace

std::string usage_text() {
    std::string s =
        "Usage: kestu [OPTION]...\n"
        "Ephemerides of the Sun, the Moon, the planets, catalogue orbits and stars, and\n"
        "timed observing scripts for an automated telescope. The dialogue reads one reply\n"
        "per line on standard input and writes to standard output; without options it\n"
        "starts at once.\n"
        "\n"
        "Options:\n";
    for (const Option& o : options) {
        std::string names = std::string("  ") + o.name;
        if (o.value != nullptr) names += std::string(" ") + o.value;
        if (o.alias != nullptr) {
            names += std::string(", ") + o.alias;
            if (o.value != nullptr) names += std::string(" ") + o.value;
        }
        // Help texts start at column 22 when the names fit: "  --help" is 8 characters and gets 14
        // blanks. "  --script FILE, -o FILE" is 24, so it gets two blanks and its help starts
        // further right.
        if (names.size() < 22)
            names.resize(22, ' ');
        else
            names += "  ";
        s += names + o.help + "\n";
    }
    s += "\n"
         "Files read from the current folder:\n"
         "  kestu.ini           the site: longitude, latitude, height, temperature,\n"
         "                      pressure, time scale of the entered times, Delta T\n"
         "  limits.ini          observing limits (objects 88 and 111)\n"
         "  camera.ini          camera command lines (objects 88 and 111)\n"
         "  exposure.ini        exposure command lines (objects 88 and 111)\n"
         "  mosaic.ini          mosaic geometry (object 111)\n"
         "  the star catalogue  named at its prompt (objects 88 and 111)\n"
         "  orbit.cat           the orbit catalogue, or the file named at its prompt (99)\n"
         "\n"
         "Object numbers:\n"
         "  0 Sun, 1 Mercury, 2 Venus, 3 Moon, 4 Mars, 5 Jupiter, 6 Saturn, 7 Uranus,\n"
         "  8 Neptune, 9 Pluto, 10 test orbit, 88 star catalogue (observing script),\n"
         "  99 orbit catalogue, 111 mosaic, -1 quit\n"
         "\n"
         "Full description: README.md at the top of the kestu source folder.\n";
    return s;
}

// Reads the whole line before acting, so a bad argument after --help is still refused with status
// 2. A repeated option keeps its last value.
int handle_arguments(int argc, const char* const* argv) {
    Action action = Action::none;
    for (int i = 1; i < argc; ++i) {
        const Option* o = find_option(argv[i]);
        if (o == nullptr) return refuse(std::string("unknown argument '") + argv[i] + "'");
        if (o->value != nullptr) {
            // The next argument is taken as it stands, even if it looks like an option: "--script
            // --help" names a file "--help".
            if (i + 1 >= argc) return refuse(std::string(argv[i]) + " needs " + o->value);
            *o->target = argv[++i];
        }
        // Help wins over version in either order, as version is taken only while no action is set.
        if (o->action == Action::help || (o->action == Action::version && action == Action::none)) action = o->action;
    }
    switch (action) {
    case Action::help:
        std::fputs(usage_text().c_str(), stdout);
        // Output is buffered, so a write error may show only at the flush; ferror also catches one
        // from an earlier write.
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Action::version:
        std::printf("kestu %s\n", kestu_version);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    case Action::none: break;
    }
    // Negative because main ends with any status of 0 or more.
    return -1;
}

// Every name passes the guard before any file is opened, so a refused name returns with nothing to
// undo. An empty path counts as not named.
int open_outputs() {
    output_guard_reset();
    if (!script_path.empty() && !guard_output("--script", script_path)) return exit_refused;
    if (!chart_path.empty() && !guard_output("--chart", chart_path)) return exit_refused;
    if (!plan_path.empty() && !guard_output("--plan", plan_path)) return exit_refused;
    std::string error;
    // Shared by the three opens; it decides between the status for a refused name and the one for
    // a failed open.
    bool refused = false;
    if (!script_path.empty() && !script_file_open(script_path, error, refused)) {
        warn("cannot open the script file %s: %s", script_path.c_str(), error.c_str());
        return refused ? exit_refused : exit_input;
    }
    if (!chart_path.empty() && !chart_file_open(chart_path, error, refused)) {
        warn("cannot open the chart file %s: %s", chart_path.c_str(), error.c_str());
        // The script file may already be open by now, so it is reset before the early return.
        script_file_reset();
        return refused ? exit_refused : exit_input;
    }
    if (!plan_path.empty() && !plan_file_open(plan_path, error, refused)) {
        warn("cannot open the plan file %s: %s", plan_path.c_str(), error.c_str());
        // Both earlier outputs are reset here, whether or not they were named.
        script_file_reset();
        chart_files_reset();
        return refused ? exit_refused : exit_input;
    }
    // Set only once every open has succeeded; it is empty when no plan was asked for.
    session.night.plan_file = plan_path;
    return -1;
}
