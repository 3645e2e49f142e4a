/*
 * Runs the UI tweens on a real scene by stepping its world in tenths of a second, with no drawing
 * involved. Each tween lasts 0.4 seconds with linear easing, so the value expected after any step
 * can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using uitest::UiScene;

namespace {

TEST(UiTweens, FadeGroupAndGraphicAlphaColourAndFillReachTheirEnds) {
    UiScene s;
    auto* board = s.Box("board", {0, 0}, {100, 100});
    auto* group = board->AddComponent<FadeGroup>();
    group->SetAlpha(0);
    UiTweens::Fade(*group, 1, 0.4f).SetEase(Ease::Linear);
    auto* image = s.ImageBox("bar", {0, 0}, {100, 10}, board);
    image->SetColor({1, 0, 0, 1});
    UiTweens::Fade(*image, 0, 0.4f).SetEase(Ease::Linear);
    UiTweens::FillAmount(*image, 0.25f, 0.4f).SetEase(Ease::Linear);
    auto* icon = s.ImageBox("icon", {0, 0}, {10, 10}, board);
    UiTweens::ColorTo(*icon, {0, 0, 1, 1}, 0.4f).SetEase(Ease::Linear);

    s.world.Step(0.1f);
    s.world.Step(0.1f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(image->alpha(), 0.5f, 1e-4f);
    EXPECT_EQ(image->color().r, 1);  // only the alpha fades
    // Halfway from 1 to 0.25: 1 - 0.5 × 0.75 = 0.625.
    EXPECT_NEAR(image->fillAmount(), 0.625f, 1e-4f);
    EXPECT_NEAR(icon->color().r, 0.5f, 1e-4f);
    s.world.Step(0.1f);
    s.world.Step(0.1f);
    // The end values are compared exactly, so a finished tween has to land on its target and not
    // merely near it.
    EXPECT_EQ(group->alpha(), 1);
    EXPECT_EQ(image->alpha(), 0);
    EXPECT_EQ(image->fillAmount(), 0.25f);
    EXPECT_EQ(icon->color(), (Color{0, 0, 1, 1}));
}

TEST(UiTweens, TypingRevealsWholeTagsAndStopsWithItsText) {
    UiScene s;
    auto* text = s.Box("content", {0, 0}, {300, 100})->AddComponent<Text>();
    text->SetText("old");
    Tween t = UiTweens::Type(*text, "ab<b>cd</b>", 0.4f).SetEase(Ease::Linear);
    EXPECT_EQ(text->text(), "");
    s.world.Step(0.1f);
    EXPECT_EQ(text->text(), "a");
    s.world.Step(0.2f);
    // Only the four letters count, one per tenth of a second. After 0.3 seconds three are shown,
    // and the open bold tag is closed so that no half tag appears.
    EXPECT_EQ(text->text(), "ab<b>c</b>");
    Object::Destroy(text->gameObject());
    s.world.Step(0.1f);  // gone at the end of this frame
    s.world.Step(0.1f);
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
