// The labels of the night chart: the room a text takes, and a place for a label where it
// covers no other.
#include "observe/chart_parts.h"

#include <algorithm>
#include <cmath>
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

Box bold_text_box(const std::string& text, double x, double y, double font_px) {
    // Bold digits and capitals run to about 0.7 em; one glyph more for the halo.
    const double w = 0.7 * font_px * static_cast<double>(text.size() + 1);
    return {x - w / 2, y - font_px, x + w / 2, y + 0.3 * font_px};
}

bool place_label_near(std::vector<Box>& placed, const std::string& text, double& x, double& y, double font_px,
                      double left, double right, double top, double bottom) {
    struct Try {
        double dx, dy, cost;
    };
    const Box at = bold_text_box(text, x, y, font_px);
    // Sideways by up to the label's width, and by at least 60 px for a short one.
    const double reach = std::max(at.x1 - at.x0, 60.0), step = font_px + 2.0;
    std::vector<Try> tries;
    for (int row = -40; row <= 40; ++row)
        for (int col = -4; col <= 4; ++col) {
            const double dx = col * reach / 4.0, dy = row * step;
            // Up is a little cheaper than down: a label above its slot hides less of it.
            tries.push_back({dx, dy, std::hypot(dx, dy * (row < 0 ? 0.9 : 1.0))});
        }
    std::stable_sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) { return a.cost < b.cost; });
    for (const Try& t : tries) {
        const double xx = x + t.dx, yy = y + t.dy;
        const Box b = bold_text_box(text, xx, yy, font_px);
        if (b.x0 < left || b.x1 > right || b.y0 < top || b.y1 > bottom) continue;
        bool free = true;
        for (const Box& p : placed) free = free && !b.hits(p);
        if (!free) continue;
        placed.push_back(b);
        x = xx;
        y = yy;
        return true;
    }
    return false;
}

}  // namespace chart
