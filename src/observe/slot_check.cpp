#include "observe/slot_check.h"

#include <cmath>
#include <map>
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

// The Sun's apparent geocentric place on a grid of whole hours of the entered time scale,
// from its own reduction, kept while the site and time scales stay as they are: slots that
// follow one another share their nodes. Between nodes the place is interpolated linearly
// (the Sun moves about 0.04 degree an hour, smoothly: the error stays under 1e-5 degree).
class SunNodes {
public:
    void place_at(double jd, double out[3]) {
        refresh();
        const double n = std::floor(jd / HOUR);
        const double f = jd / HOUR - n;
        const Node& a = node(n);
        const Node& b = node(n + 1.0);
        const double dra = std::remainder(b.place[0] - a.place[0], 2.0 * PI);
        out[0] = a.place[0] + f * dra;
        out[1] = a.place[1] + f * (b.place[1] - a.place[1]);
        out[2] = a.place[2] + f * (b.place[2] - a.place[2]);
    }

private:
    static constexpr double HOUR = 1.0 / 24.0;
    struct Node {
        double place[3];
    };
    std::map<double, Node> nodes_;
    double key_[8] = {NAN, NAN, NAN, NAN, NAN, NAN, NAN, NAN};

    void refresh() {
        const double key[8] = {tlong, glat, height, attemp, atpress, static_cast<double>(jdflag), dtgiven, trho};
        bool same = true;
        for (int i = 0; i < 8; ++i) same = same && key[i] == key_[i];
        if (same && nodes_.size() < 4096) return;
        nodes_.clear();
        for (int i = 0; i < 8; ++i) key_[i] = key[i];
    }
    const Node& node(double n) {
        auto it = nodes_.find(n);
        if (it != nodes_.end()) return it->second;
        const SkyPosition p = sun_position(n * HOUR);
        Node v{{p.place[0], p.place[1], p.place[2]}};
        return nodes_.emplace(n, v).first->second;
    }
};

SunNodes& sun_nodes() {
    static SunNodes nodes;
    return nodes;
}

// What every target of one slot shares: the instants checked, the sidereal time and the
// Sun's topocentric position at each.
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
    for (double t : s.offset_days) {
        double place[3];
        sun_nodes().place_at(jd0 + t, place);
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
