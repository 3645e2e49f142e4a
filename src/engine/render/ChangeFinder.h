#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/DirtyRegion.h"
#include "engine/render/DrawList.h"

namespace engine {

// What a drawer must draw again of a frame when its target keeps its pixels, worked out from the
// draw lists alone: every item is summed up by a hash of what it draws and the box of pixels it
// may touch, matched with the last frame's by graphic, and the boxes of those that changed,
// moved in the order, appeared or went are joined into a few rectangles. Within each rectangle,
// the opaque rectangles the drawer reports (covers) say where drawing may start and which items
// are hidden.
class ChangeFinder {
public:
    // Screen coordinates are saturated this far off any screen.
    static constexpr int kFarPixels = 1 << 16;

    // One item of a frame as the comparison with the next frame needs it.
    struct Item {
        uint64_t graphicId = 0;
        uint32_t ordinal = 0;  // among the items of its graphic
        uint64_t hash = 0;
        PixelRect bounds;       // every pixel it may touch, clipped
        bool clipExact = true;  // draws the same pixels however it is clipped
    };

    // Sums up every item of the frame. With `software` (SDL's software renderer), batches of
    // upright rectangles are told apart: they are drawn as fills and copies, which clipping does
    // not change, where triangles and scaled copies must be drawn whole.
    void Describe(const DrawList& frame, bool software);
    // What of the frame described last must be drawn: all of it when `all`, after Invalidate,
    // or when its size or clear colour changed; else the places of what changed since the frame
    // before.
    void FindChanges(const DrawList& frame, bool all);
    // The frame is drawn: the next one is compared with it.
    void Finish() { previous_.swap(items_); }
    // The target lost its pixels: the next frame is drawn whole.
    void Invalidate() { whole_ = true; }

    // An opaque rectangle of an item, hiding what is below it; small ones are not worth keeping.
    void ClearCovers() { covers_.clear(); }
    void AddCover(size_t item, const PixelRect& rect);
    // Where drawing `area` starts: at the topmost cover that fills it (`covered`), or at the first
    // item, over the clear colour.
    size_t StartRegion(const PixelRect& area, bool& covered);
    // Whether the part of `item` within the area last started lies under a later cover.
    bool Hidden(size_t item, const PixelRect& area) const;

    const std::vector<Item>& items() const { return items_; }
    bool rectBatch(size_t batch) const { return rectBatches_[batch] != 0; }
    const DirtyRegion& region() const { return region_; }

    // Whether the batch is upright rectangles (of one colour, or each a region of its picture).
    static bool IsRects(const DrawBatch& batch, const Vertex* v, const int* idx);
    // Every pixel the vertices may touch: their extent rounded outwards with a pixel to spare.
    static PixelRect Extent(const Vertex* v, size_t count);

private:
    struct Cover {
        size_t item = 0;
        PixelRect rect;
    };

    void CoverUnclippable(const PixelRect& screen);

    bool software_ = false;
    std::vector<char> rectBatches_;  // per batch of the frame described
    std::vector<Item> items_;
    std::vector<Item> previous_;
    std::unordered_map<uint64_t, size_t> previousFirst_;  // graphic id to its first item there
    std::vector<char> previousSeen_;
    std::vector<Cover> covers_;
    std::vector<Cover> regionCovers_;
    DirtyRegion region_;
    glm::ivec2 previousSize_{0, 0};
    Rgba8 previousClear_{0, 0, 0, 0};
    bool whole_ = true;
};

}  // namespace engine
