#include "observe/pass_record.h"

#include "common/constants.h"
#include "common/state.h"
#include "observe/gate_verdict.h"

PassRecord pass_record;

namespace {
bool enabled = false;
}

void pass_record_enable(bool on) { enabled = on; }
bool pass_record_enabled() { return enabled; }

void pass_record_begin(bool mosaic) {
    pass_record = PassRecord{};
    if (!enabled) return;
    pass_record.active = true;
    pass_record.mosaic = mosaic;
    pass_record.start_jd = JD;
    pass_record.interval = djd;
}

void pass_record_target(const catstar& star) {
    if (!pass_record.active) return;
    RecordedTarget t;
    t.star = star;
    t.jd = JD;
    t.ut_jd = UT;
    t.accepted = rejectalt == 0;
    t.alt_deg = gate_verdict.alt_deg;
    t.az_deg = gate_verdict.az_deg;
    if (!t.accepted) t.reason = gate_verdict_text(gate_verdict);
    pass_record.targets.push_back(t);
}

void pass_record_centre(const catstar& star) {
    if (!pass_record.active) return;
    pass_record.has_centre = true;
    pass_record.centre = star;
}

void pass_record_filtered(const std::string& name, double ra_rad, double dec_rad, const std::string& reason) {
    if (!pass_record.active) return;
    RecordedTarget t;
    t.star = catstar{name, J2000, ra_rad, dec_rad, 0.0, 0.0, 0.0, 0.0, 0.0};
    t.jd = JD;
    t.ut_jd = UT;
    t.filtered = true;
    t.reason = reason;
    pass_record.targets.push_back(t);
}

void pass_record_reset() {
    pass_record = PassRecord{};
    enabled = false;
}
