#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/SafeArea.h"

using namespace engine;
using uitest::UiScene;

namespace {

// A rect's corners in its root canvas's units.
Rect InCanvas(GameObject* o) {
    glm::vec3 corners[4];
    o->transform().GetWorldCorners(corners);
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

TEST(CanvasShape, PhonesAre750AcrossAndWiderScreensAre9To16High) {
    struct Case {
        int width, height;
        glm::vec2 units;
    };
    const Case cases[] = {
        {1080, 1920, {750, 1333.333f}},                                        // exactly 9:16: by width
        {720, 1280, {750, 1333.333f}},        {1080, 2400, {750, 1666.667f}},  // taller: more height
        {1536, 2048, {1000, 1333.333f}},                                       // a tablet: more width
        {1920, 1080, {2370.370f, 1333.333f}},
    };
    for (const Case& c : cases) {
        UiScene s(c.width, c.height);
        glm::vec2 size = Canvas::ReferenceSize();
        EXPECT_NEAR(size.x, c.units.x, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(size.y, c.units.y, 0.01f) << c.width << "x" << c.height;
        // Pixels and units convert both ways through the same scale, corners included.
        glm::vec2 corner = Canvas::CanvasToScreen({size.x / 2, -size.y / 2});
        EXPECT_NEAR(corner.x, static_cast<float>(c.width), 0.01f);
        EXPECT_NEAR(corner.y, static_cast<float>(c.height), 0.01f);
        glm::vec2 back = Canvas::ScreenToCanvas(corner);
        EXPECT_NEAR(back.x, size.x / 2, 0.01f);
        EXPECT_NEAR(Canvas::PixelsPerUnit(c.width), static_cast<float>(c.width) / size.x, 1e-4f);
    }
}

// A tablet's taps land where its pictures are drawn: the scale is the same for both.
TEST(CanvasShape, ATapOnAWideScreenHitsTheButtonUnderIt) {
    UiScene s(1536, 2048);
    s.ButtonBox("left", {-400, 0}, {100, 100});
    s.Tap({-400, 0});
    EXPECT_EQ(s.clicks, std::vector<std::string>{"left"});
}

TEST(SafeArea, StandsInFromEachEdgeByItsInsetInUnits) {
    UiScene s(1080, 2400);
    // A 96 px notch at the top, a 56 px home indicator at the bottom, 30 px at the left.
    Screen::SetSafeArea({30, 56, 1050, 2248});
    SafeInsets insets = SafeArea::Insets();
    const float unit = 1080.0f / 750;
    EXPECT_NEAR(insets.left, 30 / unit, 1e-3f);
    EXPECT_NEAR(insets.bottom, 56 / unit, 1e-3f);
    EXPECT_NEAR(insets.right, 0, 1e-3f);
    EXPECT_NEAR(insets.top, 96 / unit, 1e-3f);
    EXPECT_EQ(SafeArea::PixelInsets(), (SafeInsets{30, 56, 0, 96}));

    auto* safe = s.Box("safe", {0, 0}, {10, 10});
    safe->AddComponent<SafeArea>();
    auto* child = s.Box("bottom", {0, 0}, {100, 40}, safe);
    child->transform().SetAnchors({0.5f, 0}, {0.5f, 0});
    child->transform().SetPivot({0.5f, 0});
    Canvas::UpdateCanvases(s.world);
    glm::vec2 size = Canvas::ReferenceSize();
    Rect r = InCanvas(safe);
    EXPECT_NEAR(r.x, -size.x / 2 + insets.left, 1e-3f);
    EXPECT_NEAR(r.y, -size.y / 2 + insets.bottom, 1e-3f);
    EXPECT_NEAR(r.y + r.height, size.y / 2 - insets.top, 1e-3f);
    EXPECT_NEAR(InCanvas(child).y, -size.y / 2 + insets.bottom, 1e-3f);

    // The safe area is read again on every layout: a change of screen needs nothing else.
    Screen::SetSafeArea({0, 0, 1080, 2400});
    Canvas::UpdateCanvases(s.world);
    EXPECT_NEAR(InCanvas(safe).height, size.y, 1e-3f);
}

TEST(AspectRatioFitter, EnvelopesOrFitsTheParentKeepingItsShape) {
    UiScene s(1536, 2048);  // 1000 x 1333 units
    auto* parent = s.FullScreen("screen");
    auto* backdrop = s.Box("backdrop", {0, 0}, {750, 1625}, parent);
    backdrop->transform().SetPivot({0.5f, 0});
    auto* fitter = backdrop->AddComponent<AspectRatioFitter>();
    fitter->SetAspectMode(AspectRatioFitter::Mode::EnvelopeParent);
    fitter->SetAspectRatio(750.0f / 1625);
    Canvas::UpdateCanvases(s.world);
    Rect r = InCanvas(backdrop);
    EXPECT_NEAR(r.width, 1000, 0.01f);  // as wide as the screen
    EXPECT_NEAR(r.height, 1000 * 1625 / 750.0f, 0.01f);
    EXPECT_NEAR(r.y, -1333.333f / 2, 0.01f);  // standing on the bottom edge

    fitter->SetAspectMode(AspectRatioFitter::Mode::FitInParent);
    Canvas::UpdateCanvases(s.world);
    r = InCanvas(backdrop);
    EXPECT_NEAR(r.height, 1333.333f, 0.01f);  // as high as the screen
    EXPECT_NEAR(r.width, 1333.333f * 750 / 1625, 0.01f);

    // No ratio, or no mode, leaves the rect alone.
    fitter->SetAspectRatio(0);
    backdrop->transform().SetSizeDelta({10, 10});
    Canvas::UpdateCanvases(s.world);
    EXPECT_EQ(backdrop->transform().sizeDelta(), glm::vec2(10, 10));
}

}  // namespace
