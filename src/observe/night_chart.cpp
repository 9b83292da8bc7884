// The night chart's page: its header (the pass, the site, the counts and the night), then
// the altitude panel, the sky map and the legend, each drawn from what is computed of the
// pass once here.
#include "observe/night_chart.h"

#include <cmath>
#include <string>
#include <vector>

#include "observe/chart_parts.h"

namespace chart {

namespace {

// Writes the page's text from the top down: title, site, counts, the night in one line, and the
// altitude panel's caption. It reads the axis, the dark spans and the dark level from d, so these
// must be filled first. Without a drawable axis the night line is left out and the caption loses
// its times.
void draw_header(SvgWriter& w, const Drawing& d) {
    const ChartPass& p = d.pass;
    const std::string kind = d.record.mosaic ? "mosaic" : "observing list";
    std::string title =
        "Night chart: " + kind + ", pass " + std::to_string(p.number) + ", " + date_text(d.axis.ut0) + " (UT)";
    if (d.record.mosaic && d.record.has_centre) title += " around " + d.record.centre.objname;
    text(w, 20, 30, title, {{"font-size", "20"}, {"font-weight", "bold"}, {"class", "title"}});
    const ChartSite& s = p.site;
    const std::string site = "Site: longitude " + svg_num(s.longitude_deg, 4) + "\u00b0 east, latitude " +
                             svg_num(s.latitude_deg, 4) + "\u00b0, height " + svg_num(s.height_m, 0) + " m";
    // The visible line is rounded for reading; the data attributes carry the same values with more
    // decimals.
    text(w, 20, 54, site,
         {{"font-size", "13"},
          {"class", "site"},
          {"data-longitude", svg_num(s.longitude_deg, 6)},
          {"data-latitude", svg_num(s.latitude_deg, 6)},
          {"data-height", svg_num(s.height_m, 1)}});
    const ChartCounts& c = p.counts;
    std::string counts;
    // A mosaic has no records to read or filter, so its total is the sum of its tiles: 7 observed
    // and 2 rejected give "9 tiles". The data attributes below carry all five counts in both
    // cases.
    if (d.record.mosaic)
        counts = std::to_string(c.observed + c.rejected) + " tiles: " + std::to_string(c.observed) + " observed, " +
                 std::to_string(c.rejected) + " rejected by the horizon";
    else
        counts = std::to_string(c.read) + " records read: " + std::to_string(c.observed) + " observed, " +
                 std::to_string(c.rejected) + " rejected by the horizon, " + std::to_string(c.filtered) +
                 " filtered, " + std::to_string(c.unreadable) + " unreadable";
    text(w, 20, 74, counts,
         {{"font-size", "13"},
          {"class", "counts"},
          {"data-read", std::to_string(c.read)},
          {"data-observed", std::to_string(c.observed)},
          {"data-rejected", std::to_string(c.rejected)},
          {"data-filtered", std::to_string(c.filtered)},
          {"data-unreadable", std::to_string(c.unreadable)}});
    if (d.axis.drawable) {
        // The night in one line: the dark window, the Moon, the meridian rule.
        std::string night;
        // Up to two windows are spelled out with their times; three or more are only counted. The
        // text set here also keeps the "No dark window" case below from applying.
        if (d.dark.size() > 2) night = std::to_string(d.dark.size()) + " dark windows";
        for (const DarkSpan& span : d.dark) {
            if (d.dark.size() > 2) break;  // over many nights the bars say when
            // The first span opens the sentence with "Dark " and a second is joined with a comma.
            // An end that is not marked as dusk or dawn gets a plain "from" or "to".
            night += night.empty() ? "Dark " : ", ";
            night += (span.dusk ? "from dusk at " : "from ") + time_text(span.start_ut) +
                     (span.dawn ? " to dawn at " : " to ") + time_text(span.end_ut) + " UT";
        }
        if (night.empty()) night = "No dark window in the span drawn";
        // Added in every case, so the reader also learns which Sun altitude was used when no
        // window was found.
        night += std::string(": the Sun's centre below ") + deg_text(d.dark_level_deg, 1) +
                 (p.night.have_twilight ? " (twilight rule)" : " (astronomical night)");
        if (p.night.have_meridian)
            night += "; meridian rule: no slot from " + svg_num(p.night.meridian_before_min, 0) + " min before to " +
                     svg_num(p.night.meridian_after_min, 0) + " min after upper transit";
        const std::size_t waits = d.record.waits.size();
        if (waits > 0)
            night += "; " + std::to_string(waits) + (waits == 1 ? " slot" : " slots") + " with nothing observable";
        text(w, 20, 92, night, {{"font-size", "12"}, {"class", "night"}});
    }
    std::string panel = "Altitude against universal time";
    if (d.axis.drawable) {
        // With the dates when the span runs over more than a day.
        const bool dates = d.axis.ut1 - d.axis.ut0 > 1.0;
        panel += ", " + (dates ? short_date_text(d.axis.ut0) + " " : "") + time_text(d.axis.ut0) + " to " +
                 (dates ? short_date_text(d.axis.ut1) + " " : "") + time_text(d.axis.ut1) + " UT: ";
        // This condition must stay the same as the one that chooses between draw_targets and
        // draw_target_marks, or the caption would describe the other drawing.
        panel += d.record.mosaic || d.record.detailed() ? "each target every 5 minutes (refracted), its slot bold"
                                                        : "each target where the gate saw it (refracted)";
    }
    text(w, kPlotLeft, kPlotTop - 12, panel, {{"font-size", "13"}, {"font-weight", "bold"}});
}

}  // namespace

}  // namespace chart

// Computes everything the panels share into one Drawing, then writes the SVG from it. What is
// written later is painted over what came before, so the order of the draw calls is also the order
// of the layers.
std::string night_chart_svg(const PassRecord& record, const ChartPass& pass) {
    using namespace chart;
    // The initialisers are positional and must follow the order of Drawing's members; the empty
    // ones are filled below where they apply.
    Drawing d{record, pass, {}, {}, {}, {}, {}, {}, chart_dark_default_deg, {}, {}, 0.0};
    d.slots = slots_of(record);
    d.waits = wait_bands(record);
    d.axis = axis_of(record, d.slots);
    // Has to come before dark_spans, which cuts the Sun's curve at this level. Without a twilight
    // rule the default of -18 degrees stays.
    if (pass.night.have_twilight) d.dark_level_deg = pass.night.twilight_deg;
    if (d.axis.drawable) {
        // The entered time scale minus UT, in days, taken once at the start of the axis and used
        // for the whole chart.
        d.scale_offset = d.axis.jd0 - d.axis.ut0;
        d.times = sample_times(d.axis);
        d.sun = sample_curve(d.times, [](double jd) { return sun_position(jd); });
        d.moon = sample_curve(d.times, [](double jd) { return moon_position(jd); });
        // Both the crossings and the dark spans are derived from the sampled Sun curve, so d.sun
        // must be filled first.
        d.crossings = sun_crossings(d.sun);
        d.dark = dark_spans(d.sun, d.dark_level_deg);
    }

    SvgWriter w(kWidth, kHeight, "kestu night chart, pass " + std::to_string(pass.number));
    w.begin("defs");
    // The plot's rectangle as a clip path; the group around the Sun, Moon and limit lines refers
    // to it by the id "plot".
    w.begin("clipPath", {{"id", "plot"}});
    w.element("rect", {{"x", svg_num(kPlotLeft, 1)},
                       {"y", svg_num(kPlotTop, 1)},
                       {"width", svg_num(kPlotRight - kPlotLeft, 1)},
                       {"height", svg_num(kPlotBottom - kPlotTop, 1)}});
    w.end();
    w.end();
    // The white ground comes first, or it would cover the drawing.
    w.element(
        "rect",
        {{"x", "0"}, {"y", "0"}, {"width", svg_num(kWidth, 0)}, {"height", svg_num(kHeight, 0)}, {"fill", "#ffffff"}});
    draw_header(w, d);
    // The group carries the axis span in both time scales and the plot's edges in pixels. Eight
    // decimals of a day resolve about a millisecond.
    w.begin("g", {{"class", "altitude-panel"},
                  {"data-ut-start", svg_num(d.axis.ut0, 8)},
                  {"data-ut-end", svg_num(d.axis.ut1, 8)},
                  {"data-jd-start", svg_num(d.axis.jd0, 8)},
                  {"data-jd-end", svg_num(d.axis.jd1, 8)},
                  {"data-left", svg_num(kPlotLeft, 2)},
                  {"data-right", svg_num(kPlotRight, 2)},
                  {"data-top", svg_num(kPlotTop, 2)},
                  {"data-bottom", svg_num(kPlotBottom, 2)}});
    // Drawn before the axes so that the shading lies under them.
    if (d.axis.drawable) draw_twilight(w, d);
    draw_axes(w, d);
    // The boxes of labels already placed. The list goes to draw_dark_window, gains the maximum
    // altitude's box, and goes last to draw_targets, so the order of these steps decides which
    // label gives way.
    std::vector<Box> labels;
    if (d.axis.drawable) {
        draw_waits(w, d);
        draw_dark_window(w, d, labels);
    }
    w.begin("g", {{"clip-path", "url(#plot)"}});
    // Called without a drawable axis as well; the Sun and Moon curves are then empty.
    draw_sun_moon_limit(w, d);
    w.end();
    // The labels keep clear of the maximum altitude's own.
    const double max_alt = pass.limits.max_alt_deg;
    // An infinite maximum means no limit, and one outside 0 to 90 degrees reserves no room. The
    // box must use the same text, size and anchor as the label itself.
    if (std::isfinite(max_alt) && max_alt >= 0.0 && max_alt <= 90.0)
        labels.push_back(
            text_box("max. altitude " + deg_text(max_alt, 0), kPlotRight - 4, y_of_alt(max_alt) - 4, 11.0, "end"));
    if (d.axis.drawable) {
        // Curves need a mosaic or a detailed record; otherwise each target is only marked.
        if (record.mosaic || record.detailed())
            draw_targets(w, d, labels);
        else
            draw_target_marks(w, d);
    }
    draw_notes(w, d);
    // Closes the altitude-panel group, so the map and the legend stand outside it.
    w.end();
    draw_map(w, d);
    draw_legend(w, d);
    return w.str();
}
