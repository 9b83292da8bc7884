/*
 * Turns two-word body lines of a star list into ListTarget values and computes where such a target
 * stands at an instant. body_line recognises the line, planet_target or orbit_target fills the
 * target, and the place functions pick the reduction by its kind. The reductions work on the
 * global JD, TDT, UT and rearth. target_position and target_mean_place therefore save that state,
 * move it to the instant asked and put it back, while target_apparent_place uses it as its caller
 * left it.
 */
#include "observe/list_target.h"

#include <cmath>

#include "apparent/apparent.h"
#include "common/constants.h"
#include "common/object_numbers.h"
#include "common/state.h"
#include "horizon/topocentric.h"
#include "observe/observe_session.h"
#include "observe/orbit_record.h"
#include "observe/textline.h"
#include "orbits/orbits.h"
#include "time/time.h"

namespace {

// Folds only ASCII A to Z, so the result does not depend on the locale and the bytes of a UTF-8
// name pass unchanged.
std::string lowered(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string without_trailing_blanks(const std::string& s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// The body's heliocentric place at TDT through light time to its apparent place; q gets
// the light-time corrected heliocentric position (J2000 equator, au).
void body_place_now(const ListTarget& t, double q[3], double polar[3]) {
    // Both calls work on a local copy, so the target's own record stays as it was read.
    orbelem el = t.orbit;
    // The polar place kepler gives is dropped; the caller's polar comes from body_apparent_place.
    double pol[3];
    kepler(TDT, &el, q, pol);
    body_apparent_place(&el, q, rearth, polar);
}

// The instant jd set up as a step of the list sets it up (time scales, the Earth and
// its velocity); the caller puts the running step back.
void set_instant(double jd, const ListTarget& t) {
    JD = jd;
    time_scales(JD, &TDT, &UT);
    // Planets and orbits take the same step as stars; only the Moon is set up under its own object
    // number.
    earth_step_for(t.kind == ListTarget::Kind::moon ? object_moon : object_star_list, false);
}

}  // namespace

bool body_line(const std::string& line, std::string& word, std::string& name) {
    if (line.find('\0') != std::string::npos) return false;
    const std::vector<std::string> w = observe_io::words(line);
    // Any other word count is left to the caller as not a body line: "planet Mars 5" is refused
    // here.
    if (w.size() != 2) return false;
    const std::string first = lowered(w[0]);
    if (first != "planet" && first != "orbit") return false;
    word = first;
    name = w[1];
    return true;
}

bool planet_target(const std::string& name, ListTarget& t, std::string& why) {
    const std::string n = lowered(name);
    ListTarget out;
    // The Moon has no record in the table below, so its orbit stays zeroed and has_mag false.
    if (n == "moon") {
        out.kind = ListTarget::Kind::moon;
        out.name = "Moon";
        t = out;
        return true;
    }
    const orbelem* const records[] = {&mercury, &venus, &mars, &jupiter, &saturn, &uranus, &neptune, &pluto};
    for (const orbelem* r : records) {
        // Blanks that pad the record's name would defeat the comparison. The target takes this
        // trimmed spelling, so "MARS" gives "Mars".
        const std::string own = without_trailing_blanks(r->name);
        if (lowered(own) != n) continue;
        out.kind = ListTarget::Kind::planet;
        out.name = own;
        out.orbit = *r;
        out.has_mag = std::isfinite(r->mag);
        t = out;
        return true;
    }
    why = "no planet named " + name + " (Mercury, Venus, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto or Moon)";
    return false;
}

bool orbit_target(const std::string& file, const std::string& name, ListTarget& t, std::string& why) {
    orbelem e;
    if (!find_orbit_record(file, name, e, why)) return false;
    // Directions are taken from the Earth, so the Earth itself would have none.
    if (e.name == "Earth") {
        why = "the Earth of the orbit catalogue is not a target";
        return false;
    }
    ListTarget out;
    out.kind = ListTarget::Kind::orbit;
    out.name = e.name;
    out.orbit = e;
    out.has_mag = std::isfinite(e.mag);
    t = out;
    return true;
}

void target_apparent_place(const ListTarget& t, double polar[3]) {
    switch (t.kind) {
    case ListTarget::Kind::star: star_apparent_place(&t.star, polar); return;
    case ListTarget::Kind::moon: moon_apparent_place(polar); return;
    case ListTarget::Kind::planet:
    case ListTarget::Kind::orbit: {
        double q[3];
        body_place_now(t, q, polar);
        return;
    }
    }
}

SkyPosition target_position(const ListTarget& t, double jd) {
    // Must be taken before set_instant overwrites the running step; UT is read below while the new
    // instant still holds.
    const ReductionGroups kept;
    set_instant(jd, t);
    SkyPosition seen;
    seen.ut_jd = UT;
    target_apparent_place(t, seen.place);
    const HorizonPosition p = horizon_position(seen.place, local_sidereal_rad(UT));
    seen.alt_deg = p.alt_deg;
    seen.az_deg = p.az_deg;
    kept.restore();
    return seen;
}

void target_mean_place(const ListTarget& t, double jd, double& ra_rad, double& dec_rad) {
    // A star's catalogue place is returned as it stands: jd is not used and the global state is
    // not touched.
    if (t.kind == ListTarget::Kind::star) {
        ra_rad = t.star.ra_rad;
        dec_rad = t.star.dec_rad;
        return;
    }
    const ReductionGroups kept;
    set_instant(jd, t);
    double p[3], polar[3];
    if (t.kind == ListTarget::Kind::moon) {
        moon_apparent_place(polar);
        const double c = std::cos(polar[1]);
        p[0] = c * std::cos(polar[0]);
        p[1] = c * std::sin(polar[0]);
        p[2] = std::sin(polar[1]);
        // Only a direction is needed, so p is a unit vector and the Moon's distance is dropped
        // before the turn back to J2000.
        precess(p, TDT, 1);
    } else {
        double q[3];
        body_place_now(t, q, polar);
        // Body minus Earth, both from the Sun, gives the geocentric vector. It has to be formed
        // before restore() puts the old rearth back.
        for (int i = 0; i < 3; ++i) p[i] = q[i] - rearth[i];
    }
    kept.restore();
    ra_rad = std::atan2(p[1], p[0]);
    // atan2 gives -PI to PI, so -0.5 becomes about 5.783. The hypot below lets p have any length.
    if (ra_rad < 0.0) ra_rad += 2.0 * PI;
    dec_rad = std::atan2(p[2], std::hypot(p[0], p[1]));
}

// "C/2023 A3" becomes "C_2023_A3". The cast to unsigned keeps UTF-8 bytes above 0x7f from counting
// as control bytes. Different names can give the same result, as "a b" and "a/b" do.
std::string file_safe_name(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) <= ' ' || c == '\x7f') c = '_';
    return out;
}

void set_list_slot_start(double jd) {
    observe_session.list.slot_set = true;
    observe_session.list.slot_jd = jd;
}

// JD is read at each call, so until a start is set the result follows the running clock.
double list_slot_start() { return observe_session.list.slot_set ? observe_session.list.slot_jd : JD; }
