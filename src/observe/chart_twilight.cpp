// The twilight search of the night chart: the instants at which the Sun's refracted
// altitude crosses the twilight levels, the shade of each span between them, and the
// darkest night of the span drawn.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace chart {

// The instants where the Sun's altitude crosses each level, found between samples and
// refined by halving the interval to well under a second.
std::vector<Crossing> sun_crossings(const Curve& sun) {
    std::vector<Crossing> out;
    for (double level : chart_twilight_levels) {
        for (std::size_t k = 1; k < sun.jd.size(); ++k) {
            const double a0 = sun.pos[k - 1].alt_deg - level, a1 = sun.pos[k].alt_deg - level;
            if ((a0 < 0.0) == (a1 < 0.0)) continue;
            double lo = sun.jd[k - 1], hi = sun.jd[k];
            const bool rising = a0 < 0.0;
            for (int it = 0; it < 40 && hi - lo > 1e-6; ++it) {  // 1e-6 day = 0.09 s
                const double mid = 0.5 * (lo + hi);
                const bool below = sun_position(mid).alt_deg < level;
                if (below == rising)
                    lo = mid;
                else
                    hi = mid;
            }
            const double jd = 0.5 * (lo + hi);
            out.push_back({jd, sun_position(jd).ut_jd, level, rising});
        }
    }
    std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) { return a.jd < b.jd; });
    return out;
}

int shade_of(double sun_alt) {
    int k = 0;
    while (k < 4 && sun_alt < chart_twilight_levels[k]) ++k;
    return k;
}

const char* crossing_name(const Crossing& c) {
    static const char* const names[4][2] = {{"sunset", "sunrise"},
                                            {"civil dusk", "civil dawn"},
                                            {"nautical dusk", "nautical dawn"},
                                            {"astronomical dusk", "astronomical dawn"}};
    int k = 0;
    while (k < 3 && c.level != chart_twilight_levels[k]) ++k;
    return names[k][c.rising ? 1 : 0];
}

std::vector<double> shade_cuts(const TimeAxis& axis, const std::vector<Crossing>& crossings) {
    std::vector<double> cuts{axis.jd0};
    for (const Crossing& c : crossings) cuts.push_back(c.jd);
    cuts.push_back(axis.jd1);
    return cuts;
}

double darkest_midnight(const TimeAxis& axis, const std::vector<Crossing>& crossings) {
    double best_len = 0.0, best_mid = 0.5 * (axis.jd0 + axis.jd1);
    const std::vector<double> cuts = shade_cuts(axis, crossings);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        const double mid = 0.5 * (cuts[k - 1] + cuts[k]);
        if (shade_of(sun_position(mid).alt_deg) == 4 && cuts[k] - cuts[k - 1] > best_len) {
            best_len = cuts[k] - cuts[k - 1];
            best_mid = mid;
        }
    }
    return best_mid;
}

}  // namespace chart
