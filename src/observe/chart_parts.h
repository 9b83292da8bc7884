// The parts of the night chart (observe/night_chart.h), for the files that draw it: the
// page's layout, the calendar texts, the time axis, the labels, the sky map's projection,
// the twilight search, the shared styles, and the drawing of each panel.
#pragma once

#include <string>
#include <vector>

#include "common/svg_writer.h"
#include "common/types.h"
#include "observe/altitude_sampler.h"
#include "observe/night_chart.h"

namespace chart {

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

// ---- what a chart can show (chart_dates.cpp) ----------------------------------------
// The longest span of a pass that the altitude panel draws, days: over it the curves get
// a sample at least every 31 minutes. A longer pass is drawn as a note.
constexpr double kMaxSpanDays = 31.0;

// Whether a Julian date lies in the calendar the date prompt accepts, and so is written
// as a date.
bool in_calendar(double jd);
// "2026 December 16" (or "Julian date ..." outside the calendar).
std::string date_text(double jd);
// "Dec 17": the day of a date.
std::string short_date_text(double jd);
// "21h05": the time of day to the minute.
std::string time_text(double jd);

// ---- the time axis (chart_time_axis.cpp) --------------------------------------------
// Instants in the entered time scale, drawn by universal time.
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

// The altitude panel's vertical axis: pixels of an altitude in degrees.
double y_of_alt(double alt);

// A sampled altitude curve.
struct Curve {
    std::vector<double> jd;
    std::vector<SkyPosition> pos;
};

// The instants of the axis at which the curves are sampled.
std::vector<double> sample_times(const TimeAxis& axis);

template <class Position>
Curve sample_curve(const std::vector<double>& times, Position position) {
    Curve c;
    c.jd = times;
    for (double t : times) c.pos.push_back(position(t));
    return c;
}

// The points of an SVG polyline through the positions.
std::string points_of(const TimeAxis& axis, const std::vector<SkyPosition>& pos);

// The slot of an observed target or tile.
struct Slot {
    double start = 0.0, end = 0.0;  // entered time scale
};

std::vector<Slot> slots_of(const PassRecord& record);
TimeAxis axis_of(const PassRecord& record, const std::vector<Slot>& slots);

// ---- labels that avoid each other (chart_labels.cpp) --------------------------------
struct Box {
    double x0, y0, x1, y1;
    bool hits(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Text of size font_px anchored at x with its baseline at y.
Box text_box(const std::string& text, double x, double y, double font_px, const char* anchor = "middle");

// Finds a baseline near y for a label at x that collides with none of the placed boxes;
// keeps the label within [top, bottom].
double place_label(std::vector<Box>& placed, const std::string& text, double x, double y, double font_px, double top,
                   double bottom, const char* anchor = "middle");

// ---- the sky map's projection (chart_projection.cpp) --------------------------------
// Azimuth around, altitude inwards, north up, east left; degrees in, pixels out.
double map_r(double alt);
double map_x(double alt, double az);
double map_y(double alt, double az);
std::string map_point(double alt, double az);

// The forbidden part of an azimuth range, as an SVG path.
std::string sector_path(const ChartRange& r);

// The part below a horizon profile (points from azimuth 0 to 360), as an SVG path to be
// filled even-odd: the profile, then the horizon's circle.
std::string profile_path(const std::vector<ChartHorizonPoint>& profile);

// ---- the twilight search (chart_twilight.cpp) ---------------------------------------
// An instant where the Sun's altitude crosses one of chart_twilight_levels.
struct Crossing {
    double jd, ut, level;
    bool rising;
};

std::vector<Crossing> sun_crossings(const Curve& sun);

// The shade of a Sun's altitude: 0 day, 1 to 3 the twilights, 4 night.
int shade_of(double sun_alt);

const char* crossing_name(const Crossing& c);

// The ends of the spans of one shade each: the axis's ends and the crossings between them.
std::vector<double> shade_cuts(const TimeAxis& axis, const std::vector<Crossing>& crossings);

// The middle of the longest astronomical night in the drawn span, or the middle of the
// span when there is none.
double darkest_midnight(const TimeAxis& axis, const std::vector<Crossing>& crossings);

// ---- styles and text (chart_style.cpp) ----------------------------------------------
// Grey-safe palette: lightness and dash patterns carry the meaning.
struct Shade {
    const char* name;
    const char* fill;
};
// day, civil, nautical, astronomical twilight, night
inline constexpr Shade kShades[5] = {{"day", "#fbf6e4"},
                                     {"civil twilight", "#e2e5ec"},
                                     {"nautical twilight", "#c9cfdb"},
                                     {"astronomical twilight", "#b0b8c9"},
                                     {"night", "#969fb3"}};
inline constexpr const char* kShadeClass[5] = {"day", "civil", "nautical", "astronomical", "night"};

struct Style {
    const char* stroke;
    const char* width;
    const char* dash;  // nullptr: solid
    const char* opacity;
};
inline constexpr Style kObserved{"#111111", "1.6", nullptr, "1"};
inline constexpr Style kSlot{"#000000", "4.5", nullptr, "1"};
inline constexpr Style kRejected{"#555555", "1.2", "2 3", "0.55"};
inline constexpr Style kFiltered{"#666666", "1", "1 3", "0.6"};
inline constexpr Style kSun{"#7a3e00", "2.2", "9 4", "1"};
inline constexpr Style kMoon{"#1d3f7a", "2", "2 2.5", "1"};
inline constexpr Style kMaxAlt{"#a0001c", "1.6", "12 4 2 4", "1"};

SvgAttrs stroke_attrs(const Style& s);
// The attributes a followed by more.
SvgAttrs with(SvgAttrs a, const SvgAttrs& more);
// A text element with its baseline at (x, y).
void text(SvgWriter& w, double x, double y, const std::string& s, const SvgAttrs& more = {});
// An angle in degrees with its sign.
std::string deg_text(double v, int decimals = 1);

// ---- the drawing --------------------------------------------------------------------
// What every panel draws from: the pass and what was computed of it once.
struct Drawing {
    const PassRecord& record;
    const ChartPass& pass;
    TimeAxis axis;
    std::vector<double> times;
    std::vector<Slot> slots;
    Curve sun, moon;
    std::vector<Crossing> crossings;
};

// The altitude panel (chart_altitude_panel.cpp).
void draw_twilight(SvgWriter& w, const Drawing& d);
void draw_axes(SvgWriter& w, const Drawing& d);
void draw_sun_moon_limit(SvgWriter& w, const Drawing& d);
void draw_targets(SvgWriter& w, const Drawing& d, std::vector<Box>& labels);
void draw_notes(SvgWriter& w, const Drawing& d);

// A pass of many targets (chart_marks.cpp).
void draw_target_marks(SvgWriter& w, const Drawing& d);
void draw_map_marks(SvgWriter& w, const Drawing& d);

// The sky map (chart_sky_map.cpp).
void draw_map(SvgWriter& w, const Drawing& d);

// The legend (chart_legend.cpp).
void draw_legend(SvgWriter& w, const Drawing& d);

}  // namespace chart
