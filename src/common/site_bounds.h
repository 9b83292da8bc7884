// The values a site and its weather can have, one table for every reader of them (the
// site file, kestu-eph's site query): a value outside its bounds gives a place that no
// observer can see, and is refused.
#pragma once

#include <string>

struct SiteBound {
    const char* what;  // the value's name in messages
    double lo, hi;     // the bounds, both included
    const char* unit;

    bool holds(double v) const { return v >= lo && v <= hi; }  // false for NaN
    // "temperature must lie between -100 and 70 C"
    std::string rule() const;
};

namespace site_bounds {

constexpr SiteBound longitude{"longitude", -360.0, 360.0, "degrees"};  // east
constexpr SiteBound latitude{"latitude", -90.0, 90.0, "degrees"};      // geodetic
constexpr SiteBound height{"height", -1000.0, 100000.0, "metres"};     // above the ellipsoid
// Weather: from the coldest to the hottest air on Earth; pressure from none at all (an
// airless site: no refraction) to the highest at sea level.
constexpr SiteBound temperature{"temperature", -100.0, 70.0, "C"};
constexpr SiteBound pressure{"pressure", 0.0, 1100.0, "mb"};
// Delta T = TDT - UT: more than any value since 4000 B.C.
constexpr SiteBound delta_t{"Delta T", -1.0e6, 1.0e6, "seconds"};

}  // namespace site_bounds
