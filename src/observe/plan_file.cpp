#include "observe/plan_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/output.h"
#include "common/state.h"
#include "common/whole_file.h"
#include "observe/altitude_sampler.h"
#include "observe/night_grid.h"
#include "time/civil_date.h"

const char* const plan_file_header =
    "name,slot_start_utc,slot_end_utc,start_alt_deg,start_az_deg,end_alt_deg,end_az_deg,min_margin_deg,"
    "min_margin_rule,moon_distance_deg,moon_illumination_pct,verdict,reason";

namespace {

WholeFile* file = nullptr;
int write_error = 0;

std::string quoted(const std::string& s) {
    if (s.find_first_of(",\"\n\r") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

const char* rule_name(PlanRule r) {
    switch (r) {
    case PlanRule::range: return "altitude range";
    case PlanRule::horizon: return "horizon";
    case PlanRule::airless: return "airless horizon";
    case PlanRule::maximum: return "maximum altitude";
    case PlanRule::sun_up: return "daylight";
    case PlanRule::sun_near: return "sun distance";
    case PlanRule::twilight: return "twilight";
    case PlanRule::airmass: return "airmass";
    case PlanRule::moon: return "moon distance";
    case PlanRule::none: break;
    }
    return "";
}

void put(const std::string& line) {
    if (!file) return;
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), file->stream()) != line.size() && write_error == 0)
        write_error = errno ? errno : EIO;
}

int plan_file_finish(int status) {
    if (!file) return status;
    WholeFile* f = file;
    file = nullptr;
    if (status != 0) {
        f->discard();
        return status;
    }
    int error = 0;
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
    plan_file_reset();
    WholeFile* f = WholeFile::create(path, error, refused);
    if (!f) return false;
    file = f;
    at_finish(plan_file_finish);
    put(std::string(plan_file_header) + "\n");
    return true;
}

bool plan_file_active() { return file != nullptr; }

std::string plan_file_line(const std::string& name, double start_ut_jd, double end_ut_jd, const SlotReview& r,
                           const std::string& verdict, const std::string& reason) {
    char nums[320];
    std::snprintf(nums, sizeof nums, "%.3f,%.3f,%.3f,%.3f,%.3f,%s,%.3f,%.1f", r.start.alt_deg, r.start.az_deg,
                  r.end.alt_deg, r.end.az_deg, r.smallest.deg, rule_name(r.smallest.rule), r.moon_distance_deg,
                  100.0 * r.moon_lit);
    return quoted(name) + "," + iso_instant(start_ut_jd).utc + "," + iso_instant(end_ut_jd).utc + "," + nums + "," +
           verdict + "," + quoted(reason);
}

void plan_file_row(const std::string& name, double start_ut_jd, double end_ut_jd, const SlotReview& review,
                   const std::string& verdict, const std::string& reason) {
    put(plan_file_line(name, start_ut_jd, end_ut_jd, review, verdict, reason) + "\n");
}

void plan_file_list_row(const catstar& star, bool accepted, const std::string& reason) {
    if (!file) return;
    const double length = std::fabs(djd);
    NightGrid grid;
    grid.build(JD, JD + length, std::min(std::max(length, 1.0 / 1440.0), 10.0 / 1440.0));
    const SkyPosition s = star_position(star, JD + 0.5 * length);
    const SlotReview r = review_slot(s.place, JD, length, grid);
    plan_file_row(star.objname, JD + grid.ut_offset(), JD + length + grid.ut_offset(), r,
                  accepted ? "observed" : "rejected", reason);
}

void plan_file_reset() {
    if (file) file->discard();
    file = nullptr;
    write_error = 0;
}
