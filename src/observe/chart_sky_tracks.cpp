// The Sun and the Moon on the sky map: the twilight ring outside the horizon, the Sun's
// track wherever it is above the horizon or in twilight (down to -18 degrees, within the
// ring), the Moon's track above the horizon, each with a dot at every whole hour of
// universal time.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace chart {

namespace {

// The polylines of the samples that pass `shown`, one for each unbroken run of them.
template <class Shown>
void track(SvgWriter& w, const Curve& c, const Style& s, const char* cls, Shown shown) {
    std::string pts;
    int n = 0;
    auto flush = [&] {
        if (n > 1) w.element("polyline", with(stroke_attrs(s), {{"class", cls}, {"points", pts}}));
        pts.clear();
        n = 0;
    };
    for (const SkyPosition& p : c.pos) {
        if (!shown(p)) {
            flush();
            continue;
        }
        pts += (pts.empty() ? "" : " ") + svg_num(map_ring_x(p.alt_deg, p.az_deg), 2) + "," +
               svg_num(map_ring_y(p.alt_deg, p.az_deg), 2);
        ++n;
    }
    flush();
}

// A dot at every whole hour of universal time within the span at which the body is shown;
// over a span of more than two days, every so many hours, 48 dots at most.
template <class Position, class Shown>
void hour_dots(SvgWriter& w, const Drawing& d, const char* cls, const char* body, const char* fill, double r,
               Position position, Shown shown) {
    const double h0 = std::ceil(d.axis.ut0 * 24.0 - 1e-9);
    const double every = std::max(1.0, std::ceil((d.axis.ut1 - d.axis.ut0) * 24.0 / 48.0));
    for (double h = h0; h / 24.0 <= d.axis.ut1 + 1e-12; h += every) {
        const SkyPosition p = position(h / 24.0 + d.scale_offset);
        if (!shown(p)) continue;
        const double x = map_ring_x(p.alt_deg, p.az_deg), y = map_ring_y(p.alt_deg, p.az_deg);
        w.begin("g", {{"class", cls},
                      {"data-ut", svg_num(p.ut_jd, 8)},
                      {"data-alt", svg_num(p.alt_deg, 4)},
                      {"data-airless-alt", svg_num(p.airless_alt_deg, 4)},
                      {"data-az", svg_num(p.az_deg, 4)}});
        w.element("title", {},
                  std::string(body) + " at " + time_text(p.ut_jd) + " UT: altitude " + deg_text(p.alt_deg) +
                      ", azimuth " + deg_text(p.az_deg));
        w.element("circle", {{"cx", svg_num(x, 2)},
                             {"cy", svg_num(y, 2)},
                             {"r", svg_num(r, 1)},
                             {"fill", fill},
                             {"stroke", "#ffffff"},
                             {"stroke-width", "0.8"}});
        w.end();
    }
}

}  // namespace

void draw_map_sun_moon(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "twilight-ring"}, {"data-ring", svg_num(kMapRing, 2)}});
    w.element("title", {},
              "Below the horizon: the Sun in twilight, 0\u00b0 at the horizon to -18\u00b0 at the outer edge");
    w.element("circle", {{"cx", svg_num(kMapCx, 1)},
                         {"cy", svg_num(kMapCy, 1)},
                         {"r", svg_num(kMapR + kMapRing / 2, 1)},
                         {"fill", "none"},
                         {"stroke", kShades[1].fill},
                         {"stroke-width", svg_num(kMapRing, 1)}});
    w.element("circle", {{"cx", svg_num(kMapCx, 1)},
                         {"cy", svg_num(kMapCy, 1)},
                         {"r", svg_num(kMapR + kMapRing, 1)},
                         {"fill", "none"},
                         {"stroke", "#8a8a8a"},
                         {"stroke-width", "0.6"},
                         {"stroke-dasharray", "2 2"}});
    w.end();
    if (!d.axis.drawable) return;
    auto sun_shown = [](const SkyPosition& p) { return p.alt_deg >= -18.0; };
    auto moon_shown = [](const SkyPosition& p) { return p.alt_deg >= 0.0; };
    w.begin("g", {{"class", "map-sun"}});
    w.element("title", {}, "The Sun's track above the horizon and in twilight (in the ring), a dot every hour");
    track(w, d.sun, kSun, "map-sun-track", sun_shown);
    hour_dots(
        w, d, "map-sun-hour", "The Sun", kSun.stroke, 3.0, [](double jd) { return sun_position(jd); }, sun_shown);
    w.end();
    w.begin("g", {{"class", "map-moon-track-group"}});
    w.element("title", {}, "The Moon's track above the horizon, a dot every hour");
    track(w, d.moon, kMoon, "map-moon-track", moon_shown);
    hour_dots(
        w, d, "map-moon-hour", "The Moon", kMoon.stroke, 2.5, [](double jd) { return moon_position(jd); }, moon_shown);
    w.end();
}

}  // namespace chart
