/*
 * Turns a bound's limits into the sentence that states its allowed range.
 */
#include "common/site_bounds.h"

#include <cstdio>

namespace {

std::string number(double v) {
    char text[32];
    // %g keeps six significant digits: 100000.0 prints as 100000, but 1.0e6 as 1e+06.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

}  // namespace

std::string SiteBound::rule() const {
    return std::string(what) + " must lie between " + number(lo) + " and " + number(hi) + " " + unit;
}
