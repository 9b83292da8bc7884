// The record of one observing pass (an observing list or a mosaic), kept as the pass
// runs, one call for each of its events: the summary line that closes the pass
// (observe/pass_summary.h) and the night chart (observe/night_chart.h) both read it.
// It counts the records read, observed, rejected by the horizon and by the Sun, filtered
// and unreadable, and holds the time of the last observed start. Once a chart is asked
// for (pass_record_enable) it also keeps where every target or tile that reached the gate
// stood, in script order, with the gate's decision, and for the first few hundred of them
// the name, the catalogue place and the reason the script gives; the records that the
// catalogue limits dropped are kept the same way. So a pass of any length holds a few
// tens of bytes a target.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "common/types.h"
#include "observe/gate_verdict.h"
#include "observe/list_target.h"

// How many targets, and how many filtered records, keep their names, places and reasons.
constexpr std::size_t pass_record_detail_limit = 300;

// A target or tile as it reached the gate, as a mark on the chart.
struct RecordedTarget {
    double jd = 0.0;        // its instant in the entered time scale (Julian date)
    double ut_jd = 0.0;     // the same instant in universal time
    float alt_deg = 0.0f;   // refracted altitude at jd as the gate saw it, degrees
    float az_deg = 0.0f;    // azimuth from north through east, degrees
    bool accepted = false;  // the gate let it through: it has a slot in the script
};

// What the chart writes of a record besides its mark.
struct RecordedDetail {
    catstar star{};        // the catalogue place reduced (a mosaic tile's own centre)
    std::string reason;    // the script's comment for a record left out
    double alt_deg = 0.0;  // the gate's altitude and azimuth to the last bit, degrees
    double az_deg = 0.0;
    ListTarget body;  // a planet or orbit target of the list (kind star for a star or tile)
};

// A record that the catalogue limits dropped before any reduction.
struct RecordedFiltered {
    RecordedDetail detail;
    double jd = 0.0;         // the instant at which it was read, entered time scale
    std::size_t before = 0;  // the number of targets recorded before it
};

// A slot of a planned pass in which nothing was observable (universal time, Julian dates).
struct PassWait {
    double start_ut_jd, end_ut_jd;
};

// A record of a planned pass that got no slot, and why.
struct PassUnobserved {
    std::string name;
    std::string reason;
};

// The tally of a pass: what the summary line says.
struct PassCounts {
    int read = 0;      // catalogue records read
    int observed = 0;  // targets (or tiles) that got a slot
    int rejected = 0;  // rejected by the horizon limits or the maximum altitude
    int sun = 0;       // rejected by the Sun (daylight, or too close to it)
    // Rejected by the night's rules (night.ini).
    int twilight = 0, moon = 0, airmass = 0, meridian = 0;
    int filtered = 0;    // dropped by the catalogue limits
    int unreadable = 0;  // catalogue lines that cannot be read
};

struct PassRecord {
    bool active = false;   // a pass is running: its events are recorded
    bool charted = false;  // its targets are kept for a chart not yet written
    bool mosaic = false;
    double start_jd = 0.0;  // the entered date of the enquiry
    double interval = 0.0;  // days between slots
    PassCounts counts;
    bool any_observed = false;
    double last_start_ut = 0.0;  // universal time (Julian date) of the last observed target
    bool has_centre = false;
    catstar centre{};  // a mosaic's centre star, as the catalogue gives it

    // Kept for the chart only.
    // Every target or tile, in script order (a deque: a long pass grows it without
    // copying it).
    std::deque<RecordedTarget> targets;
    std::vector<PassWait> waits;             // the slots with nothing observable, in order
    std::vector<PassUnobserved> unobserved;  // a planned pass's records never observed, in catalogue order
    std::vector<RecordedDetail> details;     // of the first targets, in the same order
    std::vector<RecordedFiltered> filtered;  // the first records the catalogue limits dropped

    // Whether every target has its detail.
    bool detailed() const { return details.size() == targets.size(); }
};

extern PassRecord pass_record;

// Whether the passes keep their targets for a chart (set once a chart file is named).
void pass_record_enable(bool on);
bool pass_record_enabled();

// Starts the record of a pass at the current JD and interval.
void pass_record_begin(bool mosaic);

// The events of a pass; none is recorded when no pass is running.
// A catalogue record read, and one of them that cannot be read.
void pass_record_read();
void pass_record_unreadable();

// A target (or mosaic tile) that went through the gate at the current JD and UT; the
// gate's decision is read from rejectalt and gate_verdict.
void pass_record_target(const catstar& star);

// A slot in which nothing was observable (universal time, Julian dates).
void pass_record_wait(double start_ut_jd, double end_ut_jd);

// A record of a planned pass that got no slot; kind tells which count it goes to (the
// rule that refused it; accepted for one that was observable only in slots another
// record took, which no count holds), reason is what the summary says of it.
void pass_record_unobserved(const std::string& name, const GateVerdict& kind, const std::string& reason);

// The star a mosaic is built around.
void pass_record_centre(const catstar& star);

// A record that the catalogue limits dropped: its place (J2000, radians) and why.
void pass_record_filtered(const std::string& name, double ra_rad, double dec_rad, const std::string& why);

// The pass has ended: later events are not recorded (what it recorded stays).
void pass_record_close();

// Forgets everything (a new run in the same process).
void pass_record_reset();
