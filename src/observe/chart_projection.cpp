// The projection of the night chart's sky map: azimuth around, altitude inwards (the
// zenith at the centre), north up and east left, as the sky is seen from below.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace chart {

double map_r(double alt) { return kMapR * (90.0 - std::clamp(alt, 0.0, 90.0)) / 90.0; }
double map_x(double alt, double az) { return kMapCx - map_r(alt) * std::sin(az * kPi / 180.0); }
double map_y(double alt, double az) { return kMapCy - map_r(alt) * std::cos(az * kPi / 180.0); }

std::string map_point(double alt, double az) { return svg_num(map_x(alt, az), 2) + "," + svg_num(map_y(alt, az), 2); }

// The forbidden part of an azimuth range: from its minimum altitude down to the horizon,
// its edges drawn point by point at most a degree apart. A range whose first azimuth is
// greater than its last runs through north.
std::string sector_path(const ChartRange& r) {
    const double a0 = std::clamp(r.az_start_deg, 0.0, 360.0);
    double a1 = std::clamp(r.az_end_deg, 0.0, 360.0);
    if (a1 < a0) a1 += 360.0;
    const double alt = std::clamp(r.min_alt_deg, 0.0, 90.0);
    const int n = std::max(1, static_cast<int>(std::ceil(a1 - a0)));
    std::string d;
    for (int k = 0; k <= n; ++k) {
        const double az = a0 + (a1 - a0) * k / n;
        d += (k == 0 ? "M" : " L") + map_point(alt, az);
    }
    for (int k = n; k >= 0; --k) {
        const double az = a0 + (a1 - a0) * k / n;
        d += " L" + map_point(0.0, az);
    }
    return d + " Z";
}

// Between two points the profile's altitude is linear in azimuth: each stretch is drawn in
// steps of at most a degree, and points of equal azimuth (a step) are joined radially.
std::string profile_path(const std::vector<ChartHorizonPoint>& profile) {
    std::string d;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ChartHorizonPoint& p = profile[i];
        if (i == 0) {
            d = "M" + map_point(p.alt_deg, p.az_deg);
            continue;
        }
        const ChartHorizonPoint& q = profile[i - 1];
        const double span = p.az_deg - q.az_deg;
        const int n = std::max(1, static_cast<int>(std::ceil(span)));
        for (int k = 1; k <= n; ++k) {
            const double f = static_cast<double>(k) / n;
            d += " L" + map_point(q.alt_deg + f * (p.alt_deg - q.alt_deg), q.az_deg + f * span);
        }
    }
    if (d.empty()) return d;
    d += " Z M" + map_point(0.0, 0.0);
    for (int az = 359; az >= 0; --az) d += " L" + map_point(0.0, az);
    return d + " Z";
}

}  // namespace chart
