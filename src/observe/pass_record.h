// The record of one observing pass (an observing list or a mosaic) for the night chart:
// every target that reached the gate, in script order, with its catalogue place, its
// instant and the gate's decision, and the records the catalogue limits dropped. Nothing
// is recorded unless a chart was asked for (pass_record_enable).
#pragma once

#include <string>
#include <vector>

#include "common/types.h"

struct RecordedTarget {
    catstar star{};        // the catalogue place reduced (a mosaic tile's own centre)
    double jd = 0.0;       // its instant in the entered time scale (Julian date)
    double ut_jd = 0.0;    // the same instant in universal time
    bool accepted = false; // the gate let it through: it has a slot in the script
    bool filtered = false; // dropped by the catalogue limits before any reduction
    double alt_deg = 0.0;  // refracted altitude at jd as the gate saw it, degrees
    double az_deg = 0.0;   // azimuth from north through east, degrees
    std::string reason;    // the script's comment for a target left out
};

struct PassRecord {
    bool active = false;
    bool mosaic = false;
    double start_jd = 0.0;  // the entered date of the enquiry
    double interval = 0.0;  // days between slots
    bool has_centre = false;
    catstar centre{};       // a mosaic's centre star, as the catalogue gives it
    std::vector<RecordedTarget> targets;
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
