#include "observe/slot_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "observe/altitude_margin.h"
#include "observe/altitude_sampler.h"
#include "observe/gate_rules.h"
#include "observe/moon_avoidance.h"
#include "observe/moon_phase.h"
#include "observe/night_rules.h"
#include "observe/observe_session.h"
#include "observe/slot_details.h"
#include "observe/upper_transit.h"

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
    s.new_moon_known = false;
    for (int i = 0; i < 8; ++i) s.key[i] = key[i];
    s.keyed = true;
}

// The place of the body at node n (hours): its own reduction, kept.
template <class PlaceOf>
const SunNodes::Node& node(SunNodes& s, double n, PlaceOf place_of) {
    auto it = s.nodes.find(n);
    if (it != s.nodes.end()) return it->second;
    const SkyPosition p = place_of(n * HOUR);
    SunNodes::Node v{{p.place[0], p.place[1], p.place[2]}};
    return s.nodes.emplace(n, v).first->second;
}

template <class PlaceOf>
void place_at(SunNodes& s, double jd, double out[3], PlaceOf place_of) {
    refresh(s);
    const double n = std::floor(jd / HOUR);
    const double f = jd / HOUR - n;
    const SunNodes::Node& a = node(s, n, place_of);
    const SunNodes::Node& b = node(s, n + 1.0, place_of);
    const double dra = std::remainder(b.place[0] - a.place[0], 2.0 * PI);
    out[0] = a.place[0] + f * dra;
    out[1] = a.place[1] + f * (b.place[1] - a.place[1]);
    out[2] = a.place[2] + f * (b.place[2] - a.place[2]);
}

void sun_place_at(double jd, double out[3]) {
    place_at(observe_session.slots.sun_nodes, jd, out, [](double t) { return sun_position(t); });
}

}  // namespace

// The Moon's apparent geocentric place on the same grid of whole hours, interpolated
// linearly between its nodes. The Moon moves about half a degree an hour; the bend of its
// path over an hour, measured against its own reduction every 7 minutes over two months
// (tests/night_rules_test.cpp), leaves at most 0.0005 degree in its place and 2e-6 of its
// distance, below 0.001 degree of a topocentric distance from it.
void moon_place_at(double jd, double out[3]) {
    place_at(observe_session.slots.moon_nodes, jd, out, [](double t) { return moon_position(t); });
}

namespace {

// Shorter than any synodic month, days: an age found from a new Moon less than this before
// belongs to the same lunation.
constexpr double SHORTEST_LUNATION_DAYS = 29.2;

// The Moon's age at jd, from the last new Moon kept with the Moon's grid.
double slot_moon_age(double jd) {
    SunNodes& s = observe_session.slots.moon_nodes;
    refresh(s);
    if (!(s.new_moon_known && jd >= s.new_moon_jd && jd - s.new_moon_jd < SHORTEST_LUNATION_DAYS)) {
        s.new_moon_jd = last_new_moon_jd(jd);
        s.new_moon_known = true;
    }
    return jd - s.new_moon_jd;
}

bool made_for(const SlotSky& s, double jd, double ut, double len, bool with_moon) {
    return s.made && jd == s.jd0 && ut == s.ut0 && TDT == s.tdt0 && len == s.length && tlong == s.lon &&
           glat == s.lat && height == s.h && attemp == s.temp && atpress == s.press && (s.with_moon || !with_moon);
}

void make_sky(SlotSky& s, double jd0, double ut0, double length, bool with_moon) {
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
    s.with_moon = with_moon;

    const double step = SLOT_SAMPLE_SECONDS / 86400.0;
    const long n = static_cast<long>(std::ceil(length / step - 1e-9));
    for (long k = 0; k <= n; ++k) s.offset_days.push_back(k == n ? length : static_cast<double>(k) * step);
    for (double t : s.offset_days) {
        double place[3];
        sun_place_at(jd0 + t, place);
        const double last = local_sidereal_rad(ut0 + t);
        s.last_rad.push_back(last);
        s.sun.push_back(horizon_position(place, last));
        if (with_moon) {
            double moon[3];
            moon_place_at(jd0 + t, moon);
            s.moon.push_back(horizon_position(moon, last));
            if (t == 0.0) s.moon_lit = moon_illuminated_fraction(moon, place);
        }
    }
    if (with_moon) s.moon_age_days = slot_moon_age(jd0);
}

const SlotSky& slot_sky(double jd0, double ut0, double length, bool with_moon) {
    SlotSky& sky = observe_session.slots.sky;
    if (!made_for(sky, jd0, ut0, length, with_moon)) make_sky(sky, jd0, ut0, length, with_moon);
    return sky;
}

// The rules at one instant, in this order: the Sun's altitude (daylight), twilight, the
// target's own rules (ranges, horizon, maximum altitude), airmass, the distance from the
// Sun, the distance from the Moon. The first that fails gives the verdict.
GateVerdict judge_instant(const HorizonPosition& p, const SlotSky& sky, std::size_t k, double moon_required_deg) {
    const HorizonPosition& sun = sky.sun[k];
    GateVerdict w = judge_sun(sun.alt_deg, 180.0, p.alt_deg, p.az_deg);
    if (w.kind == GateVerdict::accepted) w = judge_twilight(sun.airless_alt_deg, p.alt_deg, p.az_deg);
    if (w.kind == GateVerdict::accepted) w = judge_position(p.alt_deg, p.az_deg, p.airless_alt_deg, true);
    if (w.kind == GateVerdict::accepted) w = judge_airmass(p.alt_deg, p.az_deg);
    if (w.kind == GateVerdict::accepted)
        w = judge_sun(sun.alt_deg, separation(p.ra_rad, p.dec_rad, sun.ra_rad, sun.dec_rad) * RTD, p.alt_deg, p.az_deg);
    if (w.kind == GateVerdict::accepted && session.night.have_moon) {
        const HorizonPosition& moon = sky.moon[k];
        w = judge_moon(separation(p.ra_rad, p.dec_rad, moon.ra_rad, moon.dec_rad) * RTD, moon_required_deg,
                       moon.alt_deg, sky.moon_lit, p.alt_deg, p.az_deg);
    }
    return w;
}

// The upper transit nearest the slot's middle and its neighbours a sidereal day away:
// the first whose window the slot overlaps, or 0.
double meridian_crossed(const double place[3], double ra_rate, double dec_rate, double ut0, double length,
                        double transit_ut) {
    for (double k : {0.0, -1.0, 1.0}) {
        const double t = k == 0.0 ? transit_ut
                                  : upper_transit_ut(place, ra_rate, dec_rate, ut0,
                                                     transit_ut + k * 2.0 * PI / (SIDEREAL_RATE_RAD_PER_DAY - ra_rate));
        if (meridian_window_overlaps(ut0, ut0 + length, t)) return t;
    }
    return 0.0;
}

// The check itself; with details, every instant is sampled and the details filled.
GateVerdict run_slot(const double place[3], double ra_rate, double dec_rate, const HorizonPosition& start, double jd0,
                     double ut0, double length_days, SlotDetails* details) {
    GateVerdict v = judge_position(start.alt_deg, start.az_deg, start.airless_alt_deg, true);
    v.timed = true;
    v.ut_jd = ut0;
    if (details) {
        details->start_alt_deg = details->end_alt_deg = start.alt_deg;
        details->start_az_deg = details->end_az_deg = start.az_deg;
        details->margin_deg = altitude_margin_deg(start.alt_deg, start.az_deg);
    }
    if (v.kind == GateVerdict::not_finite) return v;
    if (!(length_days <= SLOT_MAX_DAYS)) {
        v.kind = GateVerdict::slot_too_long;
        v.limit_deg = SLOT_MAX_DAYS;
        v.sun_deg = length_days;
        return v;
    }
    const NightState& night = session.night;
    const SlotSky& sky = slot_sky(jd0, ut0, length_days, night.have_moon || details != nullptr);
    const double moon_required_deg =
        night.have_moon ? moon_required_distance_deg(night.moon_distance_deg, night.moon_width_days, sky.moon_age_days)
                        : 0.0;
    bool failed = false;
    for (std::size_t k = 0; k < sky.offset_days.size(); ++k) {
        const double t = sky.offset_days[k];
        HorizonPosition p = start;
        if (k > 0) {
            const double at[3] = {place[0] + ra_rate * t, place[1] + dec_rate * t, place[2]};
            p = horizon_position(at, sky.last_rad[k]);
        }
        if (details) {
            details->margin_deg = std::min(details->margin_deg, altitude_margin_deg(p.alt_deg, p.az_deg));
            details->end_alt_deg = p.alt_deg;
            details->end_az_deg = p.az_deg;
        }
        if (failed) continue;
        GateVerdict w = judge_instant(p, sky, k, moon_required_deg);
        if (w.kind != GateVerdict::accepted) {
            w.timed = true;
            w.ut_jd = ut0 + t;
            v = w;
            failed = true;
            if (!details) return v;
        }
    }
    double transit = 0.0;
    if (night.have_meridian || details)
        transit = upper_transit_ut(place, ra_rate, dec_rate, ut0, ut0 + length_days / 2.0);
    if (details) {
        details->transit_ut = transit;
        details->moon_lit = sky.moon_lit;
        details->moon_age_days = sky.moon_age_days;
        const HorizonPosition& moon = sky.moon[0];
        details->moon_distance_deg = separation(start.ra_rad, start.dec_rad, moon.ra_rad, moon.dec_rad) * RTD;
    }
    if (failed) return v;
    if (night.have_meridian) {
        // the instant of the crossing, 0 when the slot does not cross the meridian
        const double crossed = meridian_crossed(place, ra_rate, dec_rate, ut0, length_days, transit);
        if (crossed != 0.0) {
            v.kind = GateVerdict::meridian;
            v.alt_deg = start.alt_deg;
            v.az_deg = start.az_deg;
            v.ut_jd = crossed;
            return v;
        }
    }
    v.kind = GateVerdict::accepted;
    return v;
}

}  // namespace

GateVerdict check_slot(const double place[3], double ra_rate, double dec_rate, const HorizonPosition& start, double jd0,
                       double ut0, double length_days) {
    return run_slot(place, ra_rate, dec_rate, start, jd0, ut0, length_days, nullptr);
}

SlotDetails slot_details(const double place[3], double ra_rate, double dec_rate, const HorizonPosition& start,
                         double jd0, double ut0, double length_days) {
    SlotDetails d;
    d.verdict = run_slot(place, ra_rate, dec_rate, start, jd0, ut0, length_days, &d);
    return d;
}
