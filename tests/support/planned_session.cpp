/*
 * Plays one dialogue inside the test process. The inputs and a generated night.ini go into a
 * scratch folder that becomes the current one, stdin is reopened on the replies, and stdout is
 * pointed at a memory stream while the console code runs. What was printed, the pass record and
 * the folder's files are then gathered. The module state is reset on both sides of the run, so the
 * record has to be copied out before the second reset.
 */
#include "support/planned_session.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "common/output.h"
#include "console/arguments.h"
#include "console/console.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

std::string night_ini_text(const NightState& n) {
    std::ostringstream s;
    // Seventeen significant digits let a double be read back from the text as the same value.
    s.precision(17);
    if (n.have_twilight) s << "twilight " << n.twilight_deg << "\n";
    if (n.have_moon) s << "moon " << n.moon_distance_deg << " " << n.moon_width_days << "\n";
    if (n.have_airmass) s << "airmass " << n.airmass_max << "\n";
    if (n.have_meridian) s << "meridian " << n.meridian_before_min << " " << n.meridian_after_min << "\n";
    // The sun distance has no flag of its own, so it is written when it differs from a default
    // NightState's.
    if (n.sun_distance_deg != NightState{}.sun_distance_deg) s << "sun " << n.sun_distance_deg << "\n";
    s << "order "
      << (n.order == NightState::Order::most       ? "most"
          : n.order == NightState::Order::priority ? "priority"
                                                   : "list")
      << "\n";
    return s.str();
}

PlannedRun run_planned(const std::vector<std::pair<std::string, std::string>>& files, const std::string& replies,
                       const NightState& night, const std::string& plan, const std::string& script) {
    const std::string dir = make_temp_dir("planned");
    for (const auto& [name, text] : files) write_file(dir + "/" + name, text);
    // Written after the given files, so it replaces a night.ini among them.
    write_file(dir + "/night.ini", night_ini_text(night));
    // Beside the folder, not in it, so the replies do not turn up in run.files.
    const std::string input = dir + ".stdin";
    write_file(input, replies);
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    PlannedRun run;
    std::fflush(stdout);
    if (!std::freopen(input.c_str(), "rb", stdin)) std::abort();
    // An earlier run may have left std::cin at end of file, and reopening stdin does not clear
    // that flag.
    std::cin.clear();
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* mem = ::open_memstream(&buf, &len);
    std::FILE* const saved = stdout;
    stdout = mem;
    // The reset comes first, then the two names, so that both are in place when open_outputs runs.
    reset_module_state();
    plan_path = plan;
    script_path = script;
    try {
        run.status = open_outputs();
        // A negative status lets the dialogue start, and stays in run.status if kestu_main
        // returns; a SessionEnd replaces it with its own status.
        if (run.status < 0) kestu_main();
    } catch (const SessionEnd& end) {
        run.status = end.status;
    }
    // The flush brings buf and len up to date. After the close the buffer belongs to the caller,
    // so it is copied and freed here.
    std::fflush(mem);
    stdout = saved;
    std::fclose(mem);
    run.out.assign(buf, len);
    std::free(buf);
    run.record = pass_record;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        run.files[e.path().filename().string()] = read_file(e.path().string());
    }
    fs::current_path(back);
    reset_module_state();
    return run;
}
