/*
 * Writes fresh pointings into the script for a listed target that moves during its slot.
 * follow_target samples the slot in fixed steps, takes each topocentric place from
 * target_pointing, and writes a goto once the place has moved far enough from the last one
 * written. target_pointing works through the shared globals JD, TDT and UT, saving the reduction
 * state first and restoring it before it returns.
 */
#include "observe/follow_target.h"

#include <cmath>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/display.h"
#include "common/object_numbers.h"
#include "common/script_file.h"
#include "common/state.h"
#include "horizon/horizon.h"
#include "horizon/topocentric.h"
#include "observe/gate.h"
#include "time/civil_date.h"
#include "time/time.h"

namespace {

// Angle in radians between two directions given as longitude and latitude, from 0 to pi. The
// arctangent of cross over dot product stays accurate for tiny angles, where an arccosine loses
// digits.
double separation(const double a[2], const double b[2]) {
    const double ca = std::cos(a[1]), cb = std::cos(b[1]);
    const double u[3] = {ca * std::cos(a[0]), ca * std::sin(a[0]), std::sin(a[1])};
    const double v[3] = {cb * std::cos(b[0]), cb * std::sin(b[0]), std::sin(b[1])};
    const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return std::atan2(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), u[0] * v[0] + u[1] * v[1] + u[2] * v[2]);
}

}  // namespace

void target_pointing(const ListTarget& t, double jd, double place[2], double& ut) {
    const ReductionGroups kept;
    JD = jd;
    time_scales(JD, &TDT, &UT);
    earth_step_for(t.kind == ListTarget::Kind::moon ? object_moon : object_star_list, false);
    double polar[3];
    target_apparent_place(t, polar);
    const double last = local_sidereal_rad(UT);
    double ra = polar[0], dec = polar[1];
    diurab(last, &ra, &dec);
    const HorizonPosition p = horizon_position_aberrated(ra, dec, polar[2], last);
    // Copied out before the restore, which puts the global UT back.
    ut = UT;
    kept.restore();
    ra = std::fmod(p.ra_rad, 2.0 * PI);
    if (ra < 0.0) ra += 2.0 * PI;
    place[0] = ra;
    place[1] = p.dec_rad;
}

int follow_target(const ListTarget& t, double start_jd, const double pointed[2], double length_days) {
    if (t.kind == ListTarget::Kind::star) return 0;
    const double step = FOLLOW_SAMPLE_SECONDS / 86400.0;
    const double limit = FOLLOW_STEP_ARCMIN / 60.0 * DTR;
    // Holds the last pointing written, not the last sample, so slow motion adds up: at a steady
    // 0.4 of the limit per step, the third sample brings a goto.
    double last[2] = {pointed[0], pointed[1]};
    int fresh = 0;
    ScriptScope in_script;
    // No fresh pointing within the slot's last sample step: the next target starts there.
    for (long k = 1; static_cast<double>(k + 1) * step <= length_days; ++k) {
        double place[2], ut = 0.0;
        target_pointing(t, start_jd + static_cast<double>(k) * step, place, ut);
        if (!(separation(place, last) >= limit)) continue;
        emit(";          Follow %s at %s UT: Topocentric: R.A.", t.name.c_str(), time_of_day_text(ut).c_str());
        hms(place[0]);
        emit(" Dec.");
        dms(place[1]);
        emit("\n");
        print_wait_lines(ut);
        emit("goto: ");
        int h = 0, m = 0, u = 0;
        hms1(place[0], &h, &m, &u);
        dms1(place[1]);
        emit("\n");
        last[0] = place[0];
        last[1] = place[1];
        ++fresh;
    }
    return fresh;
}
