#include "observe/slot_check.h"

#include <cmath>
#include <map>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "observe/altitude_sampler.h"
#include "observe/gate_rules.h"
#include "observe/observe_session.h"

namespace {

// Angle between two directions given by right ascension and declination, radians.
double separation(double ra1, double dec1, double ra2, double dec2) {
    const double c1 = std::cos(dec1), c2 = std::cos(dec2);
    const double a[3] = {c1 * std::cos(ra1), c1 * std::sin(ra1), std::sin(dec1)};
    const double b[3] = {c2 * std::cos(ra2), c2 * std::sin(ra2), std::sin(dec2)};
    const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// The Sun's apparent geocentric place on a grid of whole hours of the entered time scale,
// from its own reduction, kept while the site and time scales stay as they are: slots that
// follow one another share their nodes. Between nodes the place is interpolated linearly
// (the Sun moves about 0.04 degree an hour, smoothly: the error stays under 1e-5 degree).
constexpr double HOUR = 1.0 / 24.0;

// Empties the nodes when the site or the time scales have changed (or when they have grown
// many).
void refresh(SunNodes& s) {
    const double key[8] = {tlong, glat, height, attemp, atpress, static_cast<double>(jdflag), dtgiven, trho};
    bool same = s.keyed;
    for (int i = 0; i < 8; ++i) same = same && key[i] == s.key[i];
    if (same && s.nodes.size() < 4096) return;
    s.nodes.clear();
    for (int i = 0; i < 8; ++i) s.key[i] = key[i];
    s.keyed = true;
}

const SunNodes::Node& node(SunNodes& s, double n) {
    auto it = s.nodes.find(n);
    if (it != s.nodes.end()) return it->second;
    const SkyPosition p = sun_position(n * HOUR);
    SunNodes::Node v{{p.place[0], p.place[1], p.place[2]}};
    return s.nodes.emplace(n, v).first->second;
}

void sun_place_at(double jd, double out[3]) {
    SunNodes& s = observe_session.slots.sun_nodes;
    refresh(s);
    const double n = std::floor(jd / HOUR);
    const double f = jd / HOUR - n;
    const SunNodes::Node& a = node(s, n);
    const SunNodes::Node& b = node(s, n + 1.0);
    const double dra = std::remainder(b.place[0] - a.place[0], 2.0 * PI);
    out[0] = a.place[0] + f * dra;
    out[1] = a.place[1] + f * (b.place[1] - a.place[1]);
    out[2] = a.place[2] + f * (b.place[2] - a.place[2]);
}

bool made_for(const SlotSky& s, double jd, double ut, double len) {
    return s.made && jd == s.jd0 && ut == s.ut0 && TDT == s.tdt0 && len == s.length && tlong == s.lon &&
           glat == s.lat && height == s.h && attemp == s.temp && atpress == s.press;
}

void make_sky(SlotSky& s, double jd0, double ut0, double length) {
    s = SlotSky{};
    s.made = true;
    s.jd0 = jd0;
    s.ut0 = ut0;
    s.tdt0 = TDT;
    s.length = length;
    s.lon = tlong;
    s.lat = glat;
    s.h = height;
    s.temp = attemp;
    s.press = atpress;

    const double step = SLOT_SAMPLE_SECONDS / 86400.0;
    const long n = static_cast<long>(std::ceil(length / step - 1e-9));
    for (long k = 0; k <= n; ++k) s.offset_days.push_back(k == n ? length : static_cast<double>(k) * step);
    for (double t : s.offset_days) {
        double place[3];
        sun_place_at(jd0 + t, place);
        const double last = local_sidereal_rad(ut0 + t);
        s.last_rad.push_back(last);
        s.sun.push_back(horizon_position(place, last));
    }
}

const SlotSky& slot_sky(double jd0, double ut0, double length) {
    SlotSky& sky = observe_session.slots.sky;
    if (!made_for(sky, jd0, ut0, length)) make_sky(sky, jd0, ut0, length);
    return sky;
}

}  // namespace

GateVerdict check_slot(const double place[3], double ra_rate, double dec_rate, const HorizonPosition& start,
                       double jd0, double ut0, double length_days) {
    GateVerdict v = judge_position(start.alt_deg, start.az_deg, start.airless_alt_deg, true);
    v.timed = true;
    v.ut_jd = ut0;
    if (v.kind == GateVerdict::not_finite) return v;
    if (!(length_days <= SLOT_MAX_DAYS)) {
        v.kind = GateVerdict::slot_too_long;
        v.limit_deg = SLOT_MAX_DAYS;
        v.sun_deg = length_days;
        return v;
    }
    const SlotSky& sky = slot_sky(jd0, ut0, length_days);
    for (std::size_t k = 0; k < sky.offset_days.size(); ++k) {
        const double t = sky.offset_days[k];
        HorizonPosition p = start;
        if (k > 0) {
            const double at[3] = {place[0] + ra_rate * t, place[1] + dec_rate * t, place[2]};
            p = horizon_position(at, sky.last_rad[k]);
        }
        const HorizonPosition& sun = sky.sun[k];
        GateVerdict w = judge_sun(sun.alt_deg, 180.0, p.alt_deg, p.az_deg);
        if (w.kind == GateVerdict::accepted) w = judge_position(p.alt_deg, p.az_deg, p.airless_alt_deg, true);
        if (w.kind == GateVerdict::accepted)
            w = judge_sun(sun.alt_deg, separation(p.ra_rad, p.dec_rad, sun.ra_rad, sun.dec_rad) * RTD, p.alt_deg,
                          p.az_deg);
        if (w.kind != GateVerdict::accepted) {
            w.timed = true;
            w.ut_jd = ut0 + t;
            return w;
        }
    }
    v.kind = GateVerdict::accepted;
    return v;
}
