#include "engine/render/DirtyRegion.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Joining two rectangles may draw this many pixels that neither holds: a little overdraw costs
// less than another pass over the frame.
constexpr int64_t kJoinSlack = 64 * 64;
// Past this share of the output, one pass over all of it is cheaper than many over its parts.
constexpr int64_t kWholeNumerator = 7;
constexpr int64_t kWholeDenominator = 10;

int64_t Waste(const PixelRect& a, const PixelRect& b) {
    return DirtyRegion::AreaOf(DirtyRegion::Union(a, b)) - DirtyRegion::AreaOf(a) - DirtyRegion::AreaOf(b);
}

}  // namespace

PixelRect DirtyRegion::Union(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    int x0 = std::min(a.x, b.x);
    int y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width);
    int y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

int64_t DirtyRegion::Area() const {
    int64_t total = 0;
    for (const PixelRect& r : rects_) {
        total += AreaOf(r);
    }
    return total;
}

void DirtyRegion::Grow(size_t index, const PixelRect& r) {
    rects_[index] = Union(rects_[index], r);
}

void DirtyRegion::Merge(const PixelRect& bounds) {
    scratch_.clear();
    for (const PixelRect& added : rects_) {
        PixelRect r = added.Intersect(bounds);
        if (r.empty()) {
            continue;
        }
        // Joining can make a rectangle that now overlaps one checked before: look again.
        for (size_t j = 0; j < scratch_.size();) {
            if (Waste(scratch_[j], r) <= kJoinSlack) {
                r = Union(r, scratch_[j]);
                scratch_[j] = scratch_.back();
                scratch_.pop_back();
                j = 0;
            } else {
                ++j;
            }
        }
        scratch_.push_back(r);
    }
    // Many scattered rectangles: join neighbours top to bottom, halving their number each time,
    // before the search for the least wasteful pair below (which costs the square of their number).
    while (scratch_.size() > 4 * kMaxRects) {
        std::sort(scratch_.begin(), scratch_.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        size_t kept = 0;
        for (size_t i = 0; i < scratch_.size(); i += 2) {
            scratch_[kept++] = i + 1 < scratch_.size() ? Union(scratch_[i], scratch_[i + 1]) : scratch_[i];
        }
        scratch_.resize(kept);
    }
    while (scratch_.size() > kMaxRects) {
        size_t bestI = 0;
        size_t bestJ = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < scratch_.size(); ++i) {
            for (size_t j = i + 1; j < scratch_.size(); ++j) {
                if (int64_t w = Waste(scratch_[i], scratch_[j]); w < best) {
                    best = w;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        scratch_[bestI] = Union(scratch_[bestI], scratch_[bestJ]);
        scratch_[bestJ] = scratch_.back();
        scratch_.pop_back();
    }
    rects_.swap(scratch_);
    if (Area() * kWholeDenominator >= AreaOf(bounds) * kWholeNumerator) {
        rects_.assign(1, bounds);
    }
}

}  // namespace engine
