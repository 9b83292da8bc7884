// ERFA's view of a planned night, for the tests: the catalogue's J2000 places, the limits
// and the night's rules checked every 30 s with ERFA's Sun, Moon (eraMoon98) and star
// places, the meridian by the hour angle, and the slots that a script shows.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <erfa.h>
#include <erfam.h>

#include "support/erfa_places.h"
#include "support/script_text.h"
#include "support/test_support.h"

namespace night_oracle {

struct Star {
    std::string name;
    double ra, dec;  // J2000, radians
    int planet = 0;  // a planet of the catalogue (`planet NAME`), by ERFA's number: 5 Jupiter
};

// A planet observed at tt and ut: eraPlan94's heliocentric place less the Earth's
// (eraEpv00), for the light time, then the annual aberration, precession and nutation.
inline ErfaPlace erfa_planet(int np, double tt, double ut, const ErfaSite& site) {
    double pvh[2][3], pvb[2][3], pv[2][3], g[3] = {0, 0, 0}, dist = 0;
    eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
    double t = tt;
    for (int k = 0; k < 3; ++k) {
        eraPlan94(2400000.5, t - 2400000.5, np, pv);
        for (int i = 0; i < 3; ++i) g[i] = pv[0][i] - pvh[0][i];
        dist = eraPm(g);
        t = tt - dist * ERFA_DAU / ERFA_CMPS / 86400.0;
    }
    double u[3], v[3], em, eh[3], p2[3], r[3][3], p3[3];
    eraPn(g, &dist, u);
    eraPn(pvh[0], &em, eh);
    const double c_au_day = ERFA_CMPS * ERFA_DAYSEC / ERFA_DAU;
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / c_au_day;
    eraAb(u, v, em, std::sqrt(1.0 - eraPm(v) * eraPm(v)), p2);
    eraPnm80(2400000.5, tt - 2400000.5, r);
    eraRxp(r, p2, p3);
    return erfa_observed(p3, dist, ut, site);
}

inline std::vector<Star> read_catalogue(const std::string& text) {
    std::vector<Star> v;
    for (const std::string& line : lines_of(text)) {
        std::istringstream in(line);
        std::string name, id, cls, ds;
        double rh, rm, rs, dm, dsec;
        if (line == "planet Jupiter") {
            v.push_back({"Jupiter", 0, 0, 5});
            continue;
        }
        if (!(in >> name >> id >> cls >> rh >> rm >> rs >> ds >> dm >> dsec)) continue;
        const double d = std::fabs(std::atof(ds.c_str()));
        const double dec = dms_to_rad(d, dm, dsec) * (ds[0] == '-' ? -1 : 1);
        v.push_back({name, hms_to_rad(rh, rm, rs), dec, 0});
    }
    return v;
}

// The limits of examples/limits.ini: the maximum altitude and the azimuth ranges.
struct Limits {
    double max_alt;
    std::vector<std::array<double, 3>> ranges;  // minimum altitude, first and last azimuth
};

inline Limits read_limits(const std::string& path) {
    const std::vector<std::string> v = lines_of(read_file(path));
    Limits l{std::atof(v.at(5).c_str()), {}};
    const int n = std::atoi(v.at(7).c_str());
    for (int i = 0; i < n; ++i) {
        std::istringstream in(v.at(8 + i));
        std::array<double, 3> r{};
        in >> r[0] >> r[1] >> r[2];
        l.ranges.push_back(r);
    }
    return l;
}

// ERFA's view of the rules: the smallest margin of a star at universal time ut, degrees.
struct Oracle {
    explicit Oracle(const std::string& folder)
        : site(read_site(folder + "/kestu.ini")), limits(read_limits(folder + "/limits.ini")) {}
    ErfaSite site;
    Limits limits;
    bool twilight = false;
    double twilight_deg = 0.0;
    double airmass = 0.0;                       // 0: no airmass rule
    double moon_d = 0.0, moon_w = 0.0;          // 0: no Moon rule
    double before_min = -1.0, after_min = 0.0;  // before_min < 0: no meridian rule

    // The Moon's geocentric direction (true equator and equinox of date) and distance.
    static void moon_of_date(double tt, double u[3], double& dist) {
        double pv[2][3], r[3][3], p[3];
        eraMoon98(2400000.5, tt - 2400000.5, pv);
        eraPnm80(2400000.5, tt - 2400000.5, r);
        eraRxp(r, pv[0], p);
        eraPn(p, &dist, u);
    }
    ErfaPlace moon(double ut) const {
        double u[3], dist;
        moon_of_date(ut + site.delta_t / 86400.0, u, dist);
        return erfa_observed(u, dist, ut, site);
    }
    // The Moon's ecliptic longitude less the Sun's (radians, -pi to pi) at tt.
    static double elongation(double tt) {
        double pvm[2][3], pvh[2][3], pvb[2][3], rm[3][3], m[3], s[3], g[3];
        eraMoon98(2400000.5, tt - 2400000.5, pvm);
        eraEpv00(2400000.5, tt - 2400000.5, pvh, pvb);
        for (int i = 0; i < 3; ++i) g[i] = -pvh[0][i];
        eraEcm06(2400000.5, tt - 2400000.5, rm);
        eraRxp(rm, pvm[0], m);
        eraRxp(rm, g, s);
        return eraAnpm(std::atan2(m[1], m[0]) - std::atan2(s[1], s[0]));
    }
    // Days since the last new Moon at universal time ut.
    double moon_age(double ut) const {
        const double tt = ut + site.delta_t / 86400.0;
        double t = tt - eraAnp(elongation(tt)) / (2 * M_PI) * 29.530589;
        for (int i = 0; i < 20; ++i) {
            const double e = elongation(t), d = (elongation(t + 0.01) - e) / 0.01;
            t -= e / d;
        }
        return tt - t;
    }
    double moon_required(double ut) const {
        if (moon_d <= 0) return 0;
        const double x = (0.5 - moon_age(ut) / 29.530589) / (moon_w / 29.530589);
        return moon_d / (1 + x * x);
    }

    double sun_airless(double ut) const {
        return erfa_sun(ut + site.delta_t / 86400.0, ut, site, SunDirection::geometric).airless_alt;
    }
    double margin(const Star& s, double ut, double moon_req = 0.0) const {
        const double tt = ut + site.delta_t / 86400.0;
        const ErfaPlace p = s.planet ? erfa_planet(s.planet, tt, ut, site) : erfa_star(s.ra, s.dec, tt, ut, site);
        const ErfaPlace sun = erfa_sun(tt, ut, site, SunDirection::geometric);
        double m = std::min(p.alt, limits.max_alt - p.alt);
        for (const auto& r : limits.ranges)
            if (p.az >= r[1] && p.az <= r[2]) m = std::min(m, p.alt - r[0]);
        m = std::min(m, -sun.alt);
        m = std::min(m, eraSeps(p.ra, p.dec, sun.ra, sun.dec) * 180 / M_PI - 20.0);
        if (twilight) m = std::min(m, twilight_deg - sun.airless_alt);
        if (airmass > 0) m = std::min(m, p.alt - (90.0 - std::acos(1.0 / airmass) * 180 / M_PI));
        if (moon_d > 0) {
            const ErfaPlace mo = moon(ut);
            if (mo.alt > 0) m = std::min(m, eraSeps(p.ra, p.dec, mo.ra, mo.dec) * 180 / M_PI - moon_req);
        }
        return m;
    }
    // Whether [ut0, ut0 + len] meets the window around an upper transit (the local
    // apparent sidereal time equal to the star's apparent right ascension).
    bool meets_meridian(const Star& s, double ut0, double len) const {
        if (before_min < 0) return false;
        for (double t = ut0 - after_min / 1440.0; t <= ut0 + len + before_min / 1440.0; t += 20.0 / 86400.0) {
            const double tt = t + site.delta_t / 86400.0;
            double ra = 0;
            if (s.planet) {
                ra = erfa_planet(s.planet, tt, t, site).ra;
            } else {
                double r[3][3], q[3], u[3];
                eraS2c(s.ra, s.dec, q);
                eraPnm80(2400000.5, tt - 2400000.5, r);
                eraRxp(r, q, u);
                ra = std::atan2(u[1], u[0]);
            }
            const double ha = eraAnpm(erfa_last(t, site) - ra);
            if (std::fabs(ha) < 2 * M_PI * 20.0 / 86400.0) return true;
        }
        return false;
    }
    // The smallest margin over [ut0, ut0 + len], every 30 s and at the end; -1 for a slot
    // in the meridian window.
    double slot_margin(const Star& s, double ut0, double len) const {
        if (meets_meridian(s, ut0, len)) return -1;
        const double req = moon_required(ut0);
        double m = 1e9;
        for (double t = 0; t < len; t += 30.0 / 86400.0) m = std::min(m, margin(s, ut0 + t, req));
        return std::min(m, margin(s, ut0 + len, req));
    }
    // The first instant from ut0 at which a rule fails, every 30 s up to limit.
    // (The Moon's distance asked is the one at ut0; the meridian's windows do not count.)
    double observable_end(const Star& s, double ut0, double limit) const {
        const double req = moon_required(ut0);
        for (double t = ut0; t < limit; t += 30.0 / 86400.0)
            if (margin(s, t, req) < 0) return t;
        return limit;
    }
    // The same, remembered: the most order asks for it at every slot.
    mutable std::map<std::pair<std::string, long long>, double> ends;
    double remembered_end(const Star& s, double ut0, double limit) const {
        const auto key = std::make_pair(s.name, std::llround(ut0 * 86400.0));
        auto it = ends.find(key);
        if (it == ends.end()) it = ends.emplace(key, observable_end(s, ut0, limit)).first;
        return it->second;
    }
};

// A slot of the script: the observed target's name and its UT start, or a WAIT.
struct Slot {
    std::string name;  // empty for a WAIT
    double ut0 = 0.0;
    std::string wait_text;
};

inline std::vector<Slot> read_slots(const std::string& out) {
    std::vector<Slot> v;
    std::string pending;
    double at = 0;
    for (const std::string& line : lines_of(out)) {
        if (line.rfind("setfilename:", 0) == 0) pending = line.substr(12);
        // The slot starts at the last date line (a list whose target was rejected holds
        // the clock: the next target has none of its own).
        double jd = 0;
        if (date_line_jd(line, "UT", jd)) at = jd;
        // A target is observed when its block points the telescope.
        if (line.rfind("goto:", 0) == 0 && !pending.empty()) {
            v.push_back({pending, at, ""});
            pending.clear();
        }
        if (line.rfind(";  WAIT ", 0) == 0) v.push_back({"", 0.0, line});
    }
    return v;
}

// The instant between a and b (universal time) at which the Sun's airless altitude
// crosses the twilight limit, to a second.
inline double erfa_crossing(const Oracle& o, double a, double b) {
    const bool dark_a = o.sun_airless(a) <= o.twilight_deg;
    while (b - a > 1.0 / 86400.0) {
        const double m = 0.5 * (a + b);
        ((o.sun_airless(m) <= o.twilight_deg) == dark_a ? a : b) = m;
    }
    return b;
}

// The rules of a night.ini, read here apart from the program's reader: twilight, moon,
// airmass and meridian, and whether the order is most.
inline bool read_night_rules(const std::string& path, Oracle& o) {
    bool most = false;
    for (std::string line : lines_of(read_file(path))) {
        const std::size_t c = line.find_first_of("#;");
        if (c != std::string::npos) line.resize(c);
        std::istringstream in(line);
        std::string k;
        if (!(in >> k)) continue;
        if (k == "twilight") {
            o.twilight = true;
            in >> o.twilight_deg;
        } else if (k == "airmass") {
            in >> o.airmass;
        } else if (k == "moon") {
            in >> o.moon_d >> o.moon_w;
        } else if (k == "meridian") {
            in >> o.before_min >> o.after_min;
        } else if (k == "order") {
            std::string v;
            in >> v;
            most = v == "most";
        }
    }
    return most;
}

// The slots of a planned night's script checked with ERFA: they start at dusk (after one
// WAIT from the typed start when that is before it) and the last ends before dawn; every
// observed slot keeps every rule; each record is observed once; a WAIT leaves nothing
// observable; priority passes over no earlier record that keeps every rule, most picks
// the record whose observable time ends first. Returns the names observed.
inline std::vector<std::string> expect_planned_night(const std::string& out, const Oracle& o,
                                                     const std::vector<Star>& stars, double typed_start_ut,
                                                     double interval, int count, bool most) {
    const std::vector<Slot> slots = read_slots(out);
    double start = typed_start_ut;
    int expected = count;
    std::size_t first = 0;
    if (o.twilight) {
        if (o.sun_airless(start) > o.twilight_deg) {
            double t = start;
            while (o.sun_airless(t) > o.twilight_deg) t += 10.0 / 1440.0;
            start = std::ceil(erfa_crossing(o, t - 10.0 / 1440.0, t) * 1440.0 - 1e-9) / 1440.0;
            EXPECT_TRUE(!slots.empty() && slots[0].name.empty()) << "no WAIT before dusk";
            first = 1;
        }
        double t = start;
        while (o.sun_airless(t) <= o.twilight_deg) t += 10.0 / 1440.0;
        const double dawn = erfa_crossing(o, t - 10.0 / 1440.0, t);
        expected = std::min(count, static_cast<int>(std::floor((dawn - start) / interval)));
    }
    EXPECT_EQ(static_cast<int>(slots.size() - first), expected);
    std::vector<std::string> observed;
    for (std::size_t k = first; k < slots.size(); ++k) {
        const double ut0 = start + static_cast<double>(k - first) * interval;
        const Slot& s = slots[k];
        if (!s.name.empty()) {
            EXPECT_NEAR(s.ut0, ut0, 0.01 / 86400.0) << s.name;
        }
        std::size_t chosen = stars.size();
        for (std::size_t i = 0; i < stars.size(); ++i)
            if (stars[i].name == s.name) chosen = i;
        EXPECT_TRUE(s.name.empty() || chosen < stars.size()) << s.name;
        if (chosen < stars.size()) {
            EXPECT_EQ(std::count(observed.begin(), observed.end(), s.name), 0) << s.name << " observed twice";
            EXPECT_GE(o.slot_margin(stars[chosen], ut0, interval), -0.02) << s.name << " at slot " << k;
        }
        for (std::size_t i = 0; i < stars.size(); ++i) {
            if (i == chosen || std::count(observed.begin(), observed.end(), stars[i].name)) continue;
            if (o.slot_margin(stars[i], ut0, interval) < 0.02) continue;
            EXPECT_LT(chosen, stars.size()) << stars[i].name << " was observable in the WAIT at slot " << k;
            if (chosen >= stars.size()) continue;
            if (!most) {
                EXPECT_GT(i, chosen) << stars[i].name << " comes before " << s.name << " at slot " << k;
                continue;
            }
            // Within the planned night: beyond its last slot nothing is scheduled.
            const double limit = start + expected * interval;
            const double mine = o.remembered_end(stars[chosen], ut0, limit);
            const double theirs = o.remembered_end(stars[i], ut0, limit);
            EXPECT_LE(mine, theirs + 1.0 / 1440.0) << s.name << " ends after " << stars[i].name << " at slot " << k;
            if (std::fabs(mine - theirs) < 0.5 / 1440.0) {
                EXPECT_GT(i, chosen) << "tie at slot " << k;
            }
        }
        if (chosen < stars.size()) observed.push_back(s.name);
    }
    // The summary names every record never observed.
    for (const Star& s : stars)
        if (!std::count(observed.begin(), observed.end(), s.name)) {
            EXPECT_NE(out.find(";  NOT OBSERVED " + s.name + ": "), std::string::npos) << s.name;
        }
    return observed;
}

}  // namespace night_oracle
