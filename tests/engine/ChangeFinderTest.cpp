#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ChangeFinder.h"

using namespace engine;

namespace {

constexpr glm::ivec2 kScreen{400, 300};

struct Box {
    uint64_t id;
    PixelRect rect;
    Rgba8 color{255, 255, 255, 255};
    bool triangle = false;  // drawn as one triangle over the rectangle's corners, not as a rectangle
};

void Build(DrawList& list, const std::vector<Box>& boxes, Color clear = Color::Black()) {
    list.Reset(kScreen, clear);
    for (const Box& b : boxes) {
        list.BeginItem(nullptr, b.id, nullptr, std::nullopt);
        auto x0 = static_cast<float>(b.rect.x);
        auto y0 = static_cast<float>(b.rect.y);
        auto x1 = static_cast<float>(b.rect.x + b.rect.width);
        auto y1 = static_cast<float>(b.rect.y + b.rect.height);
        Vertex v[4] = {{{x0, y0}, b.color, {0, 0}},
                       {{x1, y0}, b.color, {1, 0}},
                       {{x1, y1}, b.color, {1, 1}},
                       {{x0, y1}, b.color, {0, 1}}};
        if (b.triangle) {
            list.AddTriangle(v[0], v[1], v[2]);
        } else {
            list.AddQuad(v[0], v[1], v[2], v[3]);
        }
        list.EndItem();
    }
}

// Describes and compares one frame, as a drawer does, and returns what must be drawn.
std::vector<PixelRect> Changes(ChangeFinder& finder, const DrawList& list, bool all = false) {
    finder.Describe(list, true);
    finder.FindChanges(list, all);
    finder.Finish();
    return finder.region().rects();
}

bool Holds(const std::vector<PixelRect>& rects, const PixelRect& r) {
    for (const PixelRect& a : rects) {
        if (DirtyRegion::Holds(a, r)) {
            return true;
        }
    }
    return false;
}

int64_t Area(const std::vector<PixelRect>& rects) {
    int64_t area = 0;
    for (const PixelRect& r : rects) {
        area += DirtyRegion::AreaOf(r);
    }
    return area;
}

const PixelRect kWhole{0, 0, kScreen.x, kScreen.y};

// From a frame of three boxes, each change marks the places it touches (the old and the new),
// and only those; an unchanged frame marks nothing, and what the target cannot keep is whole.
TEST(RenderChangeFinder, MarksWhereSomethingChangedAndNothingElse) {
    const std::vector<Box> start = {{1, {10, 10, 50, 50}}, {2, {200, 100, 40, 40}}, {3, {300, 200, 30, 30}}};
    struct Case {
        std::string what;
        std::vector<Box> next;
        std::vector<PixelRect> marked;  // each held by what must be drawn
        int64_t most;                   // area marked at most
        bool all = false;
        Color clear = Color::Black();
    };
    const Case cases[] = {
        {"nothing", start, {}, 0},
        {"move", {{1, {14, 10, 50, 50}}, start[1], start[2]}, {{10, 10, 50, 50}, {14, 10, 50, 50}}, 60 * 60},
        {"recolour",
         {start[0], {2, {200, 100, 40, 40}, {9, 9, 9, 255}}, start[2]},
         {{200, 100, 40, 40}},
         44 * 44},
        {"gone", {start[0], start[2]}, {{200, 100, 40, 40}}, 44 * 44},
        {"new", {start[0], start[1], start[2], {4, {100, 200, 20, 20}}}, {{100, 200, 20, 20}}, 24 * 24},
        {"reordered",
         {start[0], start[2], start[1]},
         {{200, 100, 40, 40}},  // the one now drawn before what it followed
         44 * 44},
        {"drawn whole", start, {kWhole}, kWhole.width * kWhole.height, true},
        {"new clear colour", start, {kWhole}, kWhole.width * kWhole.height, false, Color::White()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChangeFinder finder;
        DrawList list;
        Build(list, start);
        EXPECT_EQ(Changes(finder, list), std::vector<PixelRect>{kWhole});  // a first frame is whole
        Build(list, c.next, c.clear);
        std::vector<PixelRect> marked = Changes(finder, list, c.all);
        for (const PixelRect& r : c.marked) {
            EXPECT_TRUE(Holds(marked, r)) << r.x << ", " << r.y;
        }
        EXPECT_LE(Area(marked), c.most);
        EXPECT_TRUE(Changes(finder, list).empty());  // and the frame after, unchanged
    }

    ChangeFinder finder;
    DrawList list;
    Build(list, start);
    Changes(finder, list);
    finder.Invalidate();
    EXPECT_EQ(Changes(finder, list), std::vector<PixelRect>{kWhole});
}

// On the software renderer triangles are not clipped exactly: a change that reaches into one
// grows to hold all of it, so that it is drawn as when it was drawn whole.
TEST(RenderChangeFinder, AChangeReachingIntoTrianglesHoldsThemWhole) {
    ChangeFinder finder;
    DrawList list;
    Build(list, {{1, {100, 100, 120, 80}, {255, 255, 255, 255}, true}, {2, {90, 90, 20, 20}}});
    Changes(finder, list);
    Build(list, {{1, {100, 100, 120, 80}, {255, 255, 255, 255}, true}, {2, {92, 90, 20, 20}}});
    std::vector<PixelRect> marked = Changes(finder, list);
    EXPECT_TRUE(Holds(marked, ChangeFinder::Extent(list.vertices().data(), 3)));
}

// A region starts at the topmost cover that fills it; items wholly under a later cover are passed
// over, items that show past it are not, and covers too small to matter are not kept.
TEST(RenderChangeFinder, CoversSayWhereARegionStartsAndWhatIsHidden) {
    ChangeFinder finder;
    DrawList list;
    Build(list, {{1, {0, 0, 400, 300}},      // the background
                 {2, {130, 130, 30, 30}},    // under the panel
                 {3, {90, 200, 40, 20}},     // partly under it
                 {4, {100, 100, 200, 150}},  // the panel
                 {5, {120, 120, 40, 40}}});  // on it, opaque but small
    finder.Describe(list, true);
    finder.FindChanges(list, false);
    finder.ClearCovers();
    finder.AddCover(0, {0, 0, 400, 300});
    finder.AddCover(3, {100, 100, 200, 150});
    finder.AddCover(4, {120, 120, 40, 40});
    bool covered = false;
    EXPECT_EQ(finder.StartRegion({125, 125, 30, 30}, covered), 3u);
    EXPECT_TRUE(covered);
    PixelRect wide{10, 10, 250, 250};
    EXPECT_EQ(finder.StartRegion(wide, covered), 0u);
    EXPECT_TRUE(covered);
    EXPECT_TRUE(finder.Hidden(1, wide));
    EXPECT_FALSE(finder.Hidden(2, wide));
    EXPECT_FALSE(finder.Hidden(4, wide));
    EXPECT_TRUE(finder.Hidden(2, {300, 0, 50, 50}));  // nothing of it there

    finder.ClearCovers();
    EXPECT_EQ(finder.StartRegion(wide, covered), 0u);
    EXPECT_FALSE(covered);
    EXPECT_FALSE(finder.Hidden(1, wide));
}

}  // namespace
