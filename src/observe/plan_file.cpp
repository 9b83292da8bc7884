/*
 * Writes the observing plan as comma-separated rows through a WholeFile, which is either completed
 * or discarded at the run's end. plan_file_open writes the header line and registers
 * plan_file_finish; plan_file_row then reduces a target at its slot's start and adds its row. A
 * failed write does not stop the pass: the first error is kept and turned into a warning and an
 * exit status at the finish.
 */
#include "observe/plan_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/output.h"
#include "common/state.h"
#include "common/whole_file.h"
#include "horizon/topocentric.h"
#include "observe/altitude_sampler.h"
#include "time/civil_date.h"

const char* const plan_file_header =
    "name,slot_start_utc,slot_end_utc,start_alt_deg,start_az_deg,end_alt_deg,end_az_deg,min_margin_deg,"
    "moon_distance_deg,moon_illumination_pct,verdict,reason";

namespace {

// The plan file of the run, and the first write that failed (errno, 0 when none).
struct PlanFileState {
    // Null when no plan is being written; rows and the finish then do nothing.
    WholeFile* file = nullptr;
    int write_error = 0;
};
PlanFileState plan_state;
WholeFile*& file = plan_state.file;
int& write_error = plan_state.write_error;

// Quotes a field only when it holds a comma, a quote or a line break, and doubles the quotes
// inside: a"b becomes "a""b".
std::string quoted(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

void put(const std::string& line) {
    if (!file) return;
    // Cleared so that a value left by an earlier call is not reported as this write's error; EIO
    // stands in when the library sets none.
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file->stream()) != line.size() && write_error == 0)
        write_error = errno ? errno : EIO;
}

int plan_file_finish(int status) {
    if (!file) return status;
    WholeFile* f = file;
    // Cleared before the file is closed or discarded, so that a later reset cannot discard it a
    // second time.
    file = nullptr;
    // A run that has already failed leaves no plan and keeps its own status.
    if (status != 0) {
        f->discard();
        return status;
    }
    int error = 0;
    // Closing can fail too, but an earlier write error is the one reported.
    if (!f->close(error) && write_error == 0) write_error = error;
    if (write_error != 0) {
        warn("the plan file %s was not written completely: %s", f->name().c_str(), std::strerror(write_error));
        f->discard();
        return exit_input;
    }
    return status;
}

}  // namespace

bool plan_file_open(const std::string& path, std::string& error, bool& refused) {
    // Gives up a file still open and clears the old write error, so that neither carries over into
    // this plan.
    plan_file_reset();
    WholeFile* f = WholeFile::create(path, error, refused);
    if (!f) return false;
    file = f;
    at_finish(plan_file_finish);
    put(std::string(plan_file_header) + "\n");
    return true;
}

bool plan_file_active() { return file != nullptr; }

std::string plan_file_line(const std::string& name, double start_ut_jd, double end_ut_jd, const SlotDetails& d,
                           const std::string& verdict, const std::string& reason) {
    char nums[320];
    // The order must follow plan_file_header. The Moon's lit fraction becomes a percentage here:
    // 0.254 is written as 25.4.
    std::snprintf(nums, sizeof nums, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.1f", d.start_alt_deg, d.start_az_deg,
                  d.end_alt_deg, d.end_az_deg, d.margin_deg, d.moon_distance_deg, 100.0 * d.moon_lit);
    return quoted(name) + "," + iso_instant(start_ut_jd).utc + "," + iso_instant(end_ut_jd).utc + "," + nums + "," +
           verdict + "," + quoted(reason);
}

void plan_file_row(const ListTarget& target, double jd, double length_days, const std::string& verdict,
                   const std::string& reason) {
    if (!file) return;
    // The record's place at the slot's start, from its own reduction, as the gate checks it;
    // a moving body's rates from its place a minute later.
    const bool star = target.kind == ListTarget::Kind::star;
    const SkyPosition s = star ? star_position(target.star, jd) : target_position(target, jd);
    double ra_rate = 0.0, dec_rate = 0.0;
    if (!star) {
        const double dt = 1.0 / 1440.0;
        const SkyPosition later = target_position(target, jd + dt);
        // Brings the difference into the half turn either side of zero. From 6.2830 to 0.0010
        // radians it is -6.2820, which becomes about +0.0012. Dividing by dt gives radians a day.
        ra_rate = std::remainder(later.place[0] - s.place[0], 2.0 * 3.141592653589793) / dt;
        dec_rate = (later.place[1] - s.place[1]) / dt;
    }
    // Sidereal time needs the universal time of the reduction, not jd, which is in the entered
    // time scale.
    const double last = local_sidereal_rad(s.ut_jd);
    const HorizonPosition start = horizon_position(s.place, last);
    const SlotDetails d = slot_details(s.place, ra_rate, dec_rate, start, jd, s.ut_jd, length_days);
    put(plan_file_line(star ? target.star.objname : target.name, s.ut_jd, s.ut_jd + length_days, d, verdict, reason) +
        "\n");
}

void plan_file_reset() {
    if (file) file->discard();
    file = nullptr;
    write_error = 0;
}
