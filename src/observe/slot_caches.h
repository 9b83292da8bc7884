// The caches of the whole-slot check (observe/slot_check.cpp). Both hold values computed
// from the site, the time scales and the slot only, so they never change a verdict; they
// are emptied with the session all the same.
#pragma once

#include <map>
#include <vector>

#include "horizon/topocentric.h"

// The Sun's (or the Moon's) apparent geocentric place (right ascension and declination,
// radians; distance, au) at whole hours of the entered time scale, keyed by the hour
// number, for the site and time scales in key.
struct SunNodes {
    struct Node {
        double place[3];
        bool operator==(const Node&) const = default;
    };
    std::map<double, Node> nodes;
    // The Moon's grid only: the last new Moon found (entered time scale), so that the ages
    // of the slots of one lunation need no search of their own.
    bool new_moon_known = false;
    double new_moon_jd = 0.0;
    bool keyed = false;  // key holds the site and time scales the nodes were made for
    double key[8] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    bool operator==(const SunNodes&) const = default;
};

// What every target of one slot shares: the instants checked (days from the slot's start),
// the local sidereal time (radians) and the Sun's topocentric position at each.
struct SlotSky {
    bool made = false;  // the fields below describe a slot
    // The slot (Julian dates, days) and the site it was made for.
    double jd0 = 0.0, ut0 = 0.0, tdt0 = 0.0, length = 0.0;
    double lon = 0.0, lat = 0.0, h = 0.0, temp = 0.0, press = 0.0;
    std::vector<double> offset_days, last_rad;
    std::vector<HorizonPosition> sun;
    // With the Moon (the night's Moon rule, or the details of a slot): its topocentric
    // position at each instant, its age (days) and the fraction lit at the start.
    bool with_moon = false;
    std::vector<HorizonPosition> moon;
    double moon_age_days = 0.0, moon_lit = 0.0;

    bool operator==(const SlotSky& o) const {
        const auto same = [](const std::vector<HorizonPosition>& x, const std::vector<HorizonPosition>& y) {
            if (x.size() != y.size()) return false;
            for (std::size_t i = 0; i < x.size(); ++i) {
                const HorizonPosition &a = x[i], &b = y[i];
                if (a.ra_rad != b.ra_rad || a.dec_rad != b.dec_rad || a.airless_alt_deg != b.airless_alt_deg ||
                    a.alt_deg != b.alt_deg || a.az_deg != b.az_deg)
                    return false;
            }
            return true;
        };
        if (!same(sun, o.sun) || !same(moon, o.moon)) return false;
        return with_moon == o.with_moon && moon_age_days == o.moon_age_days && moon_lit == o.moon_lit &&
               made == o.made && jd0 == o.jd0 && ut0 == o.ut0 && tdt0 == o.tdt0 && length == o.length && lon == o.lon &&
               lat == o.lat && h == o.h && temp == o.temp && press == o.press && offset_days == o.offset_days &&
               last_rad == o.last_rad;
    }
};

struct SlotCaches {
    SunNodes sun_nodes;
    SunNodes moon_nodes;
    SlotSky sky;
    bool operator==(const SlotCaches&) const = default;
};
