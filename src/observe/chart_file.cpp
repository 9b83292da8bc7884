/*
 * Turns each recorded pass into an SVG file on disk. Opening creates the first file, switches the
 * pass record on and registers the finishing routine. Each pass end then closes the record, has
 * the chart drawn from it and writes the text, for pass 1 into the file held ready and for later
 * passes into one created there and then. A chart that fails sets a flag in the session's
 * ChartFiles while the run goes on, and the finishing routine turns that flag into the exit
 * status.
 */
#include "observe/chart_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/ending_signals.h"
#include "common/output.h"
#include "common/output_guard.h"
#include "common/state.h"
#include "common/whole_file.h"
#include "observe/night_chart.h"
#include "observe/observe_session.h"
#include "observe/pass_record.h"

namespace {

ChartFiles& charts() { return observe_session.charts; }

// The pass just ended, in the terms of the chart.
ChartPass chart_pass(int number) {
    ChartPass p;
    p.number = number;
    p.site = {tlong, glat, height};
    p.limits.max_alt_deg = emaxalt;
    // Takes the shortest of the count and the three lists, so no index runs past a list: a count
    // of 3 with lists of 3, 3 and 2 gives 2. A negative count becomes 0 before the cast, which
    // would otherwise make it huge.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(erangecnt < 0 ? 0 : erangecnt),
                                                std::min({eminalt.size(), eazstart.size(), eazend.size()}));
    for (std::size_t i = 0; i < n; ++i) p.limits.ranges.push_back({eminalt[i], eazstart[i], eazend[i]});
    for (const HorizonPoint& q : observe_session.horizon_profile.points)
        p.limits.profile.push_back({q.az_deg, q.alt_deg});
    const NightState& night = session.night;
    p.night.have_twilight = night.have_twilight;
    if (night.have_twilight) p.night.twilight_deg = night.twilight_deg;
    p.night.have_meridian = night.have_meridian;
    p.night.meridian_before_min = night.meridian_before_min;
    p.night.meridian_after_min = night.meridian_after_min;
    // The chart counts the Sun's rejections with the horizon's; a mosaic reads one record,
    // its centre.
    const PassCounts& tally = pass_record.counts;
    p.counts.observed = tally.observed;
    p.counts.rejected = tally.rejected + tally.sun;
    if (pass_record.mosaic) {
        p.counts.read = pass_record.has_centre ? 1 : 0;
    } else {
        p.counts.read = tally.read;
        p.counts.filtered = tally.filtered;
        p.counts.unreadable = tally.unreadable;
    }
    return p;
}

// Writes the whole text and closes the file; false with error set when it failed.
bool write_all(WholeFile* f, const std::string& text, int& error) {
    // Cleared first, so that a value found after fwrite comes from the write; it is saved before
    // close, which may change errno.
    errno = 0;
    const bool wrote = std::fwrite(text.data(), 1, text.size(), f->stream()) == text.size();
    const int write_errno = errno;
    const bool closed = f->close(error);
    // The write's error replaces the one from close, being the earlier cause. EIO stands in when
    // neither left a number, so the caller's message has a reason to print.
    if (!wrote && write_errno != 0) error = write_errno;
    if (wrote && closed) return true;
    if (error == 0) error = EIO;
    return false;
}

}  // namespace

std::string chart_file_name(const std::string& path, int n) {
    if (n <= 1) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot counts only after the last slash: "out.d/night" for pass 2 gives "out.d/night-2", not
    // "out-2.d/night".
    const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string suffix = "-" + std::to_string(n);
    if (!has_ext) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

bool chart_file_open(const std::string& path, std::string& error, bool& refused) {
    chart_files_reset();
    WholeFile* f = WholeFile::create(path, error, refused);
    if (!f) return false;
    charts().first_file = f;
    charts().base_path = path;
    pass_record_enable(true);
    at_finish(chart_files_finish);
    return true;
}

void chart_pass_end() {
    if (!pass_record.charted) return;
    // Cleared at once, so a second call for the same pass does nothing.
    pass_record.charted = false;
    pass_record_close();
    // Counts passes, not charts written: if the second chart fails, the third pass still goes to
    // "-3".
    const int number = ++charts().passes;
    const std::string name = chart_file_name(charts().base_path, number);
    const std::string svg = night_chart_svg(pass_record, chart_pass(number));
    WholeFile* f = nullptr;
    if (number == 1) {
        f = charts().first_file;
        // Ownership moves to this function; a pointer left here would make chart_files_finish
        // discard the chart already written.
        charts().first_file = nullptr;
    } else {
        // A later chart's name is new to the run: it may not be an input or the script.
        if (!guard_output("the chart file", name)) {
            charts().failed = true;
            return;
        }
        std::string error;
        bool refused = false;
        f = WholeFile::create(name, error, refused);
        if (!f) {
            warn("cannot open the chart file %s: %s", name.c_str(), error.c_str());
            charts().failed = true;
            return;
        }
    }
    if (!f) return;
    int error = 0;
    if (!write_all(f, svg, error)) {
        if (error == EPIPE) broken_pipe_accounted();
        warn("the chart file %s was not written completely: %s", name.c_str(), std::strerror(error));
        f->discard();
        charts().failed = true;
    }
}

int chart_files_finish(int status) {
    if (charts().first_file) {  // no pass in the run: no chart
        charts().first_file->discard();
        charts().first_file = nullptr;
    }
    // A status other than 0 is kept; a failed chart changes only a run that otherwise succeeded.
    return status == 0 && charts().failed ? exit_input : status;
}

void chart_files_reset() {
    // Must come before the assignment below, which overwrites the only pointer to the prepared
    // file.
    if (charts().first_file) charts().first_file->discard();
    charts() = ChartFiles{};
    pass_record_reset();
}
