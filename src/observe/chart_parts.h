// The parts of the night chart (observe/night_chart.h), for the files that draw it: the
// page's layout, the calendar texts, the time axis, the labels, the sky map's projection,
// the twilight search, the shared styles, the night's rules and the Moon's phase, and the
// drawing of each panel.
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
constexpr double kHeight = 1280.0;
// Panel 1: the altitude plot.
constexpr double kPlotLeft = 64.0, kPlotRight = 1170.0, kPlotTop = 118.0, kPlotBottom = 498.0;
// Panel 2: the sky map, with the legend to its right; its titles stand at kMapTitleY.
constexpr double kMapCx = 350.0, kMapCy = 928.0, kMapR = 290.0;
constexpr double kMapTitleY = 564.0;
// The twilight ring outside the sky map's horizon: the Sun below the horizon, one pixel a
// degree down to -18 degrees.
constexpr double kMapRing = 18.0;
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
    double x(double ut) const { return kPlotLeft + (ut - ut0) / (ut1 - ut0) * (kPlotRight - kPlotLeft); }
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

// The waits of a pass as drawn: a run of slots that follow one another (to a millisecond)
// as one band, and only waits whose ends are finite and in order.
std::vector<PassWait> wait_bands(const PassRecord& record);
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

// Finds a place near (x, y) for a label that collides with none of the placed boxes:
// baselines staggered above and below, then shifted left and right by up to its width
// (60 px at least), the nearest first; the label stays within [left, right] and [top, bottom]. On success
// the box is placed and (x, y) moved there; false when there is no room.
bool place_label_near(std::vector<Box>& placed, const std::string& text, double& x, double& y, double font_px,
                      double left, double right, double top, double bottom);

// The room a bold label takes: wider than text_box's, for bold digits.
Box bold_text_box(const std::string& text, double x, double y, double font_px);

// ---- the sky map's projection (chart_projection.cpp) --------------------------------
// Azimuth around, altitude inwards, north up, east left; degrees in, pixels out.
double map_r(double alt);
double map_x(double alt, double az);
double map_y(double alt, double az);
std::string map_point(double alt, double az);

// The distance from the map's centre of an altitude: map_r above the horizon, within the
// twilight ring below it (down to -18 degrees at its outer edge).
double map_r_ring(double alt);
double map_ring_x(double alt, double az);
double map_ring_y(double alt, double az);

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

// The spans of the drawn axis in which the Sun's airless centre altitude is below level,
// in order: each one's ends, and whether each end is a crossing (dusk, dawn) or the end
// of the span drawn. Crossings are found between the samples and refined to well under a
// second.
struct DarkSpan {
    double start_jd, end_jd;  // entered time scale
    double start_ut, end_ut;
    bool dusk, dawn;
};
std::vector<DarkSpan> dark_spans(const Curve& sun, double level_deg);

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

inline constexpr Style kDark{"#101828", "1.4", "5 3", "1"};
inline constexpr Style kMeridian{"#000000", "1", "3 2", "1"};
inline constexpr const char* kWaitFill = "#7a5c00";

// The colour of the observed target numbered order (from 1): dark hues of different
// lightness, repeated after a dozen; the number tells targets of one colour apart.
const char* target_colour(int order);

SvgAttrs stroke_attrs(const Style& s);
// The attributes a followed by more; one of more that a has already replaces its value.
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
    double dark_level_deg = chart_dark_default_deg;  // the dark window's Sun altitude
    std::vector<DarkSpan> dark;
    std::vector<PassWait> waits;  // wait_bands of the record
    // The entered time scale less universal time, days: a universal time ut is the entered
    // instant ut + scale_offset (constant over a chart's span to well under a millisecond).
    double scale_offset = 0.0;
};

// ---- the night's rules and the Moon's phase (chart_night.cpp) -----------------------
// The Moon's lit fraction (0 new to 1 full) from the apparent geocentric places of the
// Moon and the Sun at one instant: the phase angle at the Moon, from their elongation and
// distances.
double moon_lit_fraction(const SkyPosition& moon, const SkyPosition& sun);

// The direction on the sky map in which the Moon's bright limb faces (towards the Sun
// along the great circle through both, in the horizon's frame): degrees clockwise from
// the map's +x axis, as SVG's rotate() takes it.
double bright_limb_angle(const SkyPosition& moon, const SkyPosition& sun);

// The lit part of a Moon of radius r at (x, y) whose bright limb faces +x, as an SVG path:
// the bright half-disc and the terminator, a half ellipse of semi-axis r |2 lit - 1|.
std::string moon_lit_path(double x, double y, double r, double lit);

// The upper transits of a target within the drawn span and the window the meridian rule
// forbids around each.
struct MeridianWindow {
    double transit_jd, transit_ut;  // entered time scale, universal time
    double start_ut, end_ut;        // the window
    double alt_deg;                 // refracted altitude at transit
};
std::vector<MeridianWindow> meridian_windows(const Drawing& d, const Curve& c, const catstar& star);

// The dark window and the slots in which nothing was observable, on the altitude panel
// (chart_night_panel.cpp).
void draw_dark_window(SvgWriter& w, const Drawing& d, std::vector<Box>& labels);
void draw_waits(SvgWriter& w, const Drawing& d);

// The Sun's and the Moon's tracks and the Moon's phase on the sky map (chart_sky_tracks.cpp).
void draw_map_sun_moon(SvgWriter& w, const Drawing& d);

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
