#include "observe/horizon_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/output.h"
#include "common/output_guard.h"
#include "common/state.h"
#include "observe/observe_session.h"
#include "observe/textline.h"

HorizonProfile read_horizon_file(const std::string& path) {
    observe_io::ConfigFile in(path.c_str());  // ends the run when the file exists but cannot be read
    if (!in.is_open()) {
        warn("cannot read %s: %s; stopping", path.c_str(), std::strerror(ENOENT));
        finish(exit_input);
    }
    std::string text, line;
    std::vector<int> too_long;
    while (in.next(line)) {
        if (in.line_number() == 1) {
            if (const char* wide = observe_io::wide_encoding(line))
                in.fail_file(std::string("the file is in ") + wide + "; save it as plain text (UTF-8 or ASCII)");
        }
        if (in.too_long()) too_long.push_back(in.line_number());
        text += line;
        if (line.empty() || line.back() != '\n') text += '\n';  // keeps the count of lines
    }
    HorizonProfile profile;
    std::vector<HorizonProblem> problems;
    const bool ok = parse_horizon_profile(text, profile, problems) && too_long.empty();
    if (ok) return profile;
    for (const HorizonProblem& p : problems) {
        if (p.line > 0)
            warn("%s line %d: %s", path.c_str(), p.line, p.why.c_str());
        else
            warn("%s: %s", path.c_str(), p.why.c_str());
    }
    // A line too long to read was reported as it was read; it is unreadable all the same.
    in.fail_file("the horizon profile has lines that cannot be read (see above)");
}

void load_horizon_profile() {
    HorizonProfile& profile = observe_session.horizon_profile;
    profile = HorizonProfile{};
    const std::string& named = session.night.horizon_file;
    if (!named.empty()) {
        guard_input(named);  // an output of the run may not be the profile it reads
        profile = read_horizon_file(named);
        return;
    }
    // horizon.txt is optional: only a file that is there is read.
    observe_io::ConfigFile probe(DEFAULT_HORIZON_FILE);
    if (probe.is_open()) profile = read_horizon_file(DEFAULT_HORIZON_FILE);
}
