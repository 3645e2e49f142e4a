#pragma once

#include <algorithm>

namespace engine {

// A rectangle of whole pixels, origin at the top-left corner, y down (as pictures and screens are
// addressed).
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    PixelRect Intersect(const PixelRect& o) const {
        int x0 = std::max(x, o.x);
        int y0 = std::max(y, o.y);
        int x1 = std::min(x + width, o.x + o.width);
        int y1 = std::min(y + height, o.y + o.height);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace engine
