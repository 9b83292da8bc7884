// The drawing primitives the night chart's panels share: strokes of a style, attribute
// lists, text elements and angles as text.
#include "observe/chart_parts.h"

#include <string>

namespace chart {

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

void text(SvgWriter& w, double x, double y, const std::string& s, const SvgAttrs& more) {
    w.element("text", with({{"x", svg_num(x, 1)}, {"y", svg_num(y, 1)}}, more), s);
}

std::string deg_text(double v, int decimals) { return svg_num(v, decimals) + "\u00b0"; }

}  // namespace chart
