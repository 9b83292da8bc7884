#include "common/state.h"

#include <limits>

#include "common/constants.h"
#include "common/output_guard.h"
#include "common/routines.h"
#include "common/script_file.h"
#include "common/whole_file.h"
#include "horizon/altaz_hook.h"
#include "observe/chart_file.h"
#include "observe/gate_quiet.h"
#include "observe/gate_verdict.h"
#include "observe/pass_summary.h"

SessionState session;

void reset_module_state() {
    reset_replies();
    session = SessionState{};
    pass_tally = PassTally{};

    // State held by the subsystems themselves.
    reset_orbit_records();
    close_catalogues();
    gate_quiet = false;
    gate_verdict = GateVerdict{};
    altaz_observer = nullptr;
    chart_files_reset();
    script_file_reset();
    whole_files_discard();
    output_guard_reset();
}
