/*
 * Keeps the one global record of the observing pass: counts in every case, and the targets' places
 * when a chart is wanted. pass_record_begin clears it and sets active, without which the event
 * functions do nothing; pass_record_close only drops that flag. Targets take their instant and the
 * gate's decision from globals, so each must be recorded before the next reduction changes them.
 */
#include "observe/pass_record.h"

#include <cmath>
#include <limits>

#include "common/constants.h"
#include "common/state.h"
#include "observe/gate_verdict.h"

PassRecord pass_record;

namespace {

// Held outside PassRecord because pass_record_begin replaces the whole record. It is copied into
// charted there, so a change during a pass takes effect at the next one.
bool enabled = false;

// An angle in degrees as a float: beyond the range of a float it is infinite (the
// conversion of such a double would be undefined), NaN stays NaN.
float degrees(double v) {
    constexpr double top = std::numeric_limits<float>::max();
    if (v > top) return std::numeric_limits<float>::infinity();
    if (v < -top) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

}  // namespace

void pass_record_enable(bool on) { enabled = on; }
bool pass_record_enabled() { return enabled; }

void pass_record_begin(bool mosaic) {
    pass_record = PassRecord{};
    pass_record.active = true;
    pass_record.charted = enabled;
    pass_record.mosaic = mosaic;
    pass_record.start_jd = JD;
    pass_record.interval = djd;
}

void pass_record_read() {
    if (pass_record.active) ++pass_record.counts.read;
}

void pass_record_unreadable() {
    if (pass_record.active) ++pass_record.counts.unreadable;
}

void pass_record_target(const catstar& star) {
    if (!pass_record.active) return;
    // rejectalt alone decides acceptance; the verdict's kind only tells which count a rejected
    // target goes to.
    const bool accepted = rejectalt == 0;
    PassCounts& n = pass_record.counts;
    if (accepted) {
        ++n.observed;
        pass_record.any_observed = true;
        pass_record.last_start_ut = UT;
    } else if (gate_verdict.kind == GateVerdict::sun_up || gate_verdict.kind == GateVerdict::sun_near) {
        ++n.sun;
    } else if (gate_verdict.kind == GateVerdict::twilight) {
        ++n.twilight;
    } else if (gate_verdict.kind == GateVerdict::moon_near) {
        ++n.moon;
    } else if (gate_verdict.kind == GateVerdict::airmass_high) {
        ++n.airmass;
    } else if (gate_verdict.kind == GateVerdict::meridian) {
        ++n.meridian;
    } else {
        ++n.rejected;
    }
    if (!pass_record.charted) return;
    RecordedTarget t;
    t.jd = JD;
    t.ut_jd = UT;
    t.accepted = accepted;
    t.alt_deg = degrees(gate_verdict.alt_deg);
    t.az_deg = degrees(gate_verdict.az_deg);
    // Must be worked out before the push below, which makes targets one longer than details. Once
    // target 301 goes in without a detail, detailed() stays false, so details[i] always belongs to
    // targets[i].
    const bool detailed = pass_record.detailed() && pass_record.details.size() < pass_record_detail_limit;
    pass_record.targets.push_back(t);
    if (detailed)
        pass_record.details.push_back(
            {star, t.accepted ? "" : gate_verdict_text(gate_verdict), gate_verdict.alt_deg, gate_verdict.az_deg});
}

void pass_record_centre(const catstar& star) {
    if (!pass_record.active) return;
    pass_record.has_centre = true;
    pass_record.centre = star;
}

void pass_record_filtered(const std::string& name, double ra_rad, double dec_rad, const std::string& why) {
    if (!pass_record.active) return;
    ++pass_record.counts.filtered;
    // The count above goes on past the limit; only the stored records stop at 300.
    if (!pass_record.charted || pass_record.filtered.size() >= pass_record_detail_limit) return;
    RecordedFiltered f;
    f.detail.star = catstar{name, J2000, ra_rad, dec_rad, 0.0, 0.0, 0.0, 0.0, 0.0};
    f.detail.reason = "FILTERED " + name + ": " + why;
    f.jd = JD;
    // With 5 targets already recorded this is 5, which places the record between the fifth and the
    // sixth in script order.
    f.before = pass_record.targets.size();
    pass_record.filtered.push_back(f);
}

void pass_record_close() { pass_record.active = false; }

// Unlike pass_record_begin, this also withdraws the request for a chart.
void pass_record_reset() {
    pass_record = PassRecord{};
    enabled = false;
}
