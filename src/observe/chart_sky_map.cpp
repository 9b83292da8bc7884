// The sky map of the night chart: the horizon limits, the grid, the tracks of the Sun and
// the Moon, the targets at the start of their slots in script order with the path between
// them, and the Moon at mid-night with its phase.
#include "observe/chart_parts.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace chart {

namespace {

// The targets on the sky map: each rejected one a cross where it was tried, each observed
// one (or tile) numbered in script order, with the path from one pointing to the next.
void draw_map_targets(SvgWriter& w, const Drawing& d) {
    // The targets left out, where they were tried.
    std::vector<Box> placed;
    // Each marker drawn in this function leaves its box in placed, so that the numbers, which are
    // set last, can keep clear of crosses and observed points alike.
    w.begin("g", {{"class", "map-rejected"}});
    for (std::size_t i = 0; i < d.record.targets.size(); ++i) {
        // Targets and details are read by one index, so details must hold an entry for each
        // target; draw_map comes here only when the record is detailed.
        const RecordedDetail& t = d.record.details[i];
        // The negated comparison also drops an altitude that is not a number, besides those below
        // the horizon, which map_r would clamp onto the rim.
        if (d.record.targets[i].accepted || !(t.alt_deg >= 0.0)) continue;
        const double x = map_x(t.alt_deg, t.az_deg), y = map_y(t.alt_deg, t.az_deg);
        w.begin("g", {{"class", "map-target rejected"},
                      {"data-name", t.star.objname},
                      {"data-alt", svg_num(t.alt_deg, 4)},
                      {"data-az", svg_num(t.az_deg, 4)}});
        w.element("title", {}, t.star.objname + ": " + t.reason);
        // The cross is two relative strokes: from the upper left 7 right and 7 down, then up 7
        // without drawing, then 7 left and 7 down, which leaves its middle on the point.
        w.element("path", {{"d", "M" + svg_num(x - 3.5, 2) + "," + svg_num(y - 3.5, 2) + " l7,7 m0,-7 l-7,7"},
                           {"stroke", "#555555"},
                           {"stroke-width", "1.3"},
                           {"fill", "none"}});
        w.end();
        placed.push_back({x - 4, y - 4, x + 4, y + 4});
    }
    w.end();

    // The observed targets (or tiles), numbered in script order, and the path between them.
    struct Seen {
        const RecordedDetail* t;
        double ut_jd;
    };
    std::vector<Seen> seen;
    // Altitude is not tested here: an accepted target below the horizon keeps its number, and
    // map_r clamps it onto the horizon circle.
    for (std::size_t i = 0; i < d.record.targets.size(); ++i)
        if (d.record.targets[i].accepted) seen.push_back({&d.record.details[i], d.record.targets[i].ut_jd});
    if (seen.size() > 1) {
        std::string pts;
        for (const auto& [t, ut] : seen) pts += (pts.empty() ? "" : " ") + map_point(t->alt_deg, t->az_deg);
        w.element("polyline", {{"class", "map-path"},
                               {"points", pts},
                               {"fill", "none"},
                               {"stroke", "#000000"},
                               {"stroke-width", "1.2"},
                               {"stroke-dasharray", "6 3"}});
    }
    const bool numbered = seen.size() <= 99;
    w.begin("g", {{"class", "map-observed"}, {"font-size", "11"}});
    // Counts from 1 in both loops, so that a marker and its number get the same order and colour.
    // The colours repeat after twelve, so target 13 looks like target 1.
    int order = 0;
    for (const auto& [t, ut] : seen) {
        ++order;
        const double x = map_x(t->alt_deg, t->az_deg), y = map_y(t->alt_deg, t->az_deg);
        w.begin("g", {{"class", d.record.mosaic ? "map-target tile" : "map-target observed"},
                      {"data-order", std::to_string(order)},
                      {"data-name", t->star.objname},
                      {"data-alt", svg_num(t->alt_deg, 4)},
                      {"data-az", svg_num(t->az_deg, 4)}});
        w.element("title", {},
                  std::to_string(order) + ". " + t->star.objname + " at " + time_text(ut) + " UT: altitude " +
                      deg_text(t->alt_deg) + ", azimuth " + deg_text(t->az_deg));
        if (d.record.mosaic)
            w.element("rect", {{"x", svg_num(x - 3, 2)},
                               {"y", svg_num(y - 3, 2)},
                               {"width", "6"},
                               {"height", "6"},
                               {"fill", "#000000"}});
        else
            w.element("circle", {{"cx", svg_num(x, 2)},
                                 {"cy", svg_num(y, 2)},
                                 {"r", "4"},
                                 {"fill", target_colour(order)},
                                 {"stroke", "#ffffff"},
                                 {"stroke-width", "1"}});
        // All observed markers are boxed before the first number is placed, so a number also
        // avoids the markers of later targets. That is why the numbers need a loop of their own.
        placed.push_back({x - 4, y - 4, x + 4, y + 4});
        w.end();
    }
    if (numbered) {
        order = 0;
        for (const auto& [t, ut] : seen) {
            ++order;
            const std::string n = std::to_string(order);
            const double x = map_x(t->alt_deg, t->az_deg), y = map_y(t->alt_deg, t->az_deg);
            // Beside the point, on whichever side is free; failing that, the nearest free
            // place, with a leader to the point.
            const double dx[8] = {7, 7, -7, -7, 0, 0, 12, -12}, dy[8] = {-5, 13, -5, 13, -9, 17, 4, 4};
            // Offsets and anchors go together by index, in order of preference: right above, right
            // below, left above, left below, above, below, then farther right and left. y grows
            // downwards, so a dy of -5 lifts the baseline.
            const char* const anchor[8] = {"start", "start", "end", "end", "middle", "middle", "start", "end"};
            // The box is taken as centred on its x and moved by half its width to match the
            // anchor: a box 12 wide spanning x-6 to x+6 becomes x to x+12 for "start" and x-12 to
            // x for "end".
            auto box_of = [&](int k) {
                Box b = bold_text_box(n, x + dx[k], y + dy[k], 11);
                const double half = (b.x1 - b.x0) / 2;
                const double shift = std::string(anchor[k]) == "start" ? half
                                     : std::string(anchor[k]) == "end" ? -half
                                                                       : 0;
                return Box{b.x0 + shift, b.y0, b.x1 + shift, b.y1};
            };
            int pick = -1;
            // Stops at the first candidate whose box hits nothing placed so far, so earlier
            // numbers get the better places.
            for (int k = 0; k < 8 && pick < 0; ++k) {
                const Box b = box_of(k);
                bool free = true;
                for (const Box& p : placed) free = free && !b.hits(p);
                if (free) pick = k;
            }
            // The starting point for the wider search, 9 above the target; a free candidate
            // overrides it. The limits passed to place_label_near are the square around the map
            // and its twilight ring.
            double lx = x, ly = y - 9;
            const char* la = "middle";
            if (pick >= 0) {
                placed.push_back(box_of(pick));
                lx = x + dx[pick];
                ly = y + dy[pick];
                la = anchor[pick];
            } else if (place_label_near(placed, n, lx, ly, 11, kMapCx - kMapR - kMapRing, kMapCx + kMapR + kMapRing,
                                        kMapCy - kMapR - kMapRing, kMapCy + kMapR + kMapRing)) {
                w.element("line", {{"class", "map-leader"},
                                   {"x1", svg_num(x, 1)},
                                   {"y1", svg_num(y, 1)},
                                   {"x2", svg_num(lx, 1)},
                                   {"y2", svg_num(ly - 4, 1)},
                                   {"stroke", d.record.mosaic ? "#000000" : target_colour(order)},
                                   {"stroke-width", "0.7"}});
            } else {
                // With no free place at all, the number goes to the first candidate and may
                // overlap; its box is still recorded so that later numbers can keep off it.
                placed.push_back(box_of(0));
                lx = x + dx[0];
                ly = y + dy[0];
                la = anchor[0];
            }
            w.element("text",
                      {{"class", "map-number"},
                       {"data-order", std::to_string(order)},
                       {"x", svg_num(lx, 1)},
                       {"y", svg_num(ly, 1)},
                       {"text-anchor", la},
                       {"font-weight", "bold"},
                       {"stroke", "#ffffff"},
                       {"stroke-width", "3"},
                       {"paint-order", "stroke"},
                       {"fill", d.record.mosaic ? "#000000" : target_colour(order)}},
                      n);
        }
    }
    w.end();
}

}  // namespace

// SVG paints in document order, so the sequence here decides what covers what: disc, forbidden
// shading, grid, Sun and Moon tracks, targets, and last the mid-night Moon. The data attributes
// carry the values before projection, with the map's centre and horizon radius on the outer group.
void draw_map(SvgWriter& w, const Drawing& d) {
    text(w, kMapCx - kMapR, kMapTitleY, "Sky map: the targets at the start of their slots, in script order",
         {{"font-size", "13"}, {"font-weight", "bold"}});
    text(w, kMapCx - kMapR, kMapTitleY + 18,
         "Azimuth around, altitude inwards (zenith at the centre); north up, east left, as seen from below",
         {{"font-size", "11"}, {"class", "caption"}});
    w.begin("g", {{"class", "sky-map"},
                  {"data-cx", svg_num(kMapCx, 2)},
                  {"data-cy", svg_num(kMapCy, 2)},
                  {"data-r", svg_num(kMapR, 2)}});
    w.element("circle", {{"cx", svg_num(kMapCx, 1)},
                         {"cy", svg_num(kMapCy, 1)},
                         {"r", svg_num(kMapR, 1)},
                         {"fill", "#fbfbfd"},
                         {"stroke", "#222222"},
                         {"stroke-width", "1.2"}});

    // The forbidden region: the ranges of limits.ini below their minimum altitudes, the
    // part below the horizon profile, and everything above the maximum altitude.
    w.begin("g", {{"class", "forbidden"},
                  {"fill", "#5e5e5e"},
                  {"fill-opacity", "0.42"},
                  {"stroke", "#303030"},
                  {"stroke-width", "0.8"}});
    w.element(
        "title", {},
        d.pass.limits.profile.empty() ? "Forbidden by limits.ini" : "Forbidden by limits.ini and the horizon profile");
    int index = 0;
    // The data attributes keep the range as given, while sector_path clamps it: a minimum altitude
    // of 95 is reported as 95 but drawn as 90.
    for (const ChartRange& r : d.pass.limits.ranges) {
        w.element("path", {{"class", "forbidden-range"},
                           {"data-range", std::to_string(++index)},
                           {"data-min-alt", svg_num(r.min_alt_deg, 6)},
                           {"data-az-start", svg_num(r.az_start_deg, 6)},
                           {"data-az-end", svg_num(r.az_end_deg, 6)},
                           {"fill-rule", "evenodd"},
                           {"d", sector_path(r)}});
    }
    // profile_path returns two closed outlines, the profile and the full horizon circle; the
    // even-odd rule fills only the band between them, leaving the sky above the profile open.
    if (!d.pass.limits.profile.empty())
        w.element("path", {{"class", "forbidden-profile"},
                           {"data-points", std::to_string(d.pass.limits.profile.size())},
                           {"fill-rule", "evenodd"},
                           {"d", profile_path(d.pass.limits.profile)}});
    const double max_alt = d.pass.limits.max_alt_deg;
    // A limit that is infinite, not a number or at least 90 draws nothing. Otherwise the disc
    // reaches from the zenith out to the limit: 80 degrees gives kMapR * 10 / 90, a ninth of the
    // map's radius.
    if (std::isfinite(max_alt) && max_alt < 90.0) {
        w.element("circle", {{"class", "forbidden-zenith"},
                             {"data-max-alt", svg_num(max_alt, 6)},
                             {"cx", svg_num(kMapCx, 2)},
                             {"cy", svg_num(kMapCy, 2)},
                             {"r", svg_num(map_r(max_alt), 3)}});
    }
    w.end();

    // Altitude circles every 30 degrees, azimuth spokes every 30 degrees.
    w.begin("g", {{"class", "grid"},
                  {"fill", "none"},
                  {"stroke", "#8a8a8a"},
                  {"stroke-width", "0.6"},
                  {"stroke-dasharray", "3 3"},
                  {"font-size", "10"}});
    for (int alt = 30; alt < 90; alt += 30)
        w.element("circle", {{"cx", svg_num(kMapCx, 1)}, {"cy", svg_num(kMapCy, 1)}, {"r", svg_num(map_r(alt), 2)}});
    for (int az = 0; az < 360; az += 30)
        w.element("line", {{"x1", svg_num(kMapCx, 1)},
                           {"y1", svg_num(kMapCy, 1)},
                           {"x2", svg_num(map_x(0, az), 2)},
                           {"y2", svg_num(map_y(0, az), 2)}});
    w.end();
    // The labels have a group of their own because text inside the grid's group would inherit its
    // dashed stroke and empty fill.
    w.begin("g", {{"class", "grid-labels"}, {"font-size", "10"}, {"fill", "#333333"}});
    for (int alt = 30; alt < 90; alt += 30) text(w, kMapCx + 3, map_y(alt, 0) - 3, std::to_string(alt) + "\u00b0");
    const char* const cardinal[4] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
        const double az = 90.0 * k;
        // map_x clamps altitude at the horizon and cannot reach past the rim, so the projection is
        // written out with a radius 14 beyond the ring. The minus sign puts east, at azimuth 90,
        // on the left.
        const double x = kMapCx - (kMapR + kMapRing + 14) * std::sin(az * kPi / 180.0);
        const double y = kMapCy - (kMapR + kMapRing + 14) * std::cos(az * kPi / 180.0) + 5;
        text(w, x, y, cardinal[k], {{"text-anchor", "middle"}, {"font-size", "14"}, {"font-weight", "bold"}});
    }
    for (int az = 30; az < 360; az += 30) {
        if (az % 90 == 0) continue;
        const double x = kMapCx - (kMapR + kMapRing + 14) * std::sin(az * kPi / 180.0);
        const double y = kMapCy - (kMapR + kMapRing + 14) * std::cos(az * kPi / 180.0) + 4;
        text(w, x, y, std::to_string(az) + "\u00b0", {{"text-anchor", "middle"}});
    }
    w.end();

    draw_map_sun_moon(w, d);

    if (d.record.detailed())
        draw_map_targets(w, d);
    else
        draw_map_marks(w, d);

    // The Moon at mid-night, when the span can be drawn, with its phase: the lit part
    // faces the Sun.
    if (d.axis.drawable) {
        // The middle of the longest stretch with the Sun below the lowest twilight level, or the
        // middle of the drawn span when there is none. The result is in the scale of the axis's
        // jd0 and jd1; m.ut_jd carries the universal time shown in the texts.
        const double jd = darkest_midnight(d.axis, d.crossings);
        const SkyPosition m = moon_position(jd), sun = sun_position(jd);
        const double lit = moon_lit_fraction(m, sun), limb = bright_limb_angle(m, sun);
        const std::string percent = svg_num(100.0 * lit, 0) + " % lit";
        w.begin("g", {{"class", "map-moon"},
                      {"data-jd", svg_num(jd, 8)},
                      {"data-ut", svg_num(m.ut_jd, 8)},
                      {"data-alt", svg_num(m.alt_deg, 4)},
                      {"data-az", svg_num(m.az_deg, 4)},
                      {"data-lit", svg_num(lit, 5)},
                      {"data-limb-angle", svg_num(limb, 3)}});
        const std::string when = time_text(m.ut_jd) + " UT";
        const bool up = m.alt_deg >= 0.0;
        // Below the horizon map_x and map_y would clamp the Moon onto the rim, as if it were
        // rising or setting. It is drawn instead at the lower left outside the ring, its left edge
        // in line with the map's, since the offset of 9 equals its radius.
        const double x = up ? map_x(m.alt_deg, m.az_deg) : kMapCx - kMapR + 9.0;
        const double y = up ? map_y(m.alt_deg, m.az_deg) : kMapCy + kMapR + kMapRing + 30.0;
        const double r = 9.0;
        if (up)
            w.element("title", {},
                      "The Moon at " + when + ": altitude " + deg_text(m.alt_deg) + ", azimuth " + deg_text(m.az_deg) +
                          ", " + percent);
        else
            w.element("title", {}, "The Moon at " + when + " is below the horizon; " + percent);
        w.element("circle", {{"class", "moon-dark"},
                             {"cx", svg_num(x, 2)},
                             {"cy", svg_num(y, 2)},
                             {"r", svg_num(r, 1)},
                             {"fill", "#3b4660"}});
        // The lit part is laid over the dark disc and turned about the Moon's own centre; a
        // rotation without x and y would swing it round the drawing's origin.
        w.element("path",
                  {{"class", "moon-lit"},
                   {"d", moon_lit_path(x, y, r, lit)},
                   {"fill", "#fff4c2"},
                   {"transform", "rotate(" + svg_num(limb, 3) + " " + svg_num(x, 2) + " " + svg_num(y, 2) + ")"}});
        w.element("circle", {{"cx", svg_num(x, 2)},
                             {"cy", svg_num(y, 2)},
                             {"r", svg_num(r, 1)},
                             {"fill", "none"},
                             {"stroke", kMoon.stroke},
                             {"stroke-width", "1.5"}});
        // The text starts 3 beyond the rim of the disc of radius 9. This label lies over the map,
        // so it gets a white halo, which the one outside the ring does without.
        if (up)
            text(w, x + 12, y + 4, "Moon " + when + ", " + percent,
                 {{"font-size", "11"},
                  {"fill", kMoon.stroke},
                  {"class", "moon-label"},
                  {"stroke", "#ffffff"},
                  {"stroke-width", "3"},
                  {"paint-order", "stroke"}});
        else
            text(w, x + 14, y + 4, "The Moon is below the horizon at " + when + " (" + percent + ")",
                 {{"font-size", "11"}, {"fill", kMoon.stroke}, {"class", "moon-label"}});
        w.end();
    }
    w.end();
}

}  // namespace chart
