// The record of one observing pass (an observing list or a mosaic) for the night chart:
// where every target or tile that reached the gate stood, in script order, with the
// gate's decision; for the first few hundred of them also the name, the catalogue place
// and the reason the script gives. The records that the catalogue limits dropped are
// counted, and the first few hundred of them kept the same way. So a pass of any length
// holds a few tens of bytes a target. Nothing is recorded unless a chart was asked for
// (pass_record_enable).
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "common/types.h"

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
    catstar star{};         // the catalogue place reduced (a mosaic tile's own centre)
    std::string reason;     // the script's comment for a record left out
    double alt_deg = 0.0;   // the gate's altitude and azimuth to the last bit, degrees
    double az_deg = 0.0;
};

// A record that the catalogue limits dropped before any reduction.
struct RecordedFiltered {
    RecordedDetail detail;
    double jd = 0.0;          // the instant at which it was read, entered time scale
    std::size_t before = 0;   // the number of targets recorded before it
};

struct PassRecord {
    bool active = false;
    bool mosaic = false;
    double start_jd = 0.0;  // the entered date of the enquiry
    double interval = 0.0;  // days between slots
    bool has_centre = false;
    catstar centre{};       // a mosaic's centre star, as the catalogue gives it
    // Every target or tile, in script order (a deque: a long pass grows it without
    // copying it).
    std::deque<RecordedTarget> targets;
    std::vector<RecordedDetail> details;      // of the first targets, in the same order
    std::vector<RecordedFiltered> filtered;   // the first records the catalogue limits dropped
    long filtered_count = 0;                  // all of them

    // Whether every target has its detail.
    bool detailed() const { return details.size() == targets.size(); }
};

extern PassRecord pass_record;

// Whether passes are recorded at all (set once a chart file is named).
void pass_record_enable(bool on);
bool pass_record_enabled();

// Starts the record of a pass at the current JD and interval.
void pass_record_begin(bool mosaic);

// A target (or mosaic tile) that went through the gate at the current JD and UT; the
// gate's decision is read from gate_verdict.
void pass_record_target(const catstar& star);

// The star a mosaic is built around.
void pass_record_centre(const catstar& star);

// A record that the catalogue limits dropped: its place (J2000, radians) and the reason.
void pass_record_filtered(const std::string& name, double ra_rad, double dec_rad, const std::string& reason);

// Forgets everything (a new run in the same process).
void pass_record_reset();
