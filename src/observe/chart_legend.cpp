// The legend of the night chart: what each line, shade and mark means, the night's rules
// drawn, and the interval between slots.
#include "observe/chart_parts.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace chart {

namespace {

// One row with a line sample: 40 px long, drawn 4 px above the baseline y so that it runs through
// the middle of the 12 px text, which starts 10 px after its end.
void legend_line(SvgWriter& w, double y, const Style& s, const std::string& label) {
    w.element("line", with(stroke_attrs(s), {{"x1", svg_num(kLegendX, 1)},
                                             {"y1", svg_num(y - 4, 1)},
                                             {"x2", svg_num(kLegendX + 40, 1)},
                                             {"y2", svg_num(y - 4, 1)}}));
    text(w, kLegendX + 50, y, label);
}

}  // namespace

// Works down the column with y as the baseline of the current row; samples and labels are both
// placed from it, so a row inserted anywhere moves those below it. The group's font size and fill
// are inherited by whatever sets none of its own.
void draw_legend(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "legend"}, {"font-size", "12"}, {"fill", "#111111"}});
    text(w, kLegendX, kLegendY, "Legend", {{"font-size", "14"}, {"font-weight", "bold"}});
    double y = kLegendY + 24;
    const double step = 21;
    legend_line(w, y, kObserved, "observed target (refracted altitude), in its colour");
    // The increment happens inside the argument, before the row is drawn: the first row is at
    // kLegendY + 24, the second at + 45, the seventh at + 150.
    legend_line(w, y += step, kSlot, "its scheduled slot, its number and name beside it");
    legend_line(w, y += step, kRejected, "rejected by the horizon limits (tooltip: why)");
    legend_line(w, y += step, kFiltered, "filtered by the catalogue limits (tooltip: why)");
    legend_line(w, y += step, kSun, "the Sun; on the sky map its track, a dot every hour");
    legend_line(w, y += step, kMoon, "the Moon; on the sky map its track, a dot every hour");
    legend_line(w, y += step, kMaxAlt, "highest altitude accepted (limits.ini)");
    y += step;
    // A filled bar rather than a line, so the stroke colour of kDark serves as its fill.
    w.element("rect", {{"x", svg_num(kLegendX, 1)},
                       {"y", svg_num(y - 8, 1)},
                       {"width", "40"},
                       {"height", "7"},
                       {"fill", kDark.stroke}});
    // The angle is read only when the night has a twilight rule, since chart_pass copies it only
    // then; otherwise the label names -18°.
    text(w, kLegendX + 50, y,
         d.pass.night.have_twilight
             ? "dark window, dusk to dawn: Sun below " + deg_text(d.pass.night.twilight_deg, 1) + " (rule)"
             : "dark window, dusk to dawn: Sun below -18°");
    y += step;
    w.element("rect", {{"x", svg_num(kLegendX, 1)},
                       {"y", svg_num(y - 12, 1)},
                       {"width", "40"},
                       {"height", "14"},
                       {"fill", kWaitFill},
                       {"fill-opacity", "0.35"}});
    // The solid bar lies over the pale block and shares its lower edge: the block spans y - 12 to
    // y + 2, the bar y - 4 to y + 2.
    w.element(
        "rect",
        {{"x", svg_num(kLegendX, 1)}, {"y", svg_num(y - 4, 1)}, {"width", "40"}, {"height", "6"}, {"fill", kWaitFill}});
    text(w, kLegendX + 50, y, "WAIT: a slot in which nothing was observable");
    y += step;
    // Targets have colours of their own, so the sample borrows target_colour(1) for both fill and
    // outline.
    w.element("rect", with(stroke_attrs(kMeridian), {{"x", svg_num(kLegendX + 8, 1)},
                                                     {"y", svg_num(y - 10, 1)},
                                                     {"width", "24"},
                                                     {"height", "12"},
                                                     {"fill", target_colour(1)},
                                                     {"fill-opacity", "0.22"},
                                                     {"stroke", target_colour(1)}}));
    text(w, kLegendX + 50, y, "meridian window of an observed target (rule)");
    // Together with the step at the head of the loop this leaves one empty row before the sky
    // shades.
    y += step;
    for (int k = 0; k < 5; ++k) {
        y += step;
        w.element("rect", {{"x", svg_num(kLegendX, 1)},
                           {"y", svg_num(y - 12, 1)},
                           {"width", "40"},
                           {"height", "14"},
                           {"fill", kShades[k].fill},
                           {"stroke", "#444444"},
                           {"stroke-width", "0.5"}});
        // Paired by index with kShades, from the Sun up to the darkest sky: a change to the order
        // or number of shades there must be made here too.
        static const char* const when[5] = {"the Sun's centre above the horizon (refracted)", "Sun 0\u00b0 to -6\u00b0",
                                            "Sun -6\u00b0 to -12\u00b0", "Sun -12\u00b0 to -18\u00b0",
                                            "Sun below -18\u00b0"};
        text(w, kLegendX + 50, y, std::string(kShades[k].name) + ": " + when[k]);
    }
    y += step * 1.5;
    w.element("rect", {{"x", svg_num(kLegendX, 1)},
                       {"y", svg_num(y - 12, 1)},
                       {"width", "40"},
                       {"height", "14"},
                       {"fill", "#5e5e5e"},
                       {"fill-opacity", "0.42"},
                       {"stroke", "#303030"},
                       {"stroke-width", "0.8"}});
    // The profile holds the horizon points copied by chart_pass; with none, only limits.ini shapes
    // the forbidden area and the label says so.
    text(w, kLegendX + 50, y,
         d.pass.limits.profile.empty() ? "sky map: forbidden by limits.ini"
                                       : "sky map: forbidden by limits.ini and the horizon profile");
    y += step;
    w.element("circle",
              {{"cx", svg_num(kLegendX + 20, 1)}, {"cy", svg_num(y - 4, 1)}, {"r", "4"}, {"fill", "#000000"}});
    // In a mosaic the marks stand for tiles and the label mentions no number.
    text(w, kLegendX + 50, y, d.record.mosaic ? "sky map: a tile observed" : "sky map: a target at its slot, numbered");
    y += step;
    w.element("line", {{"x1", svg_num(kLegendX, 1)},
                       {"y1", svg_num(y - 4, 1)},
                       {"x2", svg_num(kLegendX + 40, 1)},
                       {"y2", svg_num(y - 4, 1)},
                       {"stroke", "#000000"},
                       {"stroke-width", "1.2"},
                       {"stroke-dasharray", "6 3"}});
    text(w, kLegendX + 50, y, "sky map: the path from one pointing to the next");
    y += step;
    // A cross in one path with relative moves: down right by 8, back up by 8, then down left by 8.
    // Its centre falls at kLegendX + 20, y - 4, like that of the round samples.
    w.element("path", {{"d", "M" + svg_num(kLegendX + 16, 1) + "," + svg_num(y - 8, 1) + " l8,8 m0,-8 l-8,8"},
                       {"stroke", "#444444"},
                       {"stroke-width", "1.4"},
                       {"fill", "none"}});
    text(w, kLegendX + 50, y, "where a rejected target was tried");
    y += step;
    // A ring made from a stroke alone: radius 7 with a width of 6 covers 4 to 10 px from the
    // centre. Without fill "none" the middle would take the group's dark fill.
    w.element("circle", {{"cx", svg_num(kLegendX + 20, 1)},
                         {"cy", svg_num(y - 4, 1)},
                         {"r", "7"},
                         {"fill", "none"},
                         {"stroke", kShades[1].fill},
                         {"stroke-width", "6"}});
    text(w, kLegendX + 50, y, "sky map, outer ring: below the horizon to -18°");
    y += step;
    // SVG paints in document order, so the dark disc comes first, the lit part over it and the
    // outline last, where neither can cover it. All three share one centre and radius.
    w.element("circle",
              {{"cx", svg_num(kLegendX + 20, 1)}, {"cy", svg_num(y - 4, 1)}, {"r", "7"}, {"fill", "#3b4660"}});
    w.element("path", {{"d", moon_lit_path(kLegendX + 20, y - 4, 7, 0.3)}, {"fill", "#fff4c2"}});
    w.element("circle", {{"cx", svg_num(kLegendX + 20, 1)},
                         {"cy", svg_num(y - 4, 1)},
                         {"r", "7"},
                         {"fill", "none"},
                         {"stroke", kMoon.stroke},
                         {"stroke-width", "1.5"}});
    text(w, kLegendX + 50, y, "the Moon at mid-night (middle of the darkest night");
    // Less than a full step, so that the two lines read as one entry.
    y += 15;
    text(w, kLegendX + 50, y, "drawn, else of the span), lit towards the Sun");
    y += step * 1.3;
    text(w, kLegendX, y, "Times in UT. Altitudes from the same reductions as the", {{"font-size", "11"}});
    // The interval is kept in days: 0.0125 gives 18 minutes.
    const double minutes = d.record.interval * 1440.0;
    char interval[48];
    std::snprintf(interval, sizeof interval, "%.6g", minutes);
    // Two decimals suit ordinary intervals. From 1e9 minutes the short %.6g form is used instead,
    // so 2.5e9 prints as 2.5e+09 and the line stays short; a NaN fails the comparison and takes
    // that form too.
    text(w, kLegendX, y + 15,
         "script: apparent place, parallax, refraction. Interval " +
             (std::fabs(minutes) < 1e9 ? svg_num(minutes, 2) : std::string(interval)) + " min.",
         {{"font-size", "11"}});
    // Closes the group opened at the top; a return added before this point would leave it open.
    w.end();
}

}  // namespace chart
