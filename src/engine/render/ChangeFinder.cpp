#include "engine/render/ChangeFinder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Opaque rectangles smaller than this hide too little to be worth checking others against.
constexpr int64_t kMinCoverArea = 48 * 48;
// Growing regions over items that must be drawn whole gives up after this many rounds.
constexpr int kMaxGrowRounds = 8;

// MurmurHash3's 64-bit block step: items are compared frame to frame by these hashes.
uint64_t Mix(uint64_t h, uint64_t k) {
    k *= 0x87c37b91114253d5ull;
    k = (k << 31) | (k >> 33);
    k *= 0x4cf5ad432745937full;
    h ^= k;
    h = (h << 27) | (h >> 37);
    return h * 5 + 0x52dce729;
}

uint64_t MixBytes(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Four lanes side by side: one chain of multiplies would wait on itself for every word.
    if (size >= 32) {
        uint64_t lanes[4] = {h, h ^ 0x9e3779b97f4a7c15ull, h ^ 0xc2b2ae3d27d4eb4full,
                             h ^ 0x165667b19e3779f9ull};
        for (; size >= 32; size -= 32, p += 32) {
            for (int i = 0; i < 4; ++i) {
                uint64_t k = 0;
                std::memcpy(&k, p + i * 8, 8);
                lanes[i] = Mix(lanes[i], k);
            }
        }
        h = Mix(Mix(Mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
    }
    for (; size >= 8; size -= 8, p += 8) {
        uint64_t k = 0;
        std::memcpy(&k, p, 8);
        h = Mix(h, k);
    }
    if (size > 0) {
        uint64_t k = 0;
        std::memcpy(&k, p, size);
        h = Mix(h, k);
    }
    return h;
}

}  // namespace

// Rounding to whole pixels and linear filtering stay inside the extent with a pixel to spare.
PixelRect ChangeFinder::Extent(const Vertex* v, size_t count) {
    constexpr float kFar = kFarPixels;
    float x0 = kFar;
    float y0 = kFar;
    float x1 = -kFar;
    float y1 = -kFar;
    for (size_t i = 0; i < count; ++i) {
        glm::vec2 p = v[i].position;
        if (std::isnan(p.x) || std::isnan(p.y)) {
            return {-kFarPixels, -kFarPixels, 2 * kFarPixels, 2 * kFarPixels};
        }
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    if (count == 0) {
        return {};
    }
    auto clamp = [kFar](float f) { return static_cast<int>(std::clamp(f, -kFar, kFar)); };
    int left = clamp(std::floor(x0)) - 1;
    int top = clamp(std::floor(y0)) - 1;
    return {left, top, clamp(std::ceil(x1)) + 1 - left, clamp(std::ceil(y1)) + 1 - top};
}

bool ChangeFinder::IsRects(const DrawBatch& batch, const Vertex* v, const int* idx) {
    if (batch.indexCount % 6 != 0 || batch.vertexCount != batch.indexCount / 6 * 4) {
        return false;
    }
    // Every quad as MeshSink lays rectangles out: top-left, top-right, bottom-right, bottom-left,
    // over an upright region of the picture, in one colour.
    for (size_t q = 0; q < batch.indexCount / 6; ++q) {
        const int* i = idx + q * 6;
        int k = static_cast<int>(q * 4);
        if (i[0] != k || i[1] != k + 1 || i[2] != k + 2 || i[3] != k || i[4] != k + 2 || i[5] != k + 3) {
            return false;
        }
        const Vertex* c = v + k;
        bool upright = c[0].position.y == c[1].position.y && c[2].position.y == c[3].position.y &&
                       c[0].position.x == c[3].position.x && c[1].position.x == c[2].position.x &&
                       c[1].position.x > c[0].position.x && c[3].position.y > c[0].position.y;
        // The picture's region must be upright too (a nine-patch cell, a partly filled bar).
        bool uprightUv =
            !batch.texture || (c[0].uv.y == c[1].uv.y && c[2].uv.y == c[3].uv.y && c[0].uv.x == c[3].uv.x &&
                               c[1].uv.x == c[2].uv.x && c[1].uv.x > c[0].uv.x && c[3].uv.y > c[0].uv.y);
        bool oneColour = c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color;
        if (!upright || !uprightUv || !oneColour) {
            return false;
        }
    }
    return true;
}

void ChangeFinder::Describe(const DrawList& frame, bool software) {
    software_ = software;
    const auto& batches = frame.batches();
    const auto& vertices = frame.vertices();
    const auto& indices = frame.indices();
    rectBatches_.assign(batches.size(), 0);
    if (software_) {
        for (size_t b = 0; b < batches.size(); ++b) {
            const DrawBatch& batch = batches[b];
            rectBatches_[b] =
                IsRects(batch, vertices.data() + batch.firstVertex, indices.data() + batch.firstIndex);
        }
    }
    PixelRect screen{0, 0, frame.size().x, frame.size().y};
    items_.clear();
    for (const DrawItem& item : frame.items()) {
        const DrawBatch& batch = batches[item.batch];
        bool rects = rectBatches_[item.batch] != 0;
        Item s;
        s.graphicId = item.graphicId;
        if (!items_.empty() && items_.back().graphicId == item.graphicId) {
            s.ordinal = items_.back().ordinal + 1;
        }
        const Vertex* v = vertices.data() + item.firstVertex;
        uint64_t h = Mix(batch.texture ? batch.texture->id() : 0, rects ? 1 : 2);
        if (item.clip) {
            h = Mix(h, (uint64_t(uint32_t(item.clip->x)) << 32) | uint32_t(item.clip->y));
            h = Mix(h, (uint64_t(uint32_t(item.clip->width)) << 32) | uint32_t(item.clip->height));
        }
        h = Mix(h, (uint64_t(item.vertexCount) << 32) | item.indexCount);
        h = MixBytes(h, v, item.vertexCount * sizeof(Vertex));
        // A batch of rectangles has the indices of its quads in order, which its vertices already
        // tell. Elsewhere indices count from the batch's first vertex, so they shift when an
        // earlier item of the batch grows; counted from the item's own first vertex they do not.
        if (!rects) {
            auto offset = static_cast<int>(item.firstVertex - batch.firstVertex);
            for (size_t i = 0; i < item.indexCount; ++i) {
                h = Mix(h, static_cast<uint32_t>(indices[item.firstIndex + i] - offset));
            }
        }
        s.hash = h;
        PixelRect extent = Extent(v, item.vertexCount);
        s.bounds = extent.Intersect(item.clip ? screen.Intersect(*item.clip) : screen);
        s.clipExact = !software_ || rects;
        items_.push_back(s);
    }
}

void ChangeFinder::FindChanges(const DrawList& frame, bool all) {
    PixelRect screen{0, 0, frame.size().x, frame.size().y};
    Rgba8 clear = Rgba8::From(frame.clearColor());
    region_.Clear();
    bool whole = whole_ || all || frame.size() != previousSize_ || !(clear == previousClear_);
    whole_ = false;
    previousSize_ = frame.size();
    previousClear_ = clear;
    if (whole) {
        region_.Add(screen);
        region_.Merge(screen);
        return;
    }
    previousFirst_.clear();
    bool mapped = false;
    previousSeen_.assign(previous_.size(), 0);
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    size_t next = 0;
    size_t highest = 0;
    bool matchedAny = false;
    for (const Item& s : items_) {
        size_t p = kNone;
        if (next < previous_.size() && previous_[next].graphicId == s.graphicId &&
            previous_[next].ordinal == s.ordinal) {
            p = next;
        } else {
            if (!mapped) {
                for (size_t j = 0; j < previous_.size(); ++j) {
                    if (previous_[j].ordinal == 0) {
                        previousFirst_.emplace(previous_[j].graphicId, j);
                    }
                }
                mapped = true;
            }
            if (auto f = previousFirst_.find(s.graphicId); f != previousFirst_.end()) {
                size_t q = f->second + s.ordinal;
                if (q < previous_.size() && previous_[q].graphicId == s.graphicId &&
                    previous_[q].ordinal == s.ordinal) {
                    p = q;
                }
            }
        }
        if (p == kNone || previousSeen_[p] != 0) {
            region_.Add(s.bounds);
            continue;
        }
        previousSeen_[p] = 1;
        next = p + 1;
        // Drawn before something it followed last frame: where the two overlap, the order changed.
        bool reordered = matchedAny && p < highest;
        highest = std::max(highest, p);
        matchedAny = true;
        if (reordered || previous_[p].hash != s.hash) {
            region_.Add(s.bounds);
            region_.Add(previous_[p].bounds);
        }
    }
    for (size_t j = 0; j < previous_.size(); ++j) {
        if (previousSeen_[j] == 0) {
            region_.Add(previous_[j].bounds);
        }
    }
    region_.Merge(screen);
    CoverUnclippable(screen);
}

// SDL draws a scaled copy that a clip cuts from a clipped part of its source, and triangles that
// make up a rectangle as such a copy: a region that reaches into such an item grows to hold all of
// it, so that the item is drawn as it was when it was drawn whole.
void ChangeFinder::CoverUnclippable(const PixelRect& screen) {
    if (!software_) {
        return;
    }
    for (int round = 0; round < kMaxGrowRounds; ++round) {
        bool grown = false;
        for (size_t r = 0; r < region_.rects().size(); ++r) {
            for (const Item& s : items_) {
                const PixelRect& area = region_.rects()[r];
                if (!s.clipExact && !s.bounds.Intersect(area).empty() &&
                    !DirtyRegion::Holds(area, s.bounds)) {
                    region_.Grow(r, s.bounds);
                    grown = true;
                }
            }
        }
        if (!grown) {
            return;
        }
        region_.Merge(screen);
    }
    region_.Clear();
    region_.Add(screen);
    region_.Merge(screen);
}

void ChangeFinder::AddCover(size_t item, const PixelRect& rect) {
    if (DirtyRegion::AreaOf(rect) >= kMinCoverArea) {
        covers_.push_back(Cover{item, rect});
    }
}

size_t ChangeFinder::StartRegion(const PixelRect& area, bool& covered) {
    size_t first = 0;
    covered = false;
    for (auto c = covers_.rbegin(); c != covers_.rend(); ++c) {
        if (DirtyRegion::Holds(c->rect, area)) {
            first = c->item;
            covered = true;
            break;
        }
    }
    regionCovers_.clear();
    for (const Cover& c : covers_) {
        if (c.item > first) {
            if (PixelRect r = c.rect.Intersect(area); !r.empty()) {
                regionCovers_.push_back(Cover{c.item, r});
            }
        }
    }
    return first;
}

bool ChangeFinder::Hidden(size_t item, const PixelRect& area) const {
    PixelRect visible = items_[item].bounds.Intersect(area);
    bool hidden = visible.empty();
    for (auto c = regionCovers_.rbegin(); !hidden && c != regionCovers_.rend() && c->item > item; ++c) {
        hidden = DirtyRegion::Holds(c->rect, visible);
    }
    return hidden;
}

}  // namespace engine
