#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/PixelRect.h"

namespace engine {

// The parts of an output that must be drawn again, kept as a few rectangles: rectangles that
// overlap or nearly touch are joined, and past a handful the two that waste least are joined, so
// that drawing them costs few passes and little overdraw.
class DirtyRegion {
public:
    static constexpr size_t kMaxRects = 16;

    void Clear() { rects_.clear(); }
    // Adds a rectangle (clipped to `bounds` when merged; empty ones are dropped).
    void Add(const PixelRect& r) {
        if (!r.empty()) {
            rects_.push_back(r);
        }
    }
    // Clips to `bounds` and joins rectangles; when they cover most of it, the whole of it.
    void Merge(const PixelRect& bounds);
    // Grows the rectangle at `index` to hold `r` as well (merge again afterwards).
    void Grow(size_t index, const PixelRect& r);

    const std::vector<PixelRect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    int64_t Area() const;

    static PixelRect Union(const PixelRect& a, const PixelRect& b);
    static int64_t AreaOf(const PixelRect& r) { return r.empty() ? 0 : int64_t{r.width} * r.height; }
    static bool Holds(const PixelRect& outer, const PixelRect& inner) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }

private:
    std::vector<PixelRect> rects_;
    std::vector<PixelRect> scratch_;
};

}  // namespace engine
