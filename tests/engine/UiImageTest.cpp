/*
 * Renders single images through a backend that keeps the last frame, then measures the geometry
 * they produced. A scene step draws the frame, a helper picks one graphic's vertices and triangles
 * out of the shared batches, and the tests compare area, edges and texture coordinates with values
 * worked out by hand. One canvas unit is one pixel and the centre lies at x 375, so a box 200 wide
 * runs from 275 to 475.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "UiTestSupport.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/ui/RenderPass.h"

using namespace engine;
using uitest::UiScene;

namespace {

// Everything one graphic added to the last frame.
struct Drawn {
    std::vector<Vertex> vertices;
    std::vector<int> indices;  // into `vertices`
    std::shared_ptr<const PixelImage> texture;
    bool found = false;

    // Adds half the absolute cross product of each triangle, so winding does not matter.
    // Overlapping triangles would count twice. A 200 by 200 quad gives two triangles of 20000
    // each.
    float Area() const {
        float area = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            glm::vec2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                      c = vertices[indices[i + 2]].position;
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return area;
    }
    float MinX() const {
        // Without vertices this huge start value is what comes back.
        float m = 1e9f;
        for (auto& v : vertices)
            m = std::min(m, v.position.x);
        return m;
    }
    float MaxU() const {
        float m = -1e9f;
        for (auto& v : vertices)
            m = std::max(m, v.uv.x);
        return m;
    }
};

Drawn DrawnBy(const DrawList& frame, const Graphic* g) {
    Drawn d;
    for (const auto& item : frame.items()) {
        if (item.graphic != g) {
            continue;
        }
        // A batch can hold several graphics, so its index range has to be filtered for this one.
        const DrawBatch& batch = frame.batches()[item.batch];
        d.found = true;
        d.texture = batch.texture;
        // Vertices of a further item go behind those already collected, and its indices are
        // shifted by this amount.
        size_t base = d.vertices.size();
        d.vertices.insert(d.vertices.end(), frame.vertices().begin() + item.firstVertex,
                          frame.vertices().begin() + item.firstVertex + item.vertexCount);
        // Indices of the batch that fall in this item's vertices.
        size_t lo = item.firstVertex - batch.firstVertex, hi = lo + item.vertexCount;
        for (size_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
            // Indices count from the batch's first vertex. With the batch at vertex 80 and the
            // item's four vertices at 100, lo is 20 and hi is 24, so index 22 becomes base + 2.
            size_t idx = static_cast<size_t>(frame.indices()[i]);
            if (idx >= lo && idx < hi) {
                d.indices.push_back(static_cast<int>(base + idx - lo));
            }
        }
    }
    return d;
}

// The backend is declared before the pass because the pass is built with it; the world comes from
// the base class and exists before both.
struct ImageScene : UiScene {
    NullRenderBackend backend;
    RenderPass pass{world, backend};
    // The frame has to run first, as lastFrame holds what the latest step drew.
    Drawn Render(const Graphic* g) {
        Step();
        return DrawnBy(backend.lastFrame(), g);
    }
};

std::shared_ptr<Sprite> TestSprite(int w, int h) {
    return std::make_shared<Sprite>(std::make_shared<PixelImage>(w, h, Color::White()), "test");
}

TEST(Image, NativeSizeIsTheSpritePixelSizeWhateverTheAnchors) {
    ImageScene s;
    auto* image = s.ImageBox("icon", {0, 0}, {10, 10});
    image->SetNativeSize();  // no sprite: nothing changes
    EXPECT_EQ(image->transform().rect().size(), glm::vec2(10, 10));
    image->SetSprite(TestSprite(64, 32));
    image->SetNativeSize();
    EXPECT_EQ(image->transform().rect().size(), glm::vec2(64, 32));

    auto* stretched = s.ImageBox("bg", {0, 0}, {0, 0});
    // Anchors at opposite corners tie the rect to its parent's size, so the native size cannot
    // simply be written as the size delta.
    stretched->transform().SetAnchors({0, 0}, {1, 1});
    stretched->SetSprite(TestSprite(120, 80));
    stretched->SetNativeSize();
    EXPECT_EQ(stretched->transform().rect().size(), glm::vec2(120, 80));

    // Goods drawn at 1.6 pixels per unit: a 160-pixel picture is 100 units.
    auto good = TestSprite(160, 160);
    good->SetPixelsPerUnit(1.6f);
    image->SetSprite(good);
    image->SetNativeSize();
    EXPECT_EQ(image->transform().rect().size(), glm::vec2(100, 100));
    // The value is a divisor for the size in units, so zero is rejected.
    EXPECT_THROW(good->SetPixelsPerUnit(0), std::invalid_argument);
}

// areaFraction is the share expected on screen. It differs from amount where the amount is
// clamped, as with 3.0 giving 1.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    float amount;
    float areaFraction;
};

void PrintTo(const FillCase& c, std::ostream* os) {
    *os << c.name;
}

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, CoversTheFilledShareOfTheRect) {
    const FillCase& c = GetParam();
    ImageScene s;
    auto* image = s.ImageBox("bar", {0, 0}, {200, 200});
    image->SetSprite(TestSprite(50, 50));
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    Drawn d = s.Render(image);
    // Nothing filled means no vertices at all, not quads without area.
    if (c.areaFraction == 0) {
        EXPECT_TRUE(d.vertices.empty());
        return;
    }
    EXPECT_NEAR(d.Area() / (200 * 200), c.areaFraction, 1e-3f);
}

// The radial eighth works out because the rect is square: 45 degrees from the middle of an edge
// ends at a corner, a triangle of 100 * 100 / 2 = 5000 out of 40000.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillTest,
    ::testing::Values(FillCase{"horizontal quarter", Image::FillMethod::Horizontal, 0, 0.25f, 0.25f},
                      FillCase{"vertical 0.6 from the top", Image::FillMethod::Vertical, 1, 0.6f, 0.6f},
                      FillCase{"radial eighth reaches a corner", Image::FillMethod::Radial360, 2, 0.125f,
                               0.125f},
                      FillCase{"radial half", Image::FillMethod::Radial360, 0, 0.5f, 0.5f},
                      FillCase{"radial three quarters", Image::FillMethod::Radial360, 1, 0.75f, 0.75f},
                      FillCase{"radial full", Image::FillMethod::Radial360, 3, 1.0f, 1.0f},
                      FillCase{"empty", Image::FillMethod::Horizontal, 0, 0.0f, 0.0f},
                      FillCase{"over one is full", Image::FillMethod::Vertical, 0, 3.0f, 1.0f}));

TEST(Image, FillStartsAtItsOriginAndCutsTheSpriteAlike) {
    ImageScene s;  // one pixel per unit, canvas centre at pixel 375
    auto* image = s.ImageBox("bar", {0, 0}, {200, 50});
    image->SetSprite(TestSprite(40, 10));
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    image->SetFillAmount(0.25f);
    Drawn left = s.Render(image);
    EXPECT_FLOAT_EQ(left.MinX(), 275);
    // The sprite is cut, not squeezed: a quarter of the width shows a quarter of its u range.
    EXPECT_FLOAT_EQ(left.MaxU(), 0.25f);

    image->SetFillOrigin(1);
    Drawn right = s.Render(image);
    // From the right edge the filled 50 units run from 425 to 475 and show u from 0.75 to 1.
    EXPECT_FLOAT_EQ(right.MinX(), 475 - 50);
    EXPECT_FLOAT_EQ(right.MaxU(), 1.0f);

    // A quarter from the top, clockwise, is the upper-right quarter (pixels: y down, centre 375, 667).
    image->SetFillMethod(Image::FillMethod::Radial360);
    image->SetFillOrigin(2);
    // The loop keeps the whole temporary Drawn alive, not just its vertices, because it binds to a
    // member of it.
    for (auto& v : s.Render(image).vertices) {
        EXPECT_GE(v.position.x, 375 - 1e-3f);
        EXPECT_LE(v.position.y, 667 + 1e-3f);
    }
    image->SetFillClockwise(false);
    for (auto& v : s.Render(image).vertices) {
        EXPECT_LE(v.position.x, 375 + 1e-3f);
    }

    // A radial fill grows with the amount.
    float previous = 0;
    // On a 200 by 50 rect the covered area is not proportional to the angle, so the check is just
    // that it grows with each step.
    for (float a = 0.05f; a < 1; a += 0.05f) {
        image->SetFillAmount(a);
        float area = s.Render(image).Area();
        EXPECT_GT(area, previous) << a;
        previous = area;
    }
}

TEST(Image, SlicedKeepsBordersAndShrinksThemWhenTheRectIsSmall) {
    ImageScene s;
    auto sprite = TestSprite(30, 30);
    sprite->SetBorder({10, 10, 10, 10});
    auto* panel = s.ImageBox("panel", {0, 0}, {200, 100});
    panel->SetSprite(sprite);
    panel->SetType(Image::Type::Sliced);
    Drawn d = s.Render(panel);
    // Nine patches with four vertices each; neighbours do not share any.
    ASSERT_EQ(d.vertices.size(), 9u * 4);
    std::vector<float> xs;
    for (auto& v : d.vertices)
        xs.push_back(v.position.x);
    // Sorting and dropping repeats leaves the distinct column edges. This compares floats exactly,
    // so patches that meet must have the very same coordinate.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{275, 285, 465, 475}));
    EXPECT_NEAR(d.Area(), 200 * 100, 1e-2f);

    panel->SetFillCenter(false);
    // Without the centre, the 180 by 80 area inside the 10-unit borders is missing.
    EXPECT_NEAR(s.Render(panel).Area(), 200 * 100 - 180 * 80, 1e-2f);

    // Two borders of 10 do not fit into 15, so each shrinks to 7.5. They meet at 375 and the
    // middle column has no width, which leaves three edges instead of four.
    panel->transform().SetSizeDelta({15, 100});
    panel->SetFillCenter(true);
    xs.clear();
    for (auto& v : s.Render(panel).vertices)
        xs.push_back(v.position.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{367.5f, 375, 382.5f}));

    // Borders are in the sprite's pixels: at two pixels per unit a 10-pixel edge is 5 units.
    sprite->SetPixelsPerUnit(2);
    panel->transform().SetSizeDelta({200, 100});
    xs.clear();
    for (auto& v : s.Render(panel).vertices)
        xs.push_back(v.position.x);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{275, 280, 470, 475}));
}

TEST(Image, WithoutASpriteDrawsItsColourAndPreservesAspectWithOne) {
    ImageScene s;
    auto* solid = s.ImageBox("solid", {0, 0}, {100, 100});
    solid->SetColor({1, 0, 0, 0.5f});
    Drawn d = s.Render(solid);
    ASSERT_TRUE(d.found);
    // Without a sprite there is no texture, and the colour is carried by the vertices.
    EXPECT_EQ(d.texture, nullptr);
    // An alpha of 0.5 is 127.5 of 255 and is rounded up to 128.
    EXPECT_EQ(d.vertices[0].color, (Rgba8{255, 0, 0, 128}));

    solid->SetSprite(TestSprite(40, 10));
    solid->SetPreserveAspect(true);
    // A 40 by 10 sprite in a 100 by 100 box is limited by the width: scaled by 2.5, it covers 100
    // by 25.
    EXPECT_NEAR(s.Render(solid).Area(), 100 * 25, 1e-2f);
}

}  // namespace
