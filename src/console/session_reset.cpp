// The reset of a session: one process can run several sessions one after the other (the
// fuzz targets and the tests do).
#include "apparent/apparent_session.h"
#include "common/output.h"
#include "common/output_guard.h"
#include "common/script_file.h"
#include "common/state.h"
#include "common/whole_file.h"
#include "console/arguments.h"
#include "console/console.h"
#include "observe/chart_file.h"
#include "observe/gate_verdict.h"
#include "observe/observe.h"
#include "observe/observe_session.h"
#include "observe/pass_record.h"
#include "observe/plan_file.h"
#include "orbits/angle_rows.h"
#include "orbits/decoded_series.h"
#include "orbits/fundamental_args.h"
#include "orbits/orbits.h"
#include "orbits/precession_turns.h"

void reset_module_state() {
    session = SessionState{};
    command_line = CommandLine{};
    pass_record_reset();

    // State held by the subsystems themselves.
    apparent_session = ApparentSession{};
    // The caches of the series and of precession: values only, emptied all the same.
    orbits::series::mean_args = orbits::series::MeanArgs{};
    orbits::series::row_keys = orbits::series::AngleRowKeys{};
    orbits::series::pair_args_cache = orbits::series::PairArgsCache{};
    orbits::series::decoded_cache = orbits::series::DecodedCache{};
    precession_turns = PrecessionTurns{};
    gate_verdict = GateVerdict{};
    plan_file_reset();
    chart_files_reset();  // gives up the first chart file, which no pass has written
    observe_session = ObserveSession{};
    script_file_state = ScriptFileState{};
    finish_hooks = FinishHooks{};
    output_guard_state = OutputGuardState{};
    // The run's output files last: the script and the first chart are among them.
    whole_files_discard();
    whole_file_list = WholeFileList{};
}
