#include "observe/pass_summary.h"

#include "common/script_file.h"
#include "common/state.h"
#include "observe/pass_record.h"
#include "time/civil_date.h"

void pass_summary_report() {
    if (!pass_record.active || pass_record.mosaic) return;
    pass_record_close();
    const PassRecord& r = pass_record;
    const PassCounts& n = r.counts;
    ScriptScope in_script;
    emit(";  SUMMARY %d records read: %d observed, %d rejected by the horizon, %d by the Sun, %d filtered, %d "
         "unreadable; ",
         n.read, n.observed, n.rejected, n.sun, n.filtered, n.unreadable);
    if (!r.any_observed) {
        emit("no target observed\n");
    } else {
        // The date line names its time scale when the date is the current universal time.
        emit("last target starts ");
        print_date(r.last_start_ut, r.last_start_ut == TDT ? DateScale::tdt : DateScale::ut);
    }
    for (const PassUnobserved& u : r.unobserved) emit(";  NOT OBSERVED %s: %s\n", u.name.c_str(), u.reason.c_str());
}
