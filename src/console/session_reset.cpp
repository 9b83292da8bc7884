// The reset of a session: one process can run several sessions one after the other (the
// fuzz targets and the tests do).
#include "common/output_guard.h"
#include "common/script_file.h"
#include "common/state.h"
#include "common/whole_file.h"
#include "console/console.h"
#include "observe/altaz_hook.h"
#include "observe/chart_file.h"
#include "observe/gate_quiet.h"
#include "observe/gate_verdict.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/pass_summary.h"
#include "orbits/orbits.h"

void reset_module_state() {
    session = SessionState{};
    pass_tally = PassTally{};

    // State held by the subsystems themselves.
    reset_orbit_records();
    gate_quiet = false;
    gate_verdict = GateVerdict{};
    altaz_observer = nullptr;
    chart_files_reset();  // gives up the first chart file, which no pass has written
    observe_session = ObserveSession{};
    script_file_reset();
    whole_files_discard();
    output_guard_reset();
}
