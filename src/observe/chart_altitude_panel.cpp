// The altitude panel of the night chart: the twilight shading, the axes, the Sun, the
// Moon and the maximum altitude, every target's curve with its slot, its label and its
// meridian window, and the notes on what the panel leaves out.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "observe/list_target.h"
#include "time/time.h"

namespace {

// Where a charted target stands at jd: a star's catalogue place reduced, or a body of the
// list along its own path.
SkyPosition place_of(const RecordedDetail& t, double jd) {
    // A star keeps the one catalogue place for the whole night; a planet or an orbit moves among
    // the stars, so its place is worked out anew for each jd a curve is sampled at.
    return t.body.kind == ListTarget::Kind::star ? star_position(t.star, jd) : target_position(t.body, jd);
}

}  // namespace

namespace chart {

namespace {

// The highest sample of a curve: index serves both c.pos and c.jd, which run in parallel. The
// altitude starts at minus infinity so that the first real sample replaces it even when the target
// stays below the horizon.
struct Extreme {
    std::size_t index = 0;
    double alt = -HUGE_VAL;
};

// The peak is the highest sample, not an interpolated maximum, so it is as fine as the sampling
// times. Of equal altitudes the first wins: 40, 55, 55, 30 gives index 1. An empty curve comes
// back as index 0 with an altitude of minus infinity.
Extreme highest(const Curve& c) {
    Extreme e;
    for (std::size_t k = 0; k < c.pos.size(); ++k)
        if (c.pos[k].alt_deg > e.alt) e = {k, c.pos[k].alt_deg};
    return e;
}

// Needs a curve with at least one sample, since it takes the front, the back and the top entry,
// and a top found on this same curve. The jd values are the times the curve was sampled at;
// data-ut-max is the universal time the axis is drawn in.
SvgAttrs curve_data(const Curve& c, const Extreme& top) {
    return {{"data-alt-max", svg_num(top.alt, 4)},
            {"data-jd-max", svg_num(c.jd[top.index], 8)},
            {"data-ut-max", svg_num(c.pos[top.index].ut_jd, 8)},
            {"data-jd-first", svg_num(c.jd.front(), 8)},
            {"data-jd-last", svg_num(c.jd.back(), 8)},
            {"data-samples", std::to_string(c.jd.size())}};
}

// Radians, taken as they stand in the record; for a moving body this is one place, not its path
// through the night.
SvgAttrs place_data(const catstar& s) {
    return {{"data-ra", svg_num(s.ra_rad, 10)}, {"data-dec", svg_num(s.dec_rad, 10)}};
}

// Only exactly 1 takes the singular, so zero reads as "0 targets".
std::string count_text(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A line of text in the altitude panel that says what is not drawn.
void panel_note(SvgWriter& w, double y, const std::string& s) {
    // With paint-order set to stroke the white outline is painted before the black fill, so it
    // forms a halo behind the letters instead of eating into them.
    text(w, kPlotLeft + 10, y, s,
         {{"class", "chart-note"},
          {"font-size", "12"},
          {"fill", "#000000"},
          {"stroke", "#ffffff"},
          {"stroke-width", "3"},
          {"paint-order", "stroke"}});
}

}  // namespace

// The plot is cut into stretches at the twilight crossings and each stretch becomes one rectangle
// of a single shade. The boundary lines come in a second loop, after all the rectangles, because
// SVG paints in document order and a later rectangle would cover half of a line.
void draw_twilight(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "twilight"}});
    const std::vector<double> cuts = shade_cuts(d.axis, d.crossings);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        // The shade is read from the Sun's altitude in the middle of the stretch. At either end
        // the Sun may stand right on a boundary altitude, where rounding could pick the shade of
        // the neighbour.
        const double mid = 0.5 * (cuts[k - 1] + cuts[k]);
        const int shade = shade_of(sun_position(mid).alt_deg);
        // The cuts are in the scale sun_position takes, while the axis is laid out in universal
        // time, so both ends are converted before they become x positions. The tdt result is not
        // used here.
        double tdt = 0.0, u0 = cuts[k - 1], u1 = cuts[k];
        time_scales(cuts[k - 1], &tdt, &u0);
        time_scales(cuts[k], &tdt, &u1);
        const double x0 = d.axis.x(u0), x1 = d.axis.x(u1);
        // The width is held at zero or more, since a negative width is an error in SVG.
        w.element("rect", {{"class", std::string("shade ") + kShadeClass[shade]},
                           {"x", svg_num(x0, 2)},
                           {"y", svg_num(kPlotTop, 1)},
                           {"width", svg_num(std::max(0.0, x1 - x0), 2)},
                           {"height", svg_num(kPlotBottom - kPlotTop, 1)},
                           {"fill", kShades[shade].fill}});
    }
    for (const Crossing& c : d.crossings) {
        const double x = d.axis.x(c.ut);
        w.begin("g", {{"class", "twilight-boundary"},
                      {"data-event", crossing_name(c)},
                      {"data-alt", svg_num(c.level, 1)},
                      {"data-jd", svg_num(c.jd, 8)},
                      {"data-ut", svg_num(c.ut, 8)}});
        // A title element inside a group is what a browser shows as the tooltip of everything in
        // the group, here of the thin line.
        w.element("title", {},
                  std::string(crossing_name(c)) + " " + time_text(c.ut) + " UT: the Sun at " + deg_text(c.level, 0));
        w.element("line", {{"x1", svg_num(x, 2)},
                           {"y1", svg_num(kPlotTop, 1)},
                           {"x2", svg_num(x, 2)},
                           {"y2", svg_num(kPlotBottom, 1)},
                           {"stroke", "#ffffff"},
                           {"stroke-width", "0.8"},
                           {"stroke-opacity", "0.7"}});
        w.end();
    }
    w.end();
}

// The altitude grid and the frame do not depend on time and are drawn for every pass; the time
// ticks need a drawable axis. The frame comes last so that it covers the ends of the white grid
// lines.
void draw_axes(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "axes"}, {"font-size", "11"}, {"fill", "#222222"}});
    for (int alt = 0; alt <= 90; alt += 10) {
        const double y = y_of_alt(alt);
        w.element("line", {{"x1", svg_num(kPlotLeft, 1)},
                           {"y1", svg_num(y, 2)},
                           {"x2", svg_num(kPlotRight, 1)},
                           {"y2", svg_num(y, 2)},
                           {"stroke", "#ffffff"},
                           {"stroke-width", "0.6"},
                           {"stroke-opacity", "0.6"}});
        // The text is placed by its baseline, so it is lowered by 4 to bring the middle of the
        // 11-unit digits level with the grid line.
        text(w, kPlotLeft - 6, y + 4, std::to_string(alt) + "\u00b0", {{"text-anchor", "end"}});
    }
    // The rotation is about the text's own anchor point, x 16 at half the plot's height, so the
    // word turns in place instead of swinging away from the axis.
    text(w, 16, (kPlotTop + kPlotBottom) / 2, "altitude",
         {{"text-anchor", "middle"}, {"transform", "rotate(-90 16 " + svg_num((kPlotTop + kPlotBottom) / 2, 1) + ")"}});
    // Hour ticks of universal time, every second or more when the span is long; over a
    // span of more than two days, the days at 0h UT with their dates. 17 ticks at most.
    if (d.axis.drawable) {
        const double hours = (d.axis.ut1 - d.axis.ut0) * 24.0;
        // The step is the smallest whole number of hours that cuts the span into 16 parts or
        // fewer: 10 hours give 1, 20 hours give ceil(1.25) = 2. The lower bound of 1 keeps a span
        // of zero from giving a step of zero.
        int every = std::max(1, static_cast<int>(std::ceil(hours / 16.0)));
        // Whole hours counted from JD 0 (noon) fall on whole hours of the day too; 0h is
        // 12 hours after the noon that starts a Julian day.
        double h0 = std::ceil(d.axis.ut0 * 24.0 - 1e-9);
        const bool days = hours > 48.0;
        if (days) {
            // The same rule in whole days: 72 hours give a step of 24 hours, and 20 days give
            // ceil(1.25) = 2 days, a step of 48 hours.
            every = 24 * static_cast<int>(std::ceil(hours / 24.0 / 16.0));
            // Moves the first tick on to the next 0h. With h0 = 30, (30 - 12) / 24 = 0.75 rounds
            // up to 1, and 24 + 12 = 36 is the first midnight at or after hour 30.
            h0 = 24.0 * std::ceil((h0 - 12.0) / 24.0) + 12.0;
        }
        // The step chosen above leaves at most 16 intervals, so the test inside ends the loop; the
        // fixed bound only makes sure that it ends.
        for (int k = 0; k < 18; ++k) {
            const double h = h0 + static_cast<double>(k) * every;
            // Written as a negated comparison so that a NaN also leaves the loop.
            if (!(h / 24.0 <= d.axis.ut1 + 1e-12)) break;
            const double ut = h / 24.0;
            const double x = d.axis.x(ut);
            w.element("line", {{"x1", svg_num(x, 2)},
                               {"y1", svg_num(kPlotTop, 1)},
                               {"x2", svg_num(x, 2)},
                               {"y2", svg_num(kPlotBottom + 5, 1)},
                               {"stroke", "#ffffff"},
                               {"stroke-width", "0.6"},
                               {"stroke-opacity", "0.6"}});
            text(w, x, kPlotBottom + 17, days ? short_date_text(ut) : time_text(ut), {{"text-anchor", "middle"}});
        }
    }
    text(w, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 34, "universal time", {{"text-anchor", "middle"}});
    w.element("rect", {{"x", svg_num(kPlotLeft, 1)},
                       {"y", svg_num(kPlotTop, 1)},
                       {"width", svg_num(kPlotRight - kPlotLeft, 1)},
                       {"height", svg_num(kPlotBottom - kPlotTop, 1)},
                       {"fill", "none"},
                       {"stroke", "#222222"},
                       {"stroke-width", "1"}});
    w.end();
}

// The altitude curves of the Sun and the Moon, and the maximum altitude.
void draw_sun_moon_limit(SvgWriter& w, const Drawing& d) {
    // The two curves need a time axis to be placed on. The altitude limit below is a level line
    // across the whole plot and is drawn without one.
    if (d.axis.drawable) {
        w.begin("g", {{"class", "sun"}});
        w.element("title", {}, "The Sun (refracted altitude of its centre)");
        w.element("polyline", with(stroke_attrs(kSun), {{"points", points_of(d.axis, d.sun.pos)}}));
        w.end();
        w.begin("g", {{"class", "moon"}});
        w.element("title", {}, "The Moon (refracted altitude of its centre, topocentric)");
        w.element("polyline", with(stroke_attrs(kMoon), {{"points", points_of(d.axis, d.moon.pos)}}));
        w.end();
    }
    const double max_alt = d.pass.limits.max_alt_deg;
    // A limit that is not finite or lies outside 0 to 90 degrees has no place on the panel's
    // scale, so both its line and its label are left out.
    if (std::isfinite(max_alt) && max_alt >= 0.0 && max_alt <= 90.0) {
        const double y = y_of_alt(max_alt);
        w.begin("g", {{"class", "max-altitude"}, {"data-max-alt", svg_num(max_alt, 4)}});
        w.element("title", {}, "Highest altitude accepted (limits.ini): " + deg_text(max_alt));
        w.element("line", with(stroke_attrs(kMaxAlt), {{"x1", svg_num(kPlotLeft, 1)},
                                                       {"y1", svg_num(y, 2)},
                                                       {"x2", svg_num(kPlotRight, 1)},
                                                       {"y2", svg_num(y, 2)}}));
        text(w, kPlotRight - 4, y - 4, "max. altitude " + deg_text(max_alt, 0),
             {{"text-anchor", "end"}, {"font-size", "11"}, {"fill", kMaxAlt.stroke}});
        w.end();
    }
}

// Every target's curve: observed ones in their colour with their slot bold, their
// number and name near the slot and their meridian window; targets left out faint, a
// label at their highest point, their reason in the tooltip.
void draw_targets(SvgWriter& w, const Drawing& d, std::vector<Box>& labels) {
    // Works in two passes. The curves go into this group, clipped to the element with the id plot,
    // which the same SVG must define; meanwhile the labels are only collected in wanted. They are
    // placed once all targets are known, so that the order of drawing does not decide who gets the
    // room.
    w.begin("g", {{"class", "targets"}, {"clip-path", "url(#plot)"}});
    struct Label {
        std::string text;
        double x, y;
        bool faint;
        int order;  // observed: its number
        const char* colour;
        double slot_x0, slot_x1, slot_y;  // observed: where its slot is drawn
    };
    std::vector<Label> wanted;
    auto label_at = [&](const Curve& c, const Extreme& top, const std::string& name, bool faint) {
        // A target whose highest sample is below the horizon has no visible curve to label.
        if (top.alt < 0.0) return;
        wanted.push_back({name, d.axis.x(c.pos[top.index].ut_jd), y_of_alt(std::min(top.alt, 90.0)) - 5.0, faint, 0,
                          "#000000", 0.0, 0.0, 0.0});
    };
    // An observed target's label: above the middle of its slot.
    auto label_slot = [&](const std::vector<SkyPosition>& bold, const std::string& name, int order) {
        // The first and last points of bold are the exact ends of the slot, so the label is
        // centred on the slot as drawn and not on the nearest samples.
        const double x0 = d.axis.x(bold.front().ut_jd), x1 = d.axis.x(bold.back().ut_jd);
        double alt = bold[bold.size() / 2].alt_deg;
        // With only the two ends, the middle index is 1, the end of the slot, so the mean is taken
        // instead: altitudes 30 and 40 give 35 and not 40.
        if (bold.size() == 2) alt = 0.5 * (bold[0].alt_deg + bold[1].alt_deg);
        const double y = y_of_alt(std::clamp(alt, 0.0, 90.0));
        wanted.push_back({std::to_string(order) + " " + name, 0.5 * (x0 + x1), y - 9.0, false, order,
                          target_colour(order), x0, x1, y});
    };

    // Left out first, so that the observed curves are drawn over them: the targets the
    // gate rejected and the records the catalogue limits dropped, in the order read.
    auto left_out = [&](const RecordedDetail& t, bool filtered, double ut_jd) {
        // Every curve is sampled at the same d.times, so the curves can be compared point by point
        // across the panel.
        const Curve c = sample_curve(d.times, [&](double jd) { return place_of(t, jd); });
        const Extreme top = highest(c);
        const std::string cls = filtered ? "target filtered" : "target rejected";
        w.begin("g", with(with({{"class", cls}, {"data-name", t.star.objname}, {"data-reason", t.reason}},
                               curve_data(c, top)),
                          place_data(t.star)));
        w.element("title", {}, t.star.objname + ": " + t.reason);
        w.element("polyline",
                  with(stroke_attrs(filtered ? kFiltered : kRejected), {{"points", points_of(d.axis, c.pos)}}));
        // A filtered record was dropped before the gate and has no time or altitude of a trial;
        // its caller passes 0.0 for ut_jd, which is then not read.
        if (!filtered) {  // where it was tried
            const double x = d.axis.x(ut_jd), y = y_of_alt(std::clamp(t.alt_deg, 0.0, 90.0));
            // A cross 8 units wide centred on (x, y): one stroke from the upper left to the lower
            // right, a move up 8 to the upper right corner, then a stroke to the lower left.
            w.element("path", {{"d", "M" + svg_num(x - 4, 2) + "," + svg_num(y - 4, 2) + " l8,8 m0,-8 l-8,8"},
                               {"stroke", "#444444"},
                               {"stroke-width", "1.4"},
                               {"fill", "none"}});
        }
        w.end();
        label_at(c, top, t.star.objname, true);
    };
    const auto& targets = d.record.targets;
    const std::vector<RecordedFiltered>& filtered = d.record.filtered;
    // A mosaic draws no curves for its single targets; its centre gets one curve further down.
    if (!d.record.mosaic) {
        std::size_t f = 0;
        // Merges two lists back into reading order. The value before places a filtered record
        // ahead of the target with that index, and the list must be in ascending order of it. With
        // 3 targets and before values of 0, 2 and 3, the first is drawn ahead of target 0, the
        // second ahead of target 2, and the third in the extra round at i = 3, which is why the
        // loop runs to targets.size() inclusive.
        for (std::size_t i = 0; i <= targets.size(); ++i) {
            for (; f < filtered.size() && filtered[f].before <= i; ++f) left_out(filtered[f].detail, true, 0.0);
            // The details run parallel to targets and are indexed without a check, so outside a
            // mosaic there must be one for every target.
            if (i < targets.size() && !targets[i].accepted) left_out(d.record.details[i], false, targets[i].ut_jd);
        }
    }

    // Both counters move only on accepted targets: order is the number shown, from 1, and
    // slot_index walks d.slots, from 0. For accepted, rejected, accepted, the third target is
    // number 2 and takes d.slots[1]. So d.slots must hold one slot for each accepted target, in
    // the same order.
    int order = 0;
    std::size_t slot_index = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (d.record.mosaic || !targets[i].accepted) continue;
        const RecordedDetail& t = d.record.details[i];
        ++order;
        const Slot slot = d.slots[slot_index++];
        const Curve c = sample_curve(d.times, [&](double jd) { return place_of(t, jd); });
        const Extreme top = highest(c);
        // The slot: its ends computed exactly, the samples between them.
        std::vector<SkyPosition> bold{place_of(t, slot.start)};
        // The comparisons are strict because both ends are added separately; a sample falling
        // exactly on an end would otherwise appear twice.
        for (std::size_t k = 0; k < c.jd.size(); ++k)
            if (c.jd[k] > slot.start && c.jd[k] < slot.end) bold.push_back(c.pos[k]);
        // A slot shorter than the sampling step may contain no sample at all; bold then holds just
        // its two ends, the case label_slot averages.
        bold.push_back(place_of(t, slot.end));
        w.begin("g", with(with({{"class", "target observed"},
                                {"data-name", t.star.objname},
                                {"data-order", std::to_string(order)},
                                {"data-slot-jd-start", svg_num(slot.start, 8)},
                                {"data-slot-jd-end", svg_num(slot.end, 8)},
                                {"data-slot-ut-start", svg_num(bold.front().ut_jd, 8)},
                                {"data-slot-alt", svg_num(bold.front().alt_deg, 4)},
                                {"data-gate-alt", svg_num(t.alt_deg, 4)},
                                {"data-gate-az", svg_num(t.az_deg, 4)}},
                               curve_data(c, top)),
                          place_data(t.star)));
        // The times shown come from the ends of bold because those carry universal time, while
        // slot.start and slot.end are in the scale the positions are computed in.
        w.element("title", {},
                  std::to_string(order) + ". " + t.star.objname + ": slot " + time_text(bold.front().ut_jd) + " to " +
                      time_text(bold.back().ut_jd) + " UT, altitude " + deg_text(t.alt_deg) +
                      " at its start, highest " + deg_text(top.alt));
        const char* colour = target_colour(order);
        w.element("polyline", with(stroke_attrs(kObserved), {{"class", "curve"},
                                                             {"stroke", colour},
                                                             {"stroke-opacity", "0.85"},
                                                             {"points", points_of(d.axis, c.pos)}}));
        // Painted after the thin curve, so that the slot lies on top of it.
        w.element("polyline", with(stroke_attrs(kSlot), {{"class", "slot"},
                                                         {"stroke", colour},
                                                         {"stroke-linecap", "round"},
                                                         {"points", points_of(d.axis, bold)}}));
        if (d.pass.night.have_meridian) {
            // A target may have several windows, as a long pass can contain more than one upper
            // transit; each becomes a group of its own with its own tooltip.
            for (const MeridianWindow& m : meridian_windows(d, c, t.star)) {
                const double x0 = d.axis.x(m.start_ut), x1 = d.axis.x(m.end_ut);
                const double y = y_of_alt(std::clamp(m.alt_deg, 0.0, 90.0));
                w.begin("g", {{"class", "meridian-window"},
                              {"data-transit-ut", svg_num(m.transit_ut, 8)},
                              {"data-transit-jd", svg_num(m.transit_jd, 8)},
                              {"data-ut-start", svg_num(m.start_ut, 8)},
                              {"data-ut-end", svg_num(m.end_ut, 8)},
                              {"data-alt", svg_num(m.alt_deg, 4)}});
                w.element("title", {},
                          std::to_string(order) + ". " + t.star.objname + ": upper transit at " +
                              time_text(m.transit_ut) + " UT, no slot from " + time_text(m.start_ut) + " to " +
                              time_text(m.end_ut) + " UT (meridian rule)");
                // The band is 12 units high and centred on the altitude of the window, so it marks
                // a span of time; its height says nothing about altitude.
                w.element("rect", with(stroke_attrs(kMeridian), {{"x", svg_num(x0, 2)},
                                                                 {"y", svg_num(y - 6.0, 2)},
                                                                 {"width", svg_num(std::max(0.0, x1 - x0), 2)},
                                                                 {"height", "12"},
                                                                 {"fill", colour},
                                                                 {"fill-opacity", "0.22"},
                                                                 {"stroke", colour}}));
                // The transit gets its own position from its own time instead of being taken as
                // the middle of the band.
                const double xt = d.axis.x(m.transit_ut);
                w.element("line", {{"x1", svg_num(xt, 2)},
                                   {"y1", svg_num(y - 6.0, 2)},
                                   {"x2", svg_num(xt, 2)},
                                   {"y2", svg_num(y + 6.0, 2)},
                                   {"stroke", colour},
                                   {"stroke-width", "1.2"}});
                w.end();
            }
        }
        w.end();
        label_slot(bold, t.star.objname, order);
    }

    if (d.record.mosaic && d.record.has_centre) {
        const catstar& centre = d.record.centre;
        const Curve c = sample_curve(d.times, [&](double jd) { return star_position(centre, jd); });
        const Extreme top = highest(c);
        // Without a slot the mosaic was not observed. A slot of zero length at the pass's start
        // stands in, so that the data attributes and the two ends of bold still have values; the
        // thick slot line is then not drawn.
        const Slot slot = d.slots.empty() ? Slot{d.record.start_jd, d.record.start_jd} : d.slots.front();
        std::vector<SkyPosition> bold{star_position(centre, slot.start)};
        for (std::size_t k = 0; k < c.jd.size(); ++k)
            if (c.jd[k] > slot.start && c.jd[k] < slot.end) bold.push_back(c.pos[k]);
        bold.push_back(star_position(centre, slot.end));
        const bool observed = !d.slots.empty();
        w.begin("g", with(with({{"class", observed ? "target observed mosaic-centre" : "target rejected mosaic-centre"},
                                {"data-name", centre.objname},
                                {"data-order", "1"},
                                {"data-slot-jd-start", svg_num(slot.start, 8)},
                                {"data-slot-jd-end", svg_num(slot.end, 8)},
                                {"data-slot-ut-start", svg_num(bold.front().ut_jd, 8)},
                                {"data-slot-alt", svg_num(bold.front().alt_deg, 4)}},
                               curve_data(c, top)),
                          place_data(centre)));
        w.element("title", {},
                  centre.objname +
                      ": the mosaic's centre; every tile at the entered time, one interval "
                      "per tile observed");
        w.element("polyline", with(stroke_attrs(observed ? kObserved : kRejected),
                                   {{"class", "curve"}, {"points", points_of(d.axis, c.pos)}}));
        if (observed)
            w.element("polyline",
                      with(stroke_attrs(kSlot),
                           {{"class", "slot"}, {"stroke-linecap", "round"}, {"points", points_of(d.axis, bold)}}));
        w.end();
        label_at(c, top, centre.objname, !observed);
    }
    w.end();

    // Labels, observed targets first so that they get the places nearest their slots; a
    // faint label that finds no room is left out (its curve keeps its tooltip).
    std::stable_sort(wanted.begin(), wanted.end(), [](const Label& a, const Label& b) { return a.faint < b.faint; });
    // A new group, opened after the clipped one is closed, so that the text is not cut off at the
    // plot's edge.
    w.begin("g", {{"class", "labels"}, {"font-size", "11"}, {"text-anchor", "middle"}});
    for (const Label& label : wanted) {
        // A copy, because the text may be shortened to the number below.
        Label l = label;
        double x = l.x, y = l.y;
        // Each try starts again from the wanted position, since the search for room may have moved
        // x and y in an earlier try. The same list of boxes is used throughout, so the labels keep
        // clear of those placed before them.
        auto place = [&](const std::string& t) {
            x = l.x;
            y = l.y;
            return place_label_near(labels, t, x, y, 11.0, kPlotLeft + 2.0, kPlotRight - 2.0, kPlotTop,
                                    kPlotBottom - 12.0);
        };
        // A crowded panel keeps at least an observed target's number beside its slot (its
        // name stays in the tooltip).
        if (!place(l.text)) {
            if (l.faint) continue;
            const std::string number = std::to_string(l.order);
            l.text = number;
            if (!place(number)) {  // over the others: no room is left near the slot
                // The number is kept 20 units inside the plot's sides, and its box is added to the
                // list by hand so that later labels still avoid it.
                x = std::clamp(l.x, kPlotLeft + 20.0, kPlotRight - 20.0);
                y = l.y;
                labels.push_back(bold_text_box(l.text, x, y, 11.0));
            }
        }
        SvgAttrs a{{"fill", l.faint ? "#3a3a3a" : l.colour}};
        if (l.faint) a.push_back({"fill-opacity", "0.75"});
        if (!l.faint) {
            a.push_back({"font-weight", "bold"});
            a.push_back({"class", "slot-label"});
            a.push_back({"data-order", std::to_string(l.order)});
            a.push_back({"data-slot-x0", svg_num(l.slot_x0, 2)});
            a.push_back({"data-slot-x1", svg_num(l.slot_x1, 2)});
            a.push_back({"data-slot-y", svg_num(l.slot_y, 2)});
            // A leader from a label moved away from its slot.
            const double sx = std::clamp(x, l.slot_x0, l.slot_x1);
            // The leader runs to the point of the slot nearest in x. A label left at its usual 9
            // units above the middle of the slot needs none; one moved more than 16 units away, or
            // sideways past an end of the slot, gets one. It starts 3 units below the baseline
            // when the label is above the slot, and 11 above it, at the top of the letters, when
            // it is below.
            if (std::hypot(sx - x, l.slot_y - y) > 16.0 || sx != x)
                w.element("line", {{"class", "leader"},
                                   {"x1", svg_num(x, 1)},
                                   {"y1", svg_num(y + (y < l.slot_y ? 3.0 : -11.0), 1)},
                                   {"x2", svg_num(sx, 1)},
                                   {"y2", svg_num(l.slot_y, 1)},
                                   {"stroke", l.colour},
                                   {"stroke-width", "0.7"},
                                   {"stroke-opacity", "0.8"}});
        }
        // A pale halo keeps the text readable over the curves and the shading.
        w.element("text",
                  with({{"x", svg_num(x, 1)},
                        {"y", svg_num(y, 1)},
                        {"stroke", "#ffffff"},
                        {"stroke-width", "3"},
                        {"stroke-opacity", "0.8"},
                        {"fill", "#ffffff"}},
                       {}),
                  l.text);
        // The same text again at the same position, painted over its white halo; in the other
        // order the halo would hide the letters.
        w.element("text", with({{"x", svg_num(x, 1)}, {"y", svg_num(y, 1)}}, a), l.text);
    }
    w.end();
}

// What the altitude panel leaves out, said in its top left corner.
void draw_notes(SvgWriter& w, const Drawing& d) {
    // The notes are gathered first and written at the end, one below the other, because how many
    // there are and where they start depends on the pass.
    std::vector<std::string> notes;
    const PassRecord& r = d.record;
    if (!d.axis.drawable) {
        std::string why;
        // The calendar is checked before the length, as a date outside it could not be written
        // sensibly; when all four ends are inside it, the length of the span is given as the
        // reason.
        if (!in_calendar(d.axis.jd0) || !in_calendar(d.axis.jd1) || !in_calendar(d.axis.ut0) ||
            !in_calendar(d.axis.ut1)) {
            why = "outside the calendar (4713 B.C. to A.D. 53994)";
        } else {
            char days[48];
            // The axis reaches kHour beyond the pass at each end. Both margins are taken off here,
            // and one at each end of the dates below, so that the note speaks of the pass and not
            // of the axis.
            std::snprintf(days, sizeof days, "%.1f days", d.axis.jd1 - d.axis.jd0 - 2.0 * kHour);
            why = std::string(days) + ", longer than the " + svg_num(kMaxSpanDays, 0) + " days a chart shows";
        }
        notes.push_back("The pass runs from " + date_text(d.axis.ut0 + kHour) + " to " + date_text(d.axis.ut1 - kHour) +
                        " (UT), " + why + ": its altitudes are not drawn.");
    } else if (!r.detailed() && !r.mosaic) {
        notes.push_back(count_text(static_cast<long>(r.targets.size()), "target", "targets") +
                        " tried: each one a mark where the gate saw it, a dot when observed and a cross when "
                        "rejected, without curves or labels.");
    }
    // The count covers every record the limits dropped; those kept in r.filtered have curves of
    // their own in a detailed record and are taken off. With 120 dropped and 100 kept, the note
    // says 20; without details it says 120.
    const long not_drawn = r.mosaic ? 0 : r.counts.filtered - (r.detailed() ? static_cast<long>(r.filtered.size()) : 0);
    if (not_drawn > 0 && d.axis.drawable)
        notes.push_back(count_text(not_drawn, "record", "records") +
                        " dropped by the catalogue limits: counted, not drawn.");
    // Without a time axis the panel has no curves, so the notes start at half its height instead
    // of at the top.
    double y = d.axis.drawable ? kPlotTop + 18 : (kPlotTop + kPlotBottom) / 2;
    for (const std::string& n : notes) {
        panel_note(w, y, n);
        y += 17;
    }
}

}  // namespace chart
