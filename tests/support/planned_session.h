// Runs kestu's dialogue inside the test process, in a scratch folder, with the night's
// rules written to its night.ini, and returns what it printed, its status, the pass record
// and the files it left.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/state.h"
#include "observe/pass_record.h"

struct PlannedRun {
    std::string out;
    int status = -1;
    PassRecord record;                         // the last pass's record
    std::map<std::string, std::string> files;  // the folder's files after the run
};

// The night.ini that sets night's rules and order.
std::string night_ini_text(const NightState& night);

// files: name and text of each input; replies: the dialogue's standard input; night: the
// rules and order; plan and script: the --plan and --script files' names, or empty.
PlannedRun run_planned(const std::vector<std::pair<std::string, std::string>>& files, const std::string& replies,
                       const NightState& night, const std::string& plan = "", const std::string& script = "");
