#include "observe/night_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/svg_writer.h"
#include "observe/altitude_sampler.h"
#include "observe/observe.h"
#include "time/civil_date.h"
#include "time/time.h"

namespace {

// ---- page layout, pixels ------------------------------------------------------------
constexpr double kWidth = 1200.0;
constexpr double kHeight = 1230.0;
// Panel 1: the altitude plot.
constexpr double kPlotLeft = 64.0, kPlotRight = 1170.0, kPlotTop = 118.0, kPlotBottom = 498.0;
// Panel 2: the sky map, with the legend to its right.
constexpr double kMapCx = 350.0, kMapCy = 888.0, kMapR = 290.0;
constexpr double kLegendX = 720.0, kLegendY = 590.0;

constexpr double kHour = 1.0 / 24.0;  // days
constexpr double kPi = 3.14159265358979323846;

// ---- what a chart can show ----------------------------------------------------------
// The longest span of a pass that the altitude panel draws, days: over it the curves get
// a sample at least every 31 minutes. A longer pass is drawn as a note.
constexpr double kMaxSpanDays = 31.0;
// Julian dates of the calendar the date prompt accepts, 4713 B.C. January 1 to 53994
// December 31, with a day's margin: dates are written as such only within it.
constexpr double kFirstJd = -1.5, kLastJd = 21442329.5;
// A pass of more targets or tiles than pass_record_detail_limit has no names, places or
// reasons for them: it is drawn as marks where the gate saw each one, without curves,
// labels or tooltips of their own.

bool in_calendar(double jd) { return jd >= kFirstJd && jd <= kLastJd; }

// ---- grey-safe palette: lightness and dash patterns carry the meaning --------------
struct Shade {
    const char* name;
    const char* fill;
};
// day, civil, nautical, astronomical twilight, night
constexpr Shade kShades[5] = {{"day", "#fbf6e4"},
                              {"civil twilight", "#e2e5ec"},
                              {"nautical twilight", "#c9cfdb"},
                              {"astronomical twilight", "#b0b8c9"},
                              {"night", "#969fb3"}};
constexpr const char* kShadeClass[5] = {"day", "civil", "nautical", "astronomical", "night"};

// A calendar date and time of a Julian date within the calendar (Julian calendar before
// 1582 October 15).
struct Civil {
    long year;
    int month, day, hour, minute;
};

Civil civil_of(double jd) {
    const CivilDate date = civil_date(jd);
    Civil out{};
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    const double frac = jd + 0.5 - std::floor(jd + 0.5);
    int minutes = static_cast<int>(std::lround(frac * 1440.0));
    if (minutes >= 1440) minutes = 1439;  // the last minute of the day, not the next day
    out.hour = minutes / 60;
    out.minute = minutes % 60;
    return out;
}

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// A Julian date that lies outside the calendar, as a number.
std::string julian_date_text(double jd) {
    char text[48];
    std::snprintf(text, sizeof text, "Julian date %.9g", jd);
    return text;
}

std::string date_text(double jd) {
    if (!in_calendar(jd)) return julian_date_text(jd);
    const Civil c = civil_of(jd);
    char text[80];
    if (c.year <= 0)
        std::snprintf(text, sizeof text, "%ld B.C. %s %d", 1 - c.year, kMonths[(c.month + 11) % 12], c.day);
    else
        std::snprintf(text, sizeof text, "%ld %s %d", c.year, kMonths[(c.month + 11) % 12], c.day);
    return text;
}

// "Dec 17": the day of a date.
std::string short_date_text(double jd) {
    if (!in_calendar(jd)) return julian_date_text(jd);
    const Civil c = civil_of(jd);
    char text[16];
    std::snprintf(text, sizeof text, "%.3s %d", kMonths[(c.month + 11) % 12], c.day);
    return text;
}

std::string time_text(double jd) {
    if (!in_calendar(jd)) return julian_date_text(jd);
    const Civil c = civil_of(jd);
    char text[16];
    std::snprintf(text, sizeof text, "%02dh%02d", c.hour, c.minute);
    return text;
}

std::string deg_text(double v, int decimals = 1) { return svg_num(v, decimals) + "\u00b0"; }

// ---- the time axis: instants in the entered time scale, drawn by universal time ------
struct TimeAxis {
    double jd0 = 0.0, jd1 = 0.0;  // drawn span, entered time scale
    double ut0 = 0.0, ut1 = 0.0;  // the same in universal time
    // Whether the span can be drawn: finite, within the calendar and no longer than
    // kMaxSpanDays (with the hour before and after it).
    bool drawable = false;
    double x(double ut) const {
        return kPlotLeft + (ut - ut0) / (ut1 - ut0) * (kPlotRight - kPlotLeft);
    }
};

double y_of_alt(double alt) { return kPlotBottom - alt / 90.0 * (kPlotBottom - kPlotTop); }

// A sampled altitude curve.
struct Curve {
    std::vector<double> jd;
    std::vector<SkyPosition> pos;
};

std::vector<double> sample_times(const TimeAxis& axis) {
    const double span = axis.jd1 - axis.jd0;
    double step = chart_sample_step;
    if (span / step > 1440.0) step = span / 1440.0;
    std::vector<double> t;
    const long n = static_cast<long>(std::ceil(span / step - 1e-9));
    for (long k = 0; k < n; ++k) t.push_back(axis.jd0 + static_cast<double>(k) * step);
    t.push_back(axis.jd1);
    return t;
}

template <class Position>
Curve sample_curve(const std::vector<double>& times, Position position) {
    Curve c;
    c.jd = times;
    for (double t : times) c.pos.push_back(position(t));
    return c;
}

std::string points_of(const TimeAxis& axis, const std::vector<SkyPosition>& pos) {
    std::string s;
    for (const SkyPosition& p : pos) {
        if (!s.empty()) s += ' ';
        s += svg_num(axis.x(p.ut_jd), 2) + "," + svg_num(y_of_alt(p.alt_deg), 2);
    }
    return s;
}

// ---- labels that avoid each other ---------------------------------------------------
struct Box {
    double x0, y0, x1, y1;
    bool hits(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Text of size font_px centred at x with its baseline at y.
Box text_box(const std::string& text, double x, double y, double font_px, const char* anchor = "middle") {
    const double w = 0.6 * font_px * static_cast<double>(text.size());
    double x0 = x - w / 2;
    if (std::string(anchor) == "start") x0 = x;
    if (std::string(anchor) == "end") x0 = x - w;
    return {x0, y - font_px, x0 + w, y + 0.25 * font_px};
}

// Finds a baseline near y for a label at x that collides with none of the placed boxes,
// trying positions staggered above and below; keeps the label within [top, bottom].
double place_label(std::vector<Box>& placed, const std::string& text, double x, double y, double font_px, double top,
                   double bottom, const char* anchor = "middle") {
    const double step = font_px + 2.0;
    for (int k = 0; k < 24; ++k) {
        const double off = (k % 2 == 0 ? -1.0 : 1.0) * step * ((k + 1) / 2);
        const double yy = std::clamp(y + off, top + font_px, bottom);
        Box b = text_box(text, x, yy, font_px, anchor);
        bool free = true;
        for (const Box& p : placed) free = free && !b.hits(p);
        if (free) {
            placed.push_back(b);
            return yy;
        }
    }
    placed.push_back(text_box(text, x, y, font_px, anchor));
    return y;
}

// ---- the sky map: azimuth around, altitude inwards, north up, east left --------------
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

// ---- the pass in figures ------------------------------------------------------------
struct Slot {
    double start = 0.0, end = 0.0;  // entered time scale
};

// A mosaic occupies one interval per accepted tile from the entered time; an observing
// list's target one interval from its instant.
std::vector<Slot> slots_of(const PassRecord& record) {
    // Every accepted target, and every accepted mosaic tile, has a slot of its own.
    std::vector<Slot> s;
    for (const RecordedTarget& t : record.targets)
        if (t.accepted) s.push_back({t.jd, t.jd + record.interval});
    return s;
}

TimeAxis axis_of(const PassRecord& record, const std::vector<Slot>& slots) {
    double first = HUGE_VAL, last = -HUGE_VAL;
    for (const RecordedTarget& t : record.targets) {
        first = std::min(first, t.jd);
        last = std::max(last, t.jd);
    }
    for (const Slot& s : slots) {
        first = std::min(first, s.start);
        last = std::max(last, s.end);
    }
    if (!(first <= last)) {
        first = record.start_jd;
        last = record.start_jd + std::max(record.interval, 0.0);
    }
    TimeAxis a;
    a.jd0 = first - kHour;
    a.jd1 = last + kHour;
    double tdt = 0.0;
    a.ut0 = a.jd0;
    a.ut1 = a.jd1;
    time_scales(a.jd0, &tdt, &a.ut0);
    time_scales(a.jd1, &tdt, &a.ut1);
    a.drawable = in_calendar(a.jd0) && in_calendar(a.jd1) && in_calendar(a.ut0) && in_calendar(a.ut1) &&
                 a.jd1 > a.jd0 && a.ut1 > a.ut0 && a.jd1 - a.jd0 <= kMaxSpanDays + 2.0 * kHour;
    return a;
}

// The instants where the Sun's altitude crosses level, found between samples and refined
// by halving the interval to well under a second.
struct Crossing {
    double jd, ut, level;
    bool rising;
};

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

// ---- drawing ------------------------------------------------------------------------
struct Style {
    const char* stroke;
    const char* width;
    const char* dash;  // nullptr: solid
    const char* opacity;
};
constexpr Style kObserved{"#111111", "1.6", nullptr, "1"};
constexpr Style kSlot{"#000000", "4.5", nullptr, "1"};
constexpr Style kRejected{"#555555", "1.2", "2 3", "0.55"};
constexpr Style kFiltered{"#666666", "1", "1 3", "0.6"};
constexpr Style kSun{"#7a3e00", "2.2", "9 4", "1"};
constexpr Style kMoon{"#1d3f7a", "2", "2 2.5", "1"};
constexpr Style kMaxAlt{"#a0001c", "1.6", "12 4 2 4", "1"};

SvgAttrs stroke_attrs(const Style& s) {
    SvgAttrs a{{"fill", "none"}, {"stroke", s.stroke}, {"stroke-width", s.width}};
    if (s.dash) a.push_back({"stroke-dasharray", s.dash});
    if (std::string(s.opacity) != "1") a.push_back({"stroke-opacity", s.opacity});
    return a;
}

SvgAttrs with(SvgAttrs a, const SvgAttrs& more) {
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

void text(SvgWriter& w, double x, double y, const std::string& s, const SvgAttrs& more = {}) {
    w.element("text", with({{"x", svg_num(x, 1)}, {"y", svg_num(y, 1)}}, more), s);
}

struct Drawing {
    const PassRecord& record;
    const ChartPass& pass;
    TimeAxis axis;
    std::vector<double> times;
    std::vector<Slot> slots;
    Curve sun, moon;
    std::vector<Crossing> crossings;
};

void draw_header(SvgWriter& w, const Drawing& d) {
    const ChartPass& p = d.pass;
    const std::string kind = d.record.mosaic ? "mosaic" : "observing list";
    std::string title = "Night chart: " + kind + ", pass " + std::to_string(p.number) + ", " +
                        date_text(d.axis.ut0) + " (UT)";
    if (d.record.mosaic && d.record.has_centre) title += " around " + d.record.centre.objname;
    text(w, 20, 30, title, {{"font-size", "20"}, {"font-weight", "bold"}, {"class", "title"}});
    const ChartSite& s = p.site;
    const std::string site = "Site: longitude " + svg_num(s.longitude_deg, 4) + "\u00b0 east, latitude " +
                             svg_num(s.latitude_deg, 4) + "\u00b0, height " + svg_num(s.height_m, 0) + " m";
    text(w, 20, 54, site, {{"font-size", "13"}, {"class", "site"}, {"data-longitude", svg_num(s.longitude_deg, 6)},
                           {"data-latitude", svg_num(s.latitude_deg, 6)}, {"data-height", svg_num(s.height_m, 1)}});
    const ChartCounts& c = p.counts;
    std::string counts;
    if (d.record.mosaic)
        counts = std::to_string(c.observed + c.rejected) + " tiles: " + std::to_string(c.observed) + " observed, " +
                 std::to_string(c.rejected) + " rejected by the horizon";
    else
        counts = std::to_string(c.read) + " records read: " + std::to_string(c.observed) + " observed, " +
                 std::to_string(c.rejected) + " rejected by the horizon, " + std::to_string(c.filtered) +
                 " filtered, " + std::to_string(c.unreadable) + " unreadable";
    text(w, 20, 74, counts,
         {{"font-size", "13"}, {"class", "counts"}, {"data-read", std::to_string(c.read)},
          {"data-observed", std::to_string(c.observed)}, {"data-rejected", std::to_string(c.rejected)},
          {"data-filtered", std::to_string(c.filtered)}, {"data-unreadable", std::to_string(c.unreadable)}});
    std::string panel = "Altitude against universal time";
    if (d.axis.drawable) {
        // With the dates when the span runs over more than a day.
        const bool dates = d.axis.ut1 - d.axis.ut0 > 1.0;
        panel += ", " + (dates ? short_date_text(d.axis.ut0) + " " : "") + time_text(d.axis.ut0) + " to " +
                 (dates ? short_date_text(d.axis.ut1) + " " : "") + time_text(d.axis.ut1) + " UT: ";
        panel += d.record.mosaic || d.record.detailed() ? "each target every 5 minutes (refracted), its slot bold"
                                                         : "each target where the gate saw it (refracted)";
    }
    text(w, kPlotLeft, kPlotTop - 12, panel, {{"font-size", "13"}, {"font-weight", "bold"}});
}

void draw_twilight(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "twilight"}});
    std::vector<double> cuts{d.axis.jd0};
    for (const Crossing& c : d.crossings) cuts.push_back(c.jd);
    cuts.push_back(d.axis.jd1);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        const double mid = 0.5 * (cuts[k - 1] + cuts[k]);
        const int shade = shade_of(sun_position(mid).alt_deg);
        double tdt = 0.0, u0 = cuts[k - 1], u1 = cuts[k];
        time_scales(cuts[k - 1], &tdt, &u0);
        time_scales(cuts[k], &tdt, &u1);
        const double x0 = d.axis.x(u0), x1 = d.axis.x(u1);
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
        w.element("title", {}, std::string(crossing_name(c)) + " " + time_text(c.ut) + " UT: the Sun at " +
                                   deg_text(c.level, 0));
        w.element("line", {{"x1", svg_num(x, 2)}, {"y1", svg_num(kPlotTop, 1)}, {"x2", svg_num(x, 2)},
                           {"y2", svg_num(kPlotBottom, 1)}, {"stroke", "#ffffff"}, {"stroke-width", "0.8"},
                           {"stroke-opacity", "0.7"}});
        w.end();
    }
    w.end();
}

void draw_axes(SvgWriter& w, const Drawing& d) {
    w.begin("g", {{"class", "axes"}, {"font-size", "11"}, {"fill", "#222222"}});
    for (int alt = 0; alt <= 90; alt += 10) {
        const double y = y_of_alt(alt);
        w.element("line", {{"x1", svg_num(kPlotLeft, 1)}, {"y1", svg_num(y, 2)}, {"x2", svg_num(kPlotRight, 1)},
                           {"y2", svg_num(y, 2)}, {"stroke", "#ffffff"}, {"stroke-width", "0.6"},
                           {"stroke-opacity", "0.6"}});
        text(w, kPlotLeft - 6, y + 4, std::to_string(alt) + "\u00b0", {{"text-anchor", "end"}});
    }
    text(w, 16, (kPlotTop + kPlotBottom) / 2, "altitude",
         {{"text-anchor", "middle"},
          {"transform", "rotate(-90 16 " + svg_num((kPlotTop + kPlotBottom) / 2, 1) + ")"}});
    // Hour ticks of universal time, every second or more when the span is long; over a
    // span of more than two days, the days at 0h UT with their dates. 17 ticks at most.
    if (d.axis.drawable) {
        const double hours = (d.axis.ut1 - d.axis.ut0) * 24.0;
        int every = std::max(1, static_cast<int>(std::ceil(hours / 16.0)));
        // Whole hours counted from JD 0 (noon) fall on whole hours of the day too; 0h is
        // 12 hours after the noon that starts a Julian day.
        double h0 = std::ceil(d.axis.ut0 * 24.0 - 1e-9);
        const bool days = hours > 48.0;
        if (days) {
            every = 24 * static_cast<int>(std::ceil(hours / 24.0 / 16.0));
            h0 = 24.0 * std::ceil((h0 - 12.0) / 24.0) + 12.0;
        }
        for (int k = 0; k < 18; ++k) {
            const double h = h0 + static_cast<double>(k) * every;
            if (!(h / 24.0 <= d.axis.ut1 + 1e-12)) break;
            const double ut = h / 24.0;
            const double x = d.axis.x(ut);
            w.element("line", {{"x1", svg_num(x, 2)}, {"y1", svg_num(kPlotTop, 1)}, {"x2", svg_num(x, 2)},
                               {"y2", svg_num(kPlotBottom + 5, 1)}, {"stroke", "#ffffff"}, {"stroke-width", "0.6"},
                               {"stroke-opacity", "0.6"}});
            text(w, x, kPlotBottom + 17, days ? short_date_text(ut) : time_text(ut), {{"text-anchor", "middle"}});
        }
    }
    text(w, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 34, "universal time", {{"text-anchor", "middle"}});
    w.element("rect", {{"x", svg_num(kPlotLeft, 1)}, {"y", svg_num(kPlotTop, 1)},
                       {"width", svg_num(kPlotRight - kPlotLeft, 1)}, {"height", svg_num(kPlotBottom - kPlotTop, 1)},
                       {"fill", "none"}, {"stroke", "#222222"}, {"stroke-width", "1"}});
    w.end();
}

struct Extreme {
    std::size_t index = 0;
    double alt = -HUGE_VAL;
};

Extreme highest(const Curve& c) {
    Extreme e;
    for (std::size_t k = 0; k < c.pos.size(); ++k)
        if (c.pos[k].alt_deg > e.alt) e = {k, c.pos[k].alt_deg};
    return e;
}

SvgAttrs curve_data(const Curve& c, const Extreme& top) {
    return {{"data-alt-max", svg_num(top.alt, 4)},
            {"data-jd-max", svg_num(c.jd[top.index], 8)},
            {"data-ut-max", svg_num(c.pos[top.index].ut_jd, 8)},
            {"data-jd-first", svg_num(c.jd.front(), 8)},
            {"data-jd-last", svg_num(c.jd.back(), 8)},
            {"data-samples", std::to_string(c.jd.size())}};
}

SvgAttrs place_data(const catstar& s) {
    return {{"data-ra", svg_num(s.ra_rad, 10)}, {"data-dec", svg_num(s.dec_rad, 10)}};
}

// The altitude curves of the Sun and the Moon, and the maximum altitude.
void draw_sun_moon_limit(SvgWriter& w, const Drawing& d) {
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

// Every target's curve: observed ones with their slot bold and a label at their highest
// point; targets left out faint, their reason in the tooltip.
void draw_targets(SvgWriter& w, const Drawing& d, std::vector<Box>& labels) {
    w.begin("g", {{"class", "targets"}, {"clip-path", "url(#plot)"}});
    struct Label {
        std::string text;
        double x, y;
        bool faint;
    };
    std::vector<Label> wanted;
    auto label_at = [&](const Curve& c, const Extreme& top, const std::string& name, bool faint) {
        if (top.alt < 0.0) return;
        wanted.push_back({name, d.axis.x(c.pos[top.index].ut_jd), y_of_alt(std::min(top.alt, 90.0)) - 5.0, faint});
    };

    // Left out first, so that the observed curves are drawn over them: the targets the
    // gate rejected and the records the catalogue limits dropped, in the order read.
    auto left_out = [&](const RecordedDetail& t, bool filtered, double ut_jd) {
        const Curve c = sample_curve(d.times, [&](double jd) { return star_position(t.star, jd); });
        const Extreme top = highest(c);
        const std::string cls = filtered ? "target filtered" : "target rejected";
        w.begin("g", with(with({{"class", cls}, {"data-name", t.star.objname}, {"data-reason", t.reason}},
                               curve_data(c, top)),
                          place_data(t.star)));
        w.element("title", {}, t.star.objname + ": " + t.reason);
        w.element("polyline", with(stroke_attrs(filtered ? kFiltered : kRejected),
                                   {{"points", points_of(d.axis, c.pos)}}));
        if (!filtered) {  // where it was tried
            const double x = d.axis.x(ut_jd), y = y_of_alt(std::clamp(t.alt_deg, 0.0, 90.0));
            w.element("path", {{"d", "M" + svg_num(x - 4, 2) + "," + svg_num(y - 4, 2) + " l8,8 m0,-8 l-8,8"},
                               {"stroke", "#444444"}, {"stroke-width", "1.4"}, {"fill", "none"}});
        }
        w.end();
        label_at(c, top, t.star.objname, true);
    };
    const auto& targets = d.record.targets;
    const std::vector<RecordedFiltered>& filtered = d.record.filtered;
    if (!d.record.mosaic) {
        std::size_t f = 0;
        for (std::size_t i = 0; i <= targets.size(); ++i) {
            for (; f < filtered.size() && filtered[f].before <= i; ++f) left_out(filtered[f].detail, true, 0.0);
            if (i < targets.size() && !targets[i].accepted) left_out(d.record.details[i], false, targets[i].ut_jd);
        }
    }

    int order = 0;
    std::size_t slot_index = 0;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (d.record.mosaic || !targets[i].accepted) continue;
        const RecordedDetail& t = d.record.details[i];
        ++order;
        const Slot slot = d.slots[slot_index++];
        const Curve c = sample_curve(d.times, [&](double jd) { return star_position(t.star, jd); });
        const Extreme top = highest(c);
        // The slot: its ends computed exactly, the samples between them.
        std::vector<SkyPosition> bold{star_position(t.star, slot.start)};
        for (std::size_t k = 0; k < c.jd.size(); ++k)
            if (c.jd[k] > slot.start && c.jd[k] < slot.end) bold.push_back(c.pos[k]);
        bold.push_back(star_position(t.star, slot.end));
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
        w.element("title", {}, std::to_string(order) + ". " + t.star.objname + ": slot " + time_text(bold.front().ut_jd) +
                                   " to " + time_text(bold.back().ut_jd) + " UT, altitude " +
                                   deg_text(t.alt_deg) + " at its start, highest " + deg_text(top.alt));
        w.element("polyline", with(stroke_attrs(kObserved), {{"class", "curve"}, {"points", points_of(d.axis, c.pos)}}));
        w.element("polyline", with(stroke_attrs(kSlot), {{"class", "slot"},
                                                         {"stroke-linecap", "round"},
                                                         {"points", points_of(d.axis, bold)}}));
        w.end();
        label_at(c, top, std::to_string(order) + " " + t.star.objname, false);
    }

    if (d.record.mosaic && d.record.has_centre) {
        const catstar& centre = d.record.centre;
        const Curve c = sample_curve(d.times, [&](double jd) { return star_position(centre, jd); });
        const Extreme top = highest(c);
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
        w.element("title", {}, centre.objname + ": the mosaic's centre; every tile at the entered time, one interval "
                                                "per tile observed");
        w.element("polyline", with(stroke_attrs(observed ? kObserved : kRejected),
                                   {{"class", "curve"}, {"points", points_of(d.axis, c.pos)}}));
        if (observed)
            w.element("polyline", with(stroke_attrs(kSlot), {{"class", "slot"},
                                                             {"stroke-linecap", "round"},
                                                             {"points", points_of(d.axis, bold)}}));
        w.end();
        label_at(c, top, centre.objname, !observed);
    }
    w.end();

    // Labels, observed targets first so that they get the places nearest their curves.
    std::stable_sort(wanted.begin(), wanted.end(), [](const Label& a, const Label& b) { return a.faint < b.faint; });
    w.begin("g", {{"class", "labels"}, {"font-size", "11"}, {"text-anchor", "middle"}});
    for (const Label& l : wanted) {
        const double x = std::clamp(l.x, kPlotLeft + 40.0, kPlotRight - 40.0);
        const double y = place_label(labels, l.text, x, l.y, 11.0, kPlotTop, kPlotBottom - 2.0);
        SvgAttrs a{{"fill", l.faint ? "#3a3a3a" : "#000000"}};
        if (l.faint) a.push_back({"fill-opacity", "0.75"});
        if (!l.faint) a.push_back({"font-weight", "bold"});
        // A pale halo keeps the text readable over the curves and the shading.
        w.element("text", with({{"x", svg_num(x, 1)}, {"y", svg_num(y, 1)}, {"stroke", "#ffffff"},
                                {"stroke-width", "3"}, {"stroke-opacity", "0.8"}, {"fill", "#ffffff"}},
                               {}),
                  l.text);
        w.element("text", with({{"x", svg_num(x, 1)}, {"y", svg_num(y, 1)}}, a), l.text);
    }
    w.end();
}

// ---- a pass of many targets: a mark for each, where the gate saw it ----------------
// Marks in one path, on a grid of cells `cell` pixels wide: a mark in a cell that already
// holds one adds nothing to the picture and is left out, so the path grows with the area
// covered, not with the number of targets.
class MarkPath {
public:
    enum Shape { dot, cross };
    MarkPath(Shape shape, double cell) : shape_(shape), cell_(cell) {}
    void add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0 || x > kWidth || y > kHeight) return;
        const long cols = static_cast<long>(kWidth / cell_) + 1;
        const std::size_t k =
            static_cast<std::size_t>(static_cast<long>(y / cell_) * cols + static_cast<long>(x / cell_));
        if (used_.empty()) used_.assign(static_cast<std::size_t>(cols * (static_cast<long>(kHeight / cell_) + 1)), false);
        if (used_[k]) return;
        used_[k] = true;
        ++drawn_;
        if (shape_ == dot)
            d_ += "M" + svg_num(x, 1) + "," + svg_num(y, 1) + "h0";
        else
            d_ += "M" + svg_num(x - 3.0, 1) + "," + svg_num(y - 3.0, 1) + "l6,6m0,-6l-6,6";
    }
    // The path, taken out of the object.
    std::string take() { return std::move(d_); }
    long drawn() const { return drawn_; }

private:
    Shape shape_;
    double cell_;
    std::vector<bool> used_;
    std::string d_;
    long drawn_ = 0;
};

SvgAttrs mark_attrs(MarkPath::Shape shape) {
    if (shape == MarkPath::dot)
        return {{"fill", "none"}, {"stroke", "#000000"}, {"stroke-width", "3.5"}, {"stroke-linecap", "round"}};
    return {{"fill", "none"}, {"stroke", "#555555"}, {"stroke-width", "1.2"}, {"stroke-opacity", "0.7"}};
}

// Draws the marks of the targets observed and rejected, given where each one goes.
template <class Place>
void draw_marks(SvgWriter& w, const Drawing& d, const char* group, const std::string& title, Place place) {
    MarkPath observed(MarkPath::dot, 1.0), rejected(MarkPath::cross, 2.0);
    long n_observed = 0, n_rejected = 0;
    for (const RecordedTarget& t : d.record.targets) {
        double x = 0.0, y = 0.0;
        if (!place(t, x, y)) continue;
        if (t.accepted) {
            observed.add(x, y);
            ++n_observed;
        } else {
            rejected.add(x, y);
            ++n_rejected;
        }
    }
    w.begin("g", {{"class", group}, {"data-observed", std::to_string(n_observed)},
                  {"data-rejected", std::to_string(n_rejected)}});
    w.element("title", {}, title);
    w.element("path", with(mark_attrs(MarkPath::cross), {{"class", "marks rejected"},
                                                          {"data-marks", std::to_string(rejected.drawn())},
                                                          {"d", rejected.take()}}));
    w.element("path", with(mark_attrs(MarkPath::dot), {{"class", "marks observed"},
                                                        {"data-marks", std::to_string(observed.drawn())},
                                                        {"d", observed.take()}}));
    w.end();
}

std::string count_text(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A line of text in the altitude panel that says what is not drawn.
void panel_note(SvgWriter& w, double y, const std::string& s) {
    text(w, kPlotLeft + 10, y, s,
         {{"class", "chart-note"}, {"font-size", "12"}, {"fill", "#000000"}, {"stroke", "#ffffff"},
          {"stroke-width", "3"}, {"paint-order", "stroke"}});
}

// The altitude panel of an observing list of too many targets for curves and labels.
void draw_target_marks(SvgWriter& w, const Drawing& d) {
    draw_marks(w, d, "target-marks", "Every target where the gate saw it: observed (dots) and rejected (crosses)",
               [&](const RecordedTarget& t, double& x, double& y) {
                   x = d.axis.x(t.ut_jd);
                   y = y_of_alt(std::clamp(static_cast<double>(t.alt_deg), 0.0, 90.0));
                   return true;
               });
}

// The sky map of a pass of too many targets or tiles for numbers and tooltips.
void draw_map_marks(SvgWriter& w, const Drawing& d) {
    draw_marks(w, d, "map-marks",
               d.record.mosaic ? "Every tile where the gate saw it" : "Every target where the gate saw it",
               [](const RecordedTarget& t, double& x, double& y) {
                   const double alt = t.alt_deg, az = t.az_deg;
                   if (!std::isfinite(az) || !(t.accepted ? std::isfinite(alt) : alt >= 0.0)) return false;
                   x = map_x(alt, az);
                   y = map_y(alt, az);
                   return true;
               });
}

// What the altitude panel leaves out, said in its top left corner.
void draw_notes(SvgWriter& w, const Drawing& d) {
    std::vector<std::string> notes;
    const PassRecord& r = d.record;
    if (!d.axis.drawable) {
        std::string why;
        if (!in_calendar(d.axis.jd0) || !in_calendar(d.axis.jd1) || !in_calendar(d.axis.ut0) ||
            !in_calendar(d.axis.ut1)) {
            why = "outside the calendar (4713 B.C. to A.D. 53994)";
        } else {
            char days[48];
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
    const long not_drawn = r.mosaic ? 0 : r.filtered_count - (r.detailed() ? static_cast<long>(r.filtered.size()) : 0);
    if (not_drawn > 0 && d.axis.drawable)
        notes.push_back(count_text(not_drawn, "record", "records") +
                        " dropped by the catalogue limits: counted, not drawn.");
    double y = d.axis.drawable ? kPlotTop + 18 : (kPlotTop + kPlotBottom) / 2;
    for (const std::string& n : notes) {
        panel_note(w, y, n);
        y += 17;
    }
}

// The moment the sky map shows the Moon: the middle of the longest astronomical night in
// the drawn span, or the middle of the span when there is none.
double moon_instant(const Drawing& d) {
    double best_len = 0.0, best_mid = 0.5 * (d.axis.jd0 + d.axis.jd1);
    std::vector<double> cuts{d.axis.jd0};
    for (const Crossing& c : d.crossings) cuts.push_back(c.jd);
    cuts.push_back(d.axis.jd1);
    for (std::size_t k = 1; k < cuts.size(); ++k) {
        const double mid = 0.5 * (cuts[k - 1] + cuts[k]);
        if (shade_of(sun_position(mid).alt_deg) == 4 && cuts[k] - cuts[k - 1] > best_len) {
            best_len = cuts[k] - cuts[k - 1];
            best_mid = mid;
        }
    }
    return best_mid;
}

// The targets on the sky map: each rejected one a cross where it was tried, each observed
// one (or tile) numbered in script order, with the path from one pointing to the next.
void draw_map_targets(SvgWriter& w, const Drawing& d) {
    // The targets left out, where they were tried.
    std::vector<Box> placed;
    w.begin("g", {{"class", "map-rejected"}});
    for (std::size_t i = 0; i < d.record.targets.size(); ++i) {
        const RecordedDetail& t = d.record.details[i];
        if (d.record.targets[i].accepted || !(t.alt_deg >= 0.0)) continue;
        const double x = map_x(t.alt_deg, t.az_deg), y = map_y(t.alt_deg, t.az_deg);
        w.begin("g", {{"class", "map-target rejected"}, {"data-name", t.star.objname},
                      {"data-alt", svg_num(t.alt_deg, 4)}, {"data-az", svg_num(t.az_deg, 4)}});
        w.element("title", {}, t.star.objname + ": " + t.reason);
        w.element("path", {{"d", "M" + svg_num(x - 3.5, 2) + "," + svg_num(y - 3.5, 2) + " l7,7 m0,-7 l-7,7"},
                           {"stroke", "#555555"}, {"stroke-width", "1.3"}, {"fill", "none"}});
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
    for (std::size_t i = 0; i < d.record.targets.size(); ++i)
        if (d.record.targets[i].accepted) seen.push_back({&d.record.details[i], d.record.targets[i].ut_jd});
    if (seen.size() > 1) {
        std::string pts;
        for (const auto& [t, ut] : seen) pts += (pts.empty() ? "" : " ") + map_point(t->alt_deg, t->az_deg);
        w.element("polyline", {{"class", "map-path"}, {"points", pts}, {"fill", "none"}, {"stroke", "#000000"},
                               {"stroke-width", "1.2"}, {"stroke-dasharray", "6 3"}});
    }
    const bool numbered = seen.size() <= 99;
    w.begin("g", {{"class", "map-observed"}, {"font-size", "11"}});
    int order = 0;
    for (const auto& [t, ut] : seen) {
        ++order;
        const double x = map_x(t->alt_deg, t->az_deg), y = map_y(t->alt_deg, t->az_deg);
        w.begin("g", {{"class", d.record.mosaic ? "map-target tile" : "map-target observed"},
                      {"data-order", std::to_string(order)},
                      {"data-name", t->star.objname},
                      {"data-alt", svg_num(t->alt_deg, 4)},
                      {"data-az", svg_num(t->az_deg, 4)}});
        w.element("title", {}, std::to_string(order) + ". " + t->star.objname + " at " + time_text(ut) +
                                   " UT: altitude " + deg_text(t->alt_deg) + ", azimuth " + deg_text(t->az_deg));
        if (d.record.mosaic)
            w.element("rect", {{"x", svg_num(x - 3, 2)}, {"y", svg_num(y - 3, 2)}, {"width", "6"}, {"height", "6"},
                               {"fill", "#000000"}});
        else
            w.element("circle", {{"cx", svg_num(x, 2)}, {"cy", svg_num(y, 2)}, {"r", "4"}, {"fill", "#000000"},
                                 {"stroke", "#ffffff"}, {"stroke-width", "1"}});
        placed.push_back({x - 4, y - 4, x + 4, y + 4});
        w.end();
    }
    if (numbered) {
        order = 0;
        for (const auto& [t, ut] : seen) {
            ++order;
            const std::string n = std::to_string(order);
            const double x = map_x(t->alt_deg, t->az_deg), y = map_y(t->alt_deg, t->az_deg);
            // Beside the point, on whichever side is free.
            const double dx[8] = {7, 7, -7, -7, 0, 0, 12, -12}, dy[8] = {-5, 13, -5, 13, -9, 17, 4, 4};
            const char* const anchor[8] = {"start", "start", "end", "end", "middle", "middle", "start", "end"};
            int pick = 0;
            for (int k = 0; k < 8; ++k) {
                const Box b = text_box(n, x + dx[k], y + dy[k], 11, anchor[k]);
                bool free = true;
                for (const Box& p : placed) free = free && !b.hits(p);
                if (free) {
                    pick = k;
                    break;
                }
            }
            placed.push_back(text_box(n, x + dx[pick], y + dy[pick], 11, anchor[pick]));
            w.element("text", {{"x", svg_num(x + dx[pick], 1)}, {"y", svg_num(y + dy[pick], 1)},
                               {"text-anchor", anchor[pick]}, {"font-weight", "bold"}, {"stroke", "#ffffff"},
                               {"stroke-width", "3"}, {"paint-order", "stroke"}, {"fill", "#000000"}},
                      n);
        }
    }
    w.end();

}

void draw_map(SvgWriter& w, const Drawing& d) {
    text(w, kMapCx - kMapR, kMapCy - kMapR - 34, "Sky map: the targets at the start of their slots, in script order",
         {{"font-size", "13"}, {"font-weight", "bold"}});
    text(w, kMapCx - kMapR, kMapCy - kMapR - 16,
         "Azimuth around, altitude inwards (zenith at the centre); north up, east left, as seen from below",
         {{"font-size", "11"}, {"class", "caption"}});
    w.begin("g", {{"class", "sky-map"}, {"data-cx", svg_num(kMapCx, 2)}, {"data-cy", svg_num(kMapCy, 2)},
                  {"data-r", svg_num(kMapR, 2)}});
    w.element("circle", {{"cx", svg_num(kMapCx, 1)}, {"cy", svg_num(kMapCy, 1)}, {"r", svg_num(kMapR, 1)},
                         {"fill", "#fbfbfd"}, {"stroke", "#222222"}, {"stroke-width", "1.2"}});

    // The forbidden region: the ranges of limits.ini below their minimum altitudes, and
    // everything above the maximum altitude.
    w.begin("g", {{"class", "forbidden"}, {"fill", "#5e5e5e"}, {"fill-opacity", "0.42"}, {"stroke", "#303030"},
                  {"stroke-width", "0.8"}});
    w.element("title", {}, "Forbidden by limits.ini");
    int index = 0;
    for (const ChartRange& r : d.pass.limits.ranges) {
        w.element("path", {{"class", "forbidden-range"},
                           {"data-range", std::to_string(++index)},
                           {"data-min-alt", svg_num(r.min_alt_deg, 6)},
                           {"data-az-start", svg_num(r.az_start_deg, 6)},
                           {"data-az-end", svg_num(r.az_end_deg, 6)},
                           {"fill-rule", "evenodd"},
                           {"d", sector_path(r)}});
    }
    const double max_alt = d.pass.limits.max_alt_deg;
    if (std::isfinite(max_alt) && max_alt < 90.0) {
        w.element("circle", {{"class", "forbidden-zenith"},
                             {"data-max-alt", svg_num(max_alt, 6)},
                             {"cx", svg_num(kMapCx, 2)},
                             {"cy", svg_num(kMapCy, 2)},
                             {"r", svg_num(map_r(max_alt), 3)}});
    }
    w.end();

    // Altitude circles every 30 degrees, azimuth spokes every 30 degrees.
    w.begin("g", {{"class", "grid"}, {"fill", "none"}, {"stroke", "#8a8a8a"}, {"stroke-width", "0.6"},
                  {"stroke-dasharray", "3 3"}, {"font-size", "10"}});
    for (int alt = 30; alt < 90; alt += 30)
        w.element("circle", {{"cx", svg_num(kMapCx, 1)}, {"cy", svg_num(kMapCy, 1)}, {"r", svg_num(map_r(alt), 2)}});
    for (int az = 0; az < 360; az += 30)
        w.element("line", {{"x1", svg_num(kMapCx, 1)}, {"y1", svg_num(kMapCy, 1)}, {"x2", svg_num(map_x(0, az), 2)},
                           {"y2", svg_num(map_y(0, az), 2)}});
    w.end();
    w.begin("g", {{"class", "grid-labels"}, {"font-size", "10"}, {"fill", "#333333"}});
    for (int alt = 30; alt < 90; alt += 30) text(w, kMapCx + 3, map_y(alt, 0) - 3, std::to_string(alt) + "\u00b0");
    const char* const cardinal[4] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
        const double az = 90.0 * k;
        const double x = kMapCx - (kMapR + 14) * std::sin(az * kPi / 180.0);
        const double y = kMapCy - (kMapR + 14) * std::cos(az * kPi / 180.0) + 5;
        text(w, x, y, cardinal[k], {{"text-anchor", "middle"}, {"font-size", "14"}, {"font-weight", "bold"}});
    }
    for (int az = 30; az < 360; az += 30) {
        if (az % 90 == 0) continue;
        const double x = kMapCx - (kMapR + 12) * std::sin(az * kPi / 180.0);
        const double y = kMapCy - (kMapR + 12) * std::cos(az * kPi / 180.0) + 4;
        text(w, x, y, std::to_string(az) + "\u00b0", {{"text-anchor", "middle"}});
    }
    w.end();

    if (d.record.detailed())
        draw_map_targets(w, d);
    else
        draw_map_marks(w, d);

    // The Moon at mid-night, when the span can be drawn.
    if (d.axis.drawable) {
        const double jd = moon_instant(d);
        const SkyPosition m = moon_position(jd);
        w.begin("g", {{"class", "map-moon"}, {"data-jd", svg_num(jd, 8)}, {"data-ut", svg_num(m.ut_jd, 8)},
                      {"data-alt", svg_num(m.alt_deg, 4)}, {"data-az", svg_num(m.az_deg, 4)}});
        const std::string when = time_text(m.ut_jd) + " UT";
        if (m.alt_deg >= 0.0) {
            const double x = map_x(m.alt_deg, m.az_deg), y = map_y(m.alt_deg, m.az_deg);
            w.element("title", {}, "The Moon at " + when + ": altitude " + deg_text(m.alt_deg) + ", azimuth " +
                                       deg_text(m.az_deg));
            w.element("circle", {{"cx", svg_num(x, 2)}, {"cy", svg_num(y, 2)}, {"r", "9"}, {"fill", "#ffffff"},
                                 {"stroke", kMoon.stroke}, {"stroke-width", "2"}, {"stroke-dasharray", kMoon.dash}});
            text(w, x + 12, y + 4, "Moon " + when, {{"font-size", "11"}, {"fill", kMoon.stroke}});
        } else {
            w.element("title", {}, "The Moon at " + when + " is below the horizon");
            text(w, kMapCx - kMapR, kMapCy + kMapR + 30, "The Moon is below the horizon at " + when,
                 {{"font-size", "11"}, {"fill", kMoon.stroke}});
        }
        w.end();
    }
    w.end();
}

void legend_line(SvgWriter& w, double y, const Style& s, const std::string& label) {
    w.element("line", with(stroke_attrs(s), {{"x1", svg_num(kLegendX, 1)},
                                             {"y1", svg_num(y - 4, 1)},
                                             {"x2", svg_num(kLegendX + 40, 1)},
                                             {"y2", svg_num(y - 4, 1)}}));
    text(w, kLegendX + 50, y, label);
}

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
    text(w, kLegendX + 50, y, "sky map: forbidden by limits.ini");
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

}  // namespace

std::string night_chart_svg(const PassRecord& record, const ChartPass& pass) {
    Drawing d{record, pass, {}, {}, {}, {}, {}, {}};
    d.slots = slots_of(record);
    d.axis = axis_of(record, d.slots);
    if (d.axis.drawable) {
        d.times = sample_times(d.axis);
        d.sun = sample_curve(d.times, [](double jd) { return sun_position(jd); });
        d.moon = sample_curve(d.times, [](double jd) { return moon_position(jd); });
        d.crossings = sun_crossings(d.sun);
    }

    SvgWriter w(kWidth, kHeight, "kestu night chart, pass " + std::to_string(pass.number));
    w.begin("defs");
    w.begin("clipPath", {{"id", "plot"}});
    w.element("rect", {{"x", svg_num(kPlotLeft, 1)}, {"y", svg_num(kPlotTop, 1)},
                       {"width", svg_num(kPlotRight - kPlotLeft, 1)}, {"height", svg_num(kPlotBottom - kPlotTop, 1)}});
    w.end();
    w.end();
    w.element("rect", {{"x", "0"}, {"y", "0"}, {"width", svg_num(kWidth, 0)}, {"height", svg_num(kHeight, 0)},
                       {"fill", "#ffffff"}});
    draw_header(w, d);
    w.begin("g", {{"class", "altitude-panel"},
                  {"data-ut-start", svg_num(d.axis.ut0, 8)},
                  {"data-ut-end", svg_num(d.axis.ut1, 8)},
                  {"data-jd-start", svg_num(d.axis.jd0, 8)},
                  {"data-jd-end", svg_num(d.axis.jd1, 8)},
                  {"data-left", svg_num(kPlotLeft, 2)},
                  {"data-right", svg_num(kPlotRight, 2)},
                  {"data-top", svg_num(kPlotTop, 2)},
                  {"data-bottom", svg_num(kPlotBottom, 2)}});
    if (d.axis.drawable) draw_twilight(w, d);
    draw_axes(w, d);
    std::vector<Box> labels;
    w.begin("g", {{"clip-path", "url(#plot)"}});
    draw_sun_moon_limit(w, d);
    w.end();
    if (d.axis.drawable) {
        if (record.mosaic || record.detailed())
            draw_targets(w, d, labels);
        else
            draw_target_marks(w, d);
    }
    draw_notes(w, d);
    w.end();
    draw_map(w, d);
    draw_legend(w, d);
    return w.str();
}
