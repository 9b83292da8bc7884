// The labels of the night chart: the room a text takes, and a place for a label where it
// covers no other.
#include "observe/chart_parts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace chart {

// Text of size font_px centred at x with its baseline at y.
Box text_box(const std::string& text, double x, double y, double font_px, const char* anchor) {
    const double w = 0.6 * font_px * static_cast<double>(text.size());
    double x0 = x - w / 2;
    if (std::string(anchor) == "start") x0 = x;
    if (std::string(anchor) == "end") x0 = x - w;
    return {x0, y - font_px, x0 + w, y + 0.25 * font_px};
}

// Finds a baseline near y for a label at x that collides with none of the placed boxes,
// trying positions staggered above and below; keeps the label within [top, bottom].
double place_label(std::vector<Box>& placed, const std::string& text, double x, double y, double font_px, double top,
                   double bottom, const char* anchor) {
    const double step = font_px + 2.0;
    for (int k = 0; k < 24; ++k) {
        const int rank = (k + 1) / 2;  // 0, 1, 1, 2, 2, ...: whole steps away from y
        const double off = (k % 2 == 0 ? -1.0 : 1.0) * step * rank;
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

}  // namespace chart
