/*
 * Drives a ScrollView with pointer and wheel input and checks where its content comes to rest.
 * ListScene builds a list taller than its viewport, and the tests read the scroll offset after a
 * frame or a direct call. The offset runs from 0 at the top of the list to 600 at its end, the
 * 1000 of content less the 400 of viewport.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RenderPass.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiScene;

namespace {

// A 400 × 400 viewport at the canvas centre over a column of ten 100-unit rows (1000 high).
struct ListScene : UiScene {
    ListScene() {
        auto* view = ImageBox("view", {0, 0}, {400, 400});
        view->SetColor(Color::Clear());
        view->gameObject()->AddComponent<RectMask>();
        scroll = view->gameObject()->AddComponent<ScrollView>();
        content = Box("content", {0, 0}, {400, 1000}, view->gameObject());
        // Anchored and pivoted at the viewport's top edge, the content has an anchored y equal to
        // the distance scrolled, which ContentTop relies on.
        content->transform().SetAnchors({0, 1}, {1, 1});
        content->transform().SetPivot({0.5f, 1});
        content->transform().SetSizeDelta({0, 1000});
        auto* column = content->AddComponent<VerticalLayoutGroup>();
        column->SetChildControlWidth(true);
        column->SetChildForceExpandWidth(true);
        for (int i = 0; i < 10; ++i) {
            ButtonBox("row" + std::to_string(i), {0, 0}, {400, 100}, content);
        }
        scroll->SetContent(&content->transform());
        Step();
    }
    float ContentTop() const { return content->transform().anchoredPosition().y; }
    // The moves are evenly spaced and the last lands on the end point: from y -100 to 150 they are
    // -37.5, 25, 87.5 and 150. No frame runs until the pointer is up.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 4) {
        input.PointerDown(1, ToScreen(from));
        for (int i = 1; i <= steps; ++i) {
            input.PointerMove(1, ToScreen(from + (to - from) * (static_cast<float>(i) / steps)));
        }
        input.PointerUp(1, ToScreen(to));
        Step();
    }

    NullRenderBackend backend;
    RenderPass pass{world, backend};
    ScrollView* scroll = nullptr;
    GameObject* content = nullptr;
};

TEST(ScrollView, DragMovesTheContentWithTheFingerAndClicksNothing) {
    ListScene s;
    EXPECT_FLOAT_EQ(s.ContentTop(), 0);
    EXPECT_FLOAT_EQ(s.scroll->normalizedPosition().y, 1);
    s.Drag({0, -100}, {0, 150});
    EXPECT_FLOAT_EQ(s.ContentTop(), 250);
    EXPECT_TRUE(s.clicks.empty());
    EXPECT_FALSE(s.world.Find("Canvas/view/content/row0")->GetComponent<Button>()->isPressed());

    // Past the end the content stops with its bottom on the viewport's bottom.
    s.Drag({0, -150}, {0, 190});
    // Each drag is worth 340: 250 becomes 590, and the second would reach 930 but stops at 600.
    // The way back goes to 260, then stops at 0.
    s.Drag({0, -150}, {0, 190});
    EXPECT_FLOAT_EQ(s.ContentTop(), 600);
    EXPECT_FLOAT_EQ(s.scroll->normalizedPosition().y, 0);
    s.Drag({0, 150}, {0, -190});
    s.Drag({0, 150}, {0, -190});
    EXPECT_FLOAT_EQ(s.ContentTop(), 0);
}

TEST(ScrollView, AShortWobbleStillClicksTheRowUnderIt) {
    ListScene s;
    // The finger ends less than six units from where it went down, too little to turn the press
    // into a drag.
    s.Drag({0, 150}, {3, 145});
    EXPECT_EQ(s.clicks, std::vector<std::string>{"row0"});
    EXPECT_FLOAT_EQ(s.ContentTop(), 0);
}

TEST(ScrollView, WheelScrollsBySensitivityAndNormalizedPositionSetsIt) {
    ListScene s;
    s.input.Scroll(UiScene::ToScreen({0, 0}), {0, -1});  // towards the user: further down the list
    s.Step();
    EXPECT_FLOAT_EQ(s.ContentTop(), s.scroll->scrollSensitivity());
    s.input.Scroll(UiScene::ToScreen({0, 300}), {0, -1});  // outside the view: nothing
    s.Step();
    EXPECT_FLOAT_EQ(s.ContentTop(), s.scroll->scrollSensitivity());

    s.scroll->SetNormalizedPosition({0, 0.5f});
    // Normalized y is 1 at the top and 0 at the end, so 0.5 is half of the 600 range.
    EXPECT_FLOAT_EQ(s.ContentTop(), 300);
    // Rows scrolled into view take taps; those scrolled out of it do not.
    s.Tap({0, 150});
    // The tap is 50 below the viewport's top edge at y 200, so 350 down the list, inside row3's
    // 300 to 400.
    EXPECT_EQ(s.clicks, std::vector<std::string>{"row3"});
}

TEST(ScrollView, ContentThatShrinksIsPulledBackInside) {
    ListScene s;
    s.scroll->SetNormalizedPosition({0, 0});
    EXPECT_FLOAT_EQ(s.ContentTop(), 600);
    // Three rows stay, 300 units in all, and the content's height is then set to match.
    for (int i = 3; i < 10; ++i) {
        s.world.Find("Canvas/view/content/row" + std::to_string(i))->SetActive(false);
    }
    s.content->transform().SetSizeDelta({0, 300});
    s.Step();
    EXPECT_FLOAT_EQ(s.ContentTop(), 0);  // smaller than the view: at its top
}

}  // namespace
