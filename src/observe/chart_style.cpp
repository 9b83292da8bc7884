// The drawing primitives the night chart's panels share: strokes of a style, attribute
// lists, text elements and angles as text.
#include "observe/chart_parts.h"

#include <algorithm>
#include <string>

namespace chart {

SvgAttrs stroke_attrs(const Style& s) {
    SvgAttrs a{{"fill", "none"}, {"stroke", s.stroke}, {"stroke-width", s.width}};
    if (s.dash) a.push_back({"stroke-dasharray", s.dash});
    if (std::string(s.opacity) != "1") a.push_back({"stroke-opacity", s.opacity});
    return a;
}

SvgAttrs with(SvgAttrs a, const SvgAttrs& more) {
    // An attribute given again replaces the first: XML allows each name once.
    for (const auto& kv : more) {
        auto it = std::find_if(a.begin(), a.end(), [&](const auto& old) { return old.first == kv.first; });
        if (it != a.end())
            it->second = kv.second;
        else
            a.push_back(kv);
    }
    return a;
}

void text(SvgWriter& w, double x, double y, const std::string& s, const SvgAttrs& more) {
    w.element("text", with({{"x", svg_num(x, 1)}, {"y", svg_num(y, 1)}}, more), s);
}

const char* target_colour(int order) {
    static const char* const colours[12] = {"#1f4e9c", "#b8321f", "#1d7a3a", "#7b3f9e", "#b85c00", "#0f7480",
                                            "#8a2252", "#5a6b00", "#2f2f8f", "#9c4a1a", "#006d5b", "#6b3f2a"};
    const int k = order < 1 ? 0 : (order - 1) % 12;
    return colours[k];
}

std::string deg_text(double v, int decimals) { return svg_num(v, decimals) + "\u00b0"; }

}  // namespace chart
