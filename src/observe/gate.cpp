// The observing gate: accepts or rejects a position against the Sun, the horizon limits by
// azimuth range and the measured horizon profile, the horizon itself (observing lists and
// mosaics), the maximum altitude and the night's rules (night.ini), and writes the script
// lines. In observing lists and mosaics every rule must
// hold over the whole slot (observe/slot_check.h); each rejection line then names the
// first instant at which its rule fails.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/display.h"
#include "common/script_file.h"
#include "common/state.h"
#include "observe/gate.h"
#include "observe/gate_rules.h"
#include "observe/gate_verdict.h"
#include "observe/observe.h"
#include "observe/slot_check.h"
#include "time/civil_date.h"

GateVerdict gate_verdict;
GateAcceptHook gate_accept_hook = nullptr;

namespace {

// "23h 04m": the time of day of jd (universal time) to the nearest minute.
std::string time_of_day_minutes_text(double jd) {
    const double day = jd + 0.5 - std::floor(jd + 0.5);
    const long minutes = std::lround(day * 1440.0) % 1440;
    char text[24];
    std::snprintf(text, sizeof text, "%02ldh %02ldm", minutes / 60, minutes % 60);
    return text;
}

}  // namespace

std::string gate_verdict_text(const GateVerdict& v) {
    char text[240];
    const std::string at = v.timed ? " at " + time_of_day_text(v.ut_jd) + " UT" : std::string();
    switch (v.kind) {
    case GateVerdict::accepted: return "OK ALT";
    case GateVerdict::not_finite: return "REJECTED: position not finite";
    case GateVerdict::above_maximum:
        std::snprintf(text, sizeof text, "REJECTED ALT > %lf%s Alt: %.3f deg Az: %.4f", v.limit_deg, at.c_str(),
                      v.alt_deg, v.az_deg);
        return text;
    case GateVerdict::below_airless:
        std::snprintf(text, sizeof text, "REJECTED AIRLESS ALT < %lf%s Alt: %.3f deg Az: %.4f", v.limit_deg, at.c_str(),
                      v.alt_deg, v.az_deg);
        return text;
    case GateVerdict::sun_up:
        std::snprintf(text, sizeof text, "REJECTED SUN ALT > %lf Sun alt: %.3f deg%s", v.limit_deg, v.sun_deg,
                      at.c_str());
        return text;
    case GateVerdict::sun_near:
        std::snprintf(text, sizeof text, "REJECTED SUN DISTANCE < %lf Sun dist: %.3f deg%s", v.limit_deg, v.sun_deg,
                      at.c_str());
        return text;
    case GateVerdict::below_profile:
        std::snprintf(text, sizeof text, "REJECTED HORIZON < %lf%s Alt: %.3f deg Az: %.4f", v.limit_deg, at.c_str(),
                      v.alt_deg, v.az_deg);
        return text;
    case GateVerdict::slot_too_long:
        std::snprintf(text, sizeof text, "REJECTED SLOT LONGER THAN %g DAY: %g days cannot be checked whole",
                      v.limit_deg, v.sun_deg);
        return text;
    case GateVerdict::twilight:
        std::snprintf(text, sizeof text, "REJECTED TWILIGHT Sun alt: %.1f deg%s", v.sun_deg, at.c_str());
        return text;
    case GateVerdict::airmass_high:
        std::snprintf(text, sizeof text, "REJECTED AIRMASS > %g Airmass: %.3f%s Alt: %.3f deg Az: %.4f", v.limit_deg,
                      v.airmass, at.c_str(), v.alt_deg, v.az_deg);
        return text;
    case GateVerdict::moon_near:
        std::snprintf(text, sizeof text, "REJECTED MOON DISTANCE < %.1f Moon dist: %.1f deg (%.0f %% lit)%s",
                      v.limit_deg, v.moon_deg, v.moon_lit * 100.0, at.c_str());
        return text;
    case GateVerdict::meridian: return "REJECTED MERIDIAN transit at " + time_of_day_minutes_text(v.ut_jd) + " UT";
    case GateVerdict::below_range:
    case GateVerdict::below_horizon: break;
    }
    std::snprintf(text, sizeof text, "REJECTED ALT < %lf%s Alt: %.3f deg Az: %.4f", v.limit_deg, at.c_str(), v.alt_deg,
                  v.az_deg);
    return text;
}

namespace {

// Replaces every {key} of a wait line by the slot's start.
std::string with_instant(const std::string& line, const IsoInstant& at) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        const auto put = [&](const char* key, const std::string& value) {
            const std::size_t n = std::char_traits<char>::length(key);
            if (line.compare(i, n, key) != 0) return false;
            out += value;
            i += n;
            return true;
        };
        if (put("{ut}", at.utc) || put("{date}", at.date) || put("{time}", at.time)) continue;
        out += line[i++];
    }
    return out;
}

}  // namespace

void print_wait_lines(double ut_jd) {
    if (session.templates.waitinicnt <= 0) return;
    const IsoInstant at = iso_instant(ut_jd);
    for (int i = 0; i < session.templates.waitinicnt && i < static_cast<int>(session.templates.waitini.size()); ++i)
        print_template_line(with_instant(session.templates.waitini[i], at));
}

namespace {

// The OK block, the wait lines, the pointing command and the exposure lines.
void print_accepted(const GateVerdict& v, const double place[3]) {
    if (gate_accept_hook) gate_accept_hook();
    emit(";          OK ALT \n");
    emit(";          Topocentric:  Altitude %.3f deg, ", v.alt_deg);
    emit("           Azimuth %.3f deg\n", v.az_deg);
    emit(";          Topocentric: R.A.");
    hms(place[0]);
    emit(" Dec.");
    dms(place[1]);
    emit("\n");
    print_wait_lines(UT);
    emit("goto: ");
    int h = 0, m = 0, u = 0;
    hms1(place[0], &h, &m, &u);
    dms1(place[1]);
    emit("\n");
    for (int i = 0; i < expinicnt && i < static_cast<int>(exposure.size()); ++i) print_template_line(exposure[i]);
}

// Records and prints the decision; place is what an accepted position points at.
int conclude(const GateVerdict& v, const double place[3]) {
    gate_verdict = v;
    rejectalt = v.kind == GateVerdict::accepted ? 0 : 1;
    if (v.kind == GateVerdict::accepted)
        print_accepted(v, place);
    else
        emit(";  %s\n", gate_verdict_text(v).c_str());
    return 0;
}

bool place_finite(const double place[3]) { return std::isfinite(place[0]) && std::isfinite(place[1]); }

}  // namespace

// alt_deg: refracted altitude; az_deg: azimuth from north through east; place: the
// topocentric apparent place that altaz computed (its right ascension and declination
// are printed and pointed at). Its lines belong to the telescope script when the caller
// has opened a ScriptScope.
int gate(double alt_deg, double az_deg, const double place[3]) {
    GateVerdict v = judge_position(alt_deg, az_deg, alt_deg, session.gate.ehorizon != 0);
    if (!place_finite(place)) v.kind = GateVerdict::not_finite;
    return conclude(v, place);
}

int gate_over_slot(const HorizonPosition& start, const double geocentric[3], const double topocentric[3], double J_ut) {
    GateVerdict v;
    if (session.gate.ehorizon)
        v = check_slot(geocentric, dradt, ddecdt, start, JD, J_ut, std::fabs(djd));
    else
        v = judge_position(start.alt_deg, start.az_deg, start.airless_alt_deg, session.gate.ehorizon != 0);
    if (v.kind == GateVerdict::accepted) {
        // An accepted block shows the slot's start.
        v.alt_deg = start.alt_deg;
        v.az_deg = start.az_deg;
    }
    if (!place_finite(topocentric)) v.kind = GateVerdict::not_finite;
    return conclude(v, topocentric);
}
