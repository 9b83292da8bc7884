// The summary comment that closes an observing-list pass.
#include "observe/pass_summary.h"

#include "common/script_file.h"
#include "common/state.h"
#include "observe/gate_verdict.h"
#include "time/civil_date.h"

PassTally pass_tally;

void pass_tally_begin() {
    pass_tally = PassTally{};
    pass_tally.active = true;
}

void pass_tally_target(bool accepted, double ut_jd) {
    if (!pass_tally.active) return;
    if (!accepted) {
        if (gate_verdict.kind == GateVerdict::sun_up || gate_verdict.kind == GateVerdict::sun_near)
            ++pass_tally.sun;
        else
            ++pass_tally.rejected;
        return;
    }
    ++pass_tally.observed;
    pass_tally.any_observed = true;
    pass_tally.last_start_ut = ut_jd;
}

void pass_tally_report() {
    if (!pass_tally.active) return;
    const PassTally t = pass_tally;
    pass_tally.active = false;
    ScriptScope in_script;
    emit(";  SUMMARY %d records read: %d observed, %d rejected by the horizon, %d by the Sun, %d filtered, %d "
         "unreadable; ",
         t.read, t.observed, t.rejected, t.sun, t.filtered, t.unreadable);
    if (!t.any_observed) {
        emit("no target observed\n");
        return;
    }
    // The date line names its time scale when the date is the current universal time.
    emit("last target starts ");
    print_date(t.last_start_ut, t.last_start_ut == TDT ? DateScale::tdt : DateScale::ut);
}
