// The legend of the night chart: what each line, shade and mark means, and the interval
// between slots.
#include "observe/chart_parts.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace chart {

namespace {

void legend_line(SvgWriter& w, double y, const Style& s, const std::string& label) {
    w.element("line", with(stroke_attrs(s), {{"x1", svg_num(kLegendX, 1)},
                                             {"y1", svg_num(y - 4, 1)},
                                             {"x2", svg_num(kLegendX + 40, 1)},
                                             {"y2", svg_num(y - 4, 1)}}));
    text(w, kLegendX + 50, y, label);
}

}  // namespace

void draw_legend(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "legend"}, {"font-size", "12"}, {"fill", "#111111"}});
    text(w, kLegendX, kLegendY, "Legend", {{"font-size", "14"}, {"font-weight", "bold"}});
    double y = kLegendY + 24;
    const double step = 21;
    legend_line(w, y, kObserved, "observed target (refracted altitude)");
    legend_line(w, y += step, kSlot, "its scheduled slot");
    legend_line(w, y += step, kRejected, "rejected by the horizon limits (tooltip: why)");
    legend_line(w, y += step, kFiltered, "filtered by the catalogue limits (tooltip: why)");
    legend_line(w, y += step, kSun, "the Sun");
    legend_line(w, y += step, kMoon, "the Moon");
    legend_line(w, y += step, kMaxAlt, "highest altitude accepted (limits.ini)");
    y += step;
    for (int k = 0; k < 5; ++k) {
        y += step;
        w.element("rect", {{"x", svg_num(kLegendX, 1)}, {"y", svg_num(y - 12, 1)}, {"width", "40"}, {"height", "14"},
                           {"fill", kShades[k].fill}, {"stroke", "#444444"}, {"stroke-width", "0.5"}});
        static const char* const when[5] = {"the Sun's centre above the horizon (refracted)", "Sun 0\u00b0 to -6\u00b0",
                                            "Sun -6\u00b0 to -12\u00b0", "Sun -12\u00b0 to -18\u00b0",
                                            "Sun below -18\u00b0"};
        text(w, kLegendX + 50, y, std::string(kShades[k].name) + ": " + when[k]);
    }
    y += step * 1.5;
    w.element("rect", {{"x", svg_num(kLegendX, 1)}, {"y", svg_num(y - 12, 1)}, {"width", "40"}, {"height", "14"},
                       {"fill", "#5e5e5e"}, {"fill-opacity", "0.42"}, {"stroke", "#303030"}, {"stroke-width", "0.8"}});
    text(w, kLegendX + 50, y,
         d.pass.limits.profile.empty() ? "sky map: forbidden by limits.ini"
                                       : "sky map: forbidden by limits.ini and the horizon profile");
    y += step;
    w.element("circle", {{"cx", svg_num(kLegendX + 20, 1)}, {"cy", svg_num(y - 4, 1)}, {"r", "4"}, {"fill", "#000000"}});
    text(w, kLegendX + 50, y, d.record.mosaic ? "sky map: a tile observed" : "sky map: a target at its slot, numbered");
    y += step;
    w.element("line", {{"x1", svg_num(kLegendX, 1)}, {"y1", svg_num(y - 4, 1)}, {"x2", svg_num(kLegendX + 40, 1)},
                       {"y2", svg_num(y - 4, 1)}, {"stroke", "#000000"}, {"stroke-width", "1.2"},
                       {"stroke-dasharray", "6 3"}});
    text(w, kLegendX + 50, y, "sky map: the path from one pointing to the next");
    y += step;
    w.element("path", {{"d", "M" + svg_num(kLegendX + 16, 1) + "," + svg_num(y - 8, 1) + " l8,8 m0,-8 l-8,8"},
                       {"stroke", "#444444"}, {"stroke-width", "1.4"}, {"fill", "none"}});
    text(w, kLegendX + 50, y, "where a rejected target was tried");
    y += step;
    w.element("circle", {{"cx", svg_num(kLegendX + 20, 1)}, {"cy", svg_num(y - 4, 1)}, {"r", "7"}, {"fill", "#ffffff"},
                         {"stroke", kMoon.stroke}, {"stroke-width", "2"}, {"stroke-dasharray", kMoon.dash}});
    text(w, kLegendX + 50, y, "the Moon at mid-night (middle of the darkest");
    y += 15;
    text(w, kLegendX + 50, y, "night drawn, else of the span drawn)");
    y += step * 1.3;
    text(w, kLegendX, y,
         "Times in UT. Altitudes from the same reductions as the",
         {{"font-size", "11"}});
    const double minutes = d.record.interval * 1440.0;
    char interval[48];
    std::snprintf(interval, sizeof interval, "%.6g", minutes);
    text(w, kLegendX, y + 15, "script: apparent place, parallax, refraction. Interval " +
                                  (std::fabs(minutes) < 1e9 ? svg_num(minutes, 2) : std::string(interval)) + " min.",
         {{"font-size", "11"}});
    w.end();
}

}  // namespace chart
