// The time axis of the night chart: the span a pass is drawn over, the instants its
// curves are sampled at, and the slots of the observed targets on it.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "time/time.h"

namespace chart {

double y_of_alt(double alt) { return kPlotBottom - alt / 90.0 * (kPlotBottom - kPlotTop); }

std::vector<double> sample_times(const TimeAxis& axis) {
    const double span = axis.jd1 - axis.jd0;
    double step = chart_sample_step;
    if (span / step > 1440.0) step = span / 1440.0;
    std::vector<double> t;
    const long n = static_cast<long>(std::ceil(span / step - 1e-9));
    for (long k = 0; k < n; ++k) t.push_back(axis.jd0 + static_cast<double>(k) * step);
    t.push_back(axis.jd1);
    return t;
}

std::string points_of(const TimeAxis& axis, const std::vector<SkyPosition>& pos) {
    std::string s;
    for (const SkyPosition& p : pos) {
        if (!s.empty()) s += ' ';
        s += svg_num(axis.x(p.ut_jd), 2) + "," + svg_num(y_of_alt(p.alt_deg), 2);
    }
    return s;
}

// A mosaic occupies one interval per accepted tile from the entered time; an observing
// list's target one interval from its instant.
std::vector<Slot> slots_of(const PassRecord& record) {
    // Every accepted target, and every accepted mosaic tile, has a slot of its own.
    std::vector<Slot> s;
    for (const RecordedTarget& t : record.targets)
        if (t.accepted) s.push_back({t.jd, t.jd + record.interval});
    return s;
}

std::vector<PassWait> wait_bands(const PassRecord& record) {
    std::vector<PassWait> bands;
    for (const PassWait& w : record.waits) {
        if (!std::isfinite(w.start_ut_jd) || !std::isfinite(w.end_ut_jd) || !(w.end_ut_jd >= w.start_ut_jd)) continue;
        if (!bands.empty() && std::fabs(w.start_ut_jd - bands.back().end_ut_jd) < 1e-8) {
            bands.back().end_ut_jd = std::max(bands.back().end_ut_jd, w.end_ut_jd);
            continue;
        }
        bands.push_back(w);
    }
    return bands;
}

TimeAxis axis_of(const PassRecord& record, const std::vector<Slot>& slots) {
    double first = HUGE_VAL, last = -HUGE_VAL;
    for (const RecordedTarget& t : record.targets) {
        first = std::min(first, t.jd);
        last = std::max(last, t.jd);
    }
    for (const Slot& s : slots) {
        first = std::min(first, s.start);
        last = std::max(last, s.end);
    }
    // The waits, in universal time, in the entered scale.
    const std::vector<PassWait> waits = wait_bands(record);
    if (!waits.empty()) {
        double tdt = 0.0, ut = record.start_jd;
        time_scales(record.start_jd, &tdt, &ut);
        const double offset = record.start_jd - ut;
        for (const PassWait& w : waits) {
            first = std::min(first, w.start_ut_jd + offset);
            last = std::max(last, w.end_ut_jd + offset);
        }
    }
    if (!(first <= last)) {
        first = record.start_jd;
        last = record.start_jd + std::max(record.interval, 0.0);
    }
    TimeAxis a;
    a.jd0 = first - kHour;
    a.jd1 = last + kHour;
    double tdt = 0.0;
    a.ut0 = a.jd0;
    a.ut1 = a.jd1;
    time_scales(a.jd0, &tdt, &a.ut0);
    time_scales(a.jd1, &tdt, &a.ut1);
    a.drawable = in_calendar(a.jd0) && in_calendar(a.jd1) && in_calendar(a.ut0) && in_calendar(a.ut1) &&
                 a.jd1 > a.jd0 && a.ut1 > a.ut0 && a.jd1 - a.jd0 <= kMaxSpanDays + 2.0 * kHour;
    return a;
}

}  // namespace chart
