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
    emit(";  SUMMARY %d records read: %d observed, %d rejected by the horizon, %d by the Sun, ", n.read, n.observed,
         n.rejected, n.sun);
    // The night's rules in force (night.ini) have their own counts.
    const NightState& night = session.night;
    if (night.have_twilight) emit("%d by twilight, ", n.twilight);
    if (night.have_moon) emit("%d by the Moon, ", n.moon);
    if (night.have_airmass) emit("%d by airmass, ", n.airmass);
    if (night.have_meridian) emit("%d by the meridian, ", n.meridian);
    emit("%d filtered, %d unreadable; ", n.filtered, n.unreadable);
    if (!r.any_observed) {
        emit("no target observed\n");
        return;
    }
    // The date line names its time scale when the date is the current universal time.
    emit("last target starts ");
    print_date(r.last_start_ut, r.last_start_ut == TDT ? DateScale::tdt : DateScale::ut);
}
