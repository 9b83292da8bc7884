#include "observe/slot_check.h"

#include <cmath>
#include <vector>

#include "common/constants.h"
#include "common/state.h"
#include "observe/altitude_sampler.h"
#include "observe/gate_rules.h"

namespace {

// Angle between two directions given by right ascension and declination, radians.
double separation(double ra1, double dec1, double ra2, double dec2) {
    const double c1 = std::cos(dec1), c2 = std::cos(dec2);
    const double a[3] = {c1 * std::cos(ra1), c1 * std::sin(ra1), std::sin(dec1)};
    const double b[3] = {c2 * std::cos(ra2), c2 * std::sin(ra2), std::sin(dec2)};
    const double x[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// What every target of one slot shares: the instants checked, the sidereal time and the
// Sun's topocentric position at each. The Sun's apparent place comes from its own
// reduction at the start, at the end and every hour between, and is interpolated in
// between (it moves about 0.04 degree an hour, smoothly).
struct SlotSky {
    // The slot and the site it was made for.
    double jd0 = NAN, ut0 = NAN, tdt0 = NAN, length = NAN;
    double lon = NAN, lat = NAN, h = NAN, temp = NAN, press = NAN;
    std::vector<double> offset_days, last_rad;
    std::vector<HorizonPosition> sun;

    bool made_for(double jd, double ut, double len) const {
        return jd == jd0 && ut == ut0 && TDT == tdt0 && len == length && tlong == lon && glat == lat &&
               height == h && attemp == temp && atpress == press;
    }
};

constexpr double HOUR = 1.0 / 24.0;

void make_sky(SlotSky& s, double jd0, double ut0, double length) {
    s = SlotSky{};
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

    // The Sun's apparent place at the nodes.
    const long nodes = std::max(1L, static_cast<long>(std::ceil(length / HOUR)));
    std::vector<double> node_t, node_ra, node_dec, node_dist;
    for (long k = 0; k <= nodes; ++k) {
        const double t = k == nodes ? length : static_cast<double>(k) * HOUR;
        const SkyPosition p = sun_position(jd0 + t);
        double ra = p.place[0];
        if (!node_ra.empty()) ra = node_ra.back() + std::remainder(ra - node_ra.back(), 2.0 * PI);
        node_t.push_back(t);
        node_ra.push_back(ra);
        node_dec.push_back(p.place[1]);
        node_dist.push_back(p.place[2]);
        if (length == 0.0) break;
    }
    std::size_t seg = 0;
    for (double t : s.offset_days) {
        while (seg + 2 < node_t.size() && t > node_t[seg + 1]) ++seg;
        double place[3] = {node_ra[0], node_dec[0], node_dist[0]};
        if (node_t.size() > 1) {
            const double f = (t - node_t[seg]) / (node_t[seg + 1] - node_t[seg]);
            place[0] = node_ra[seg] + f * (node_ra[seg + 1] - node_ra[seg]);
            place[1] = node_dec[seg] + f * (node_dec[seg + 1] - node_dec[seg]);
            place[2] = node_dist[seg] + f * (node_dist[seg + 1] - node_dist[seg]);
        }
        const double last = local_sidereal_rad(ut0 + t);
        s.last_rad.push_back(last);
        s.sun.push_back(horizon_position(place, last));
    }
}

const SlotSky& slot_sky(double jd0, double ut0, double length) {
    static SlotSky sky;
    if (!sky.made_for(jd0, ut0, length)) make_sky(sky, jd0, ut0, length);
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
