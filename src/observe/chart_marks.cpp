// The night chart of a pass of many targets: a mark for each, where the gate saw it, in
// the altitude panel and on the sky map.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace chart {

// A pass of more targets or tiles than pass_record_detail_limit has no names, places or
// reasons for them: it is drawn as marks where the gate saw each one, without curves,
// labels or tooltips of their own.

namespace {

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
        if (used_.empty())
            used_.assign(static_cast<std::size_t>(cols * (static_cast<long>(kHeight / cell_) + 1)), false);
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
    w.begin("g", {{"class", group},
                  {"data-observed", std::to_string(n_observed)},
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

}  // namespace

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

}  // namespace chart
