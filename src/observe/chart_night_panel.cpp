// The night's rules on the altitude panel: the dark window as a bar along the panel's top
// with its dusk and dawn, and the slots in which nothing was observable along its foot.
#include "observe/chart_parts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace chart {

namespace {

constexpr double kBar = 7.0;  // px: the height of the dark window's bar and the waits' strip

// The altitude is taken from the Drawing in both cases; have_twilight only chooses the words that
// say where it came from.
std::string level_text(const Drawing& d) {
    return "the Sun's centre below " + deg_text(d.dark_level_deg, 1) +
           (d.pass.night.have_twilight ? " (the twilight rule)" : " (astronomical night)");
}

}  // namespace

// Besides drawing, this appends the boxes of the bars and of the dusk and dawn times to labels, so
// a label placed afterwards against the same list keeps clear of them. It tests nothing itself:
// its own texts go at fixed places.
void draw_dark_window(SvgWriter& w, const Drawing& d, std::vector<Box>& labels) {
    w.begin("g", {{"class", "dark-window"},
                  {"data-level", svg_num(d.dark_level_deg, 4)},
                  {"data-rule", d.pass.night.have_twilight ? "twilight" : "astronomical"}});
    for (const DarkSpan& s : d.dark) {
        // A universal time maps linearly onto 64 to 1170 px, so the middle of the axis falls at
        // 617. The start is held at the left edge and the end at the right one, and the width
        // below is kept from going negative.
        const double x0 = std::max(kPlotLeft, d.axis.x(s.start_ut)), x1 = std::min(kPlotRight, d.axis.x(s.end_ut));
        // Eight decimals of a day resolve about 0.9 ms, while the title gives the times to the
        // minute.
        w.begin("g", {{"class", "dark-span"},
                      {"data-ut-start", svg_num(s.start_ut, 8)},
                      {"data-ut-end", svg_num(s.end_ut, 8)},
                      {"data-jd-start", svg_num(s.start_jd, 8)},
                      {"data-jd-end", svg_num(s.end_jd, 8)},
                      {"data-dusk", s.dusk ? "1" : "0"},
                      {"data-dawn", s.dawn ? "1" : "0"}});
        w.element("title", {},
                  "Dark from " + std::string(s.dusk ? "dusk at " : "") + time_text(s.start_ut) + " to " +
                      (s.dawn ? "dawn at " : "") + time_text(s.end_ut) + " UT: " + level_text(d));
        w.element("rect", {{"class", "dark-bar"},
                           {"x", svg_num(x0, 2)},
                           {"y", svg_num(kPlotTop, 1)},
                           {"width", svg_num(std::max(0.0, x1 - x0), 2)},
                           {"height", svg_num(kBar, 1)},
                           {"fill", kDark.stroke}});
        labels.push_back({x0, kPlotTop, x1, kPlotTop + kBar});
        struct End {
            bool is;
            double ut;
            const char* name;
        };
        // An end that is only the edge of the drawn span has its flag false, as when the axis
        // opens in darkness: it gets no line or time, since no crossing happened there.
        for (const End& e : {End{s.dusk, s.start_ut, "dusk"}, End{s.dawn, s.end_ut, "dawn"}}) {
            if (!e.is) continue;
            const double x = d.axis.x(e.ut);
            w.element("line", with(stroke_attrs(kDark), {{"class", std::string("dark-") + e.name},
                                                         {"x1", svg_num(x, 2)},
                                                         {"y1", svg_num(kPlotTop, 1)},
                                                         {"x2", svg_num(x, 2)},
                                                         {"y2", svg_num(kPlotBottom, 1)}}));
            // The time beside the line, under the bar, on the dark side.
            const std::string t = std::string(e.name) + " " + time_text(e.ut);
            // The name is made a std::string because == on two char pointers would compare
            // addresses, not letters.
            const bool dusk = std::string(e.name) == "dusk";
            const char* anchor = dusk ? "start" : "end";
            // Dusk text starts 3 px right of its line and dawn text ends 3 px left of its own. The
            // baseline is at 118 + 7 + 11 = 136.
            const double tx = x + (dusk ? 3.0 : -3.0), ty = kPlotTop + kBar + 11.0;
            // The box is reckoned at 11.5 px for 10 px text, which leaves a margin around it.
            labels.push_back(text_box(t, tx, ty, 10.0 * 1.15, anchor));
            // The white outline is painted before the fill, so it forms a halo without eating into
            // the letters.
            text(w, tx, ty, t,
                 {{"font-size", "10"},
                  {"text-anchor", anchor},
                  {"fill", kDark.stroke},
                  {"stroke", "#ffffff"},
                  {"stroke-width", "2.5"},
                  {"paint-order", "stroke"}});
        }
        w.end();
    }
    w.end();
}

void draw_waits(SvgWriter& w, const Drawing& d) {
    if (d.waits.empty()) return;
    // The count is of the record's slots, not of the bands drawn: three slots in a row make one
    // band but count as 3.
    w.begin("g", {{"class", "waits"}, {"data-slots", std::to_string(d.record.waits.size())}});
    for (const PassWait& p : d.waits) {
        // Both ends are clamped to both edges, so a wait wholly outside the plot shrinks to zero
        // width. The width x1 - x0 needs no guard because wait_bands keeps only waits whose ends
        // are in order.
        const double x0 = std::clamp(d.axis.x(p.start_ut_jd), kPlotLeft, kPlotRight);
        const double x1 = std::clamp(d.axis.x(p.end_ut_jd), kPlotLeft, kPlotRight);
        w.begin("g", {{"class", "wait"},
                      {"data-ut-start", svg_num(p.start_ut_jd, 8)},
                      {"data-ut-end", svg_num(p.end_ut_jd, 8)}});
        w.element("title", {},
                  "WAIT nothing observable from " + time_text(p.start_ut_jd) + " to " + time_text(p.end_ut_jd) + " UT");
        w.element("rect", {{"class", "wait-span"},
                           {"x", svg_num(x0, 2)},
                           {"y", svg_num(kPlotTop, 1)},
                           {"width", svg_num(x1 - x0, 2)},
                           {"height", svg_num(kPlotBottom - kPlotTop, 1)},
                           {"fill", kWaitFill},
                           {"fill-opacity", "0.13"}});
        // The solid strip runs from 488 to 498 px, the panel's foot, over the faint full-height
        // band, and gives the white label a dark ground.
        w.element("rect", {{"class", "wait-bar"},
                           {"x", svg_num(x0, 2)},
                           {"y", svg_num(kPlotBottom - kBar - 3.0, 1)},
                           {"width", svg_num(x1 - x0, 2)},
                           {"height", svg_num(kBar + 3.0, 1)},
                           {"fill", kWaitFill}});
        // Narrower bands go without the word, which would spill over their sides; on a 12 hour
        // axis 30 px is about 20 minutes. Their title still names them.
        if (x1 - x0 >= 30.0)
            text(w, 0.5 * (x0 + x1), kPlotBottom - 2.0, "WAIT",
                 {{"font-size", "9"}, {"text-anchor", "middle"}, {"fill", "#ffffff"}, {"font-weight", "bold"}});
        w.end();
    }
    w.end();
}

}  // namespace chart
