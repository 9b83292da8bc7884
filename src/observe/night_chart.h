// The picture of one observing pass as an SVG document, 1200 px wide: the altitude of
// every target against universal time over the Sun's twilight and the Moon, with the
// maximum altitude, the dark window, the slots in which nothing was observable and each
// observed target's meridian window; a sky map of the horizon limits, the targets at their
// slots in script order and the path between them (a mosaic's tiles), the tracks of the
// Sun and the Moon and the Moon's phase; a legend, the site, the date and the pass's
// counts.
#pragma once

#include <string>
#include <vector>

#include "observe/pass_record.h"

struct ChartSite {
    double longitude_deg = 0.0;  // east longitude
    double latitude_deg = 0.0;   // geodetic latitude
    double height_m = 0.0;
};

struct ChartRange {
    double min_alt_deg = 0.0;   // lowest refracted altitude accepted in the range
    double az_start_deg = 0.0;  // azimuth from north through east
    double az_end_deg = 0.0;
};

// A point of the measured horizon profile, degrees (azimuth from north through east).
struct ChartHorizonPoint {
    double az_deg = 0.0;
    double alt_deg = 0.0;
};

struct ChartLimits {
    double max_alt_deg = 90.0;  // highest refracted altitude accepted (infinite: none)
    std::vector<ChartRange> ranges;
    // The horizon profile from azimuth 0 to 360, interpolated linearly between its points;
    // empty when there is none.
    std::vector<ChartHorizonPoint> profile;
};

// The counts of the pass summary (a mosaic counts its tiles).
struct ChartCounts {
    int read = 0, observed = 0, rejected = 0, filtered = 0, unreadable = 0;
};

// The night's rules that the chart draws (night.ini).
struct ChartNight {
    bool have_twilight = false;
    double twilight_deg = -18.0;  // the Sun's centre below this (topocentric, airless)
    bool have_meridian = false;
    double meridian_before_min = 0.0;  // no slot from this many minutes before upper transit
    double meridian_after_min = 0.0;   // to this many after
};

struct ChartPass {
    int number = 1;  // 1 for the first pass of the run
    ChartSite site;
    ChartLimits limits;
    ChartCounts counts;
    ChartNight night;
};

// Sample step of the altitude curves, days (5 minutes); a span of more than 1440 steps
// is sampled in 1440 equal steps instead.
constexpr double chart_sample_step = 5.0 / 1440.0;

// Twilight levels of the Sun's refracted centre altitude, degrees: day above 0 (the
// centre on the horizon as refraction shows it), then civil, nautical and astronomical
// twilight down to -6, -12 and -18, and night below.
constexpr double chart_twilight_levels[4] = {0.0, -6.0, -12.0, -18.0};

// The dark window without a twilight rule: astronomical night, the Sun's airless centre
// altitude below -18 degrees.
constexpr double chart_dark_default_deg = -18.0;

std::string night_chart_svg(const PassRecord& record, const ChartPass& pass);
