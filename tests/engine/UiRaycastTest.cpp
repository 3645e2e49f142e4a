/*
 * Checks which object a pointer hits and which button is clicked. Most cases are rows of a table:
 * a TapCase builds its scene, and TapTest compares the two ways of raycasting on it before tapping
 * and comparing the recorded clicks. The Tap tests go below that and queue pointer presses and
 * releases by hand, which take effect when the scene is stepped. The last test reads the full hit
 * list and the mapping from pixels to units. Positions are in canvas units from the centre with y
 * up unless passed through ToScreen.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "UiTestSupport.h"
#include "engine/ui/CutoutOverlay.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using uitest::UiScene;

namespace {

// One row of the tap table: `build` fills an empty scene, then a single tap is made at `tap`.
struct TapCase {
    const char* name;
    std::function<void(UiScene&)> build;
    glm::vec2 tap;        // root-canvas units
    const char* clicked;  // the button clicked, "" for none
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapTest, ClicksTheExpectedButton) {
    const TapCase& c = GetParam();
    UiScene scene;
    c.build(scene);
    // The raycasts below query the world directly, so a frame is run first. They also come before
    // the tap, whose click could change the scene.
    scene.Step();
    // One walk for several points finds what one raycast per point finds.
    std::vector<glm::vec2> points = {UiScene::ToScreen(c.tap), UiScene::ToScreen(c.tap + glm::vec2(37, -21)),
                                     UiScene::ToScreen({0, 0}), UiScene::ToScreen({-330, 600})};
    auto each = Raycaster::RaycastEach(scene.world, points);
    ASSERT_EQ(each.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        auto one = Raycaster::Raycast(scene.world, points[i]);
        // Stops the test on a mismatch, because each[i] is dereferenced below on the strength of
        // `one` alone.
        ASSERT_EQ(each[i].has_value(), one.has_value()) << "point " << i;
        if (one) {
            EXPECT_EQ(each[i]->gameObject, one->gameObject) << "point " << i;
        }
    }
    scene.Tap(c.tap);
    std::vector<std::string> expected;
    if (*c.clicked != '\0') {
        expected.push_back(c.clicked);
    }
    // Compares the whole list, so a second click or a click on another button fails as well.
    EXPECT_EQ(scene.clicks, expected);
}

// Two overlapping buttons: "A" first, "B" a later sibling, overlapping on x in [-50, 50].
void TwoButtons(UiScene& s) {
    // A covers x from -250 to 50 and B from -50 to 250, so x = 0 hits both while -200 and 200 each
    // hit one.
    s.ButtonBox("A", {-100, 0}, {300, 200});
    s.ButtonBox("B", {100, 0}, {300, 200});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TapTest,
    ::testing::Values(
        TapCase{"later sibling is on top", TwoButtons, {0, 0}, "B"},
        TapCase{"only the lower one is there", TwoButtons, {-200, 0}, "A"},
        TapCase{"nothing under the pointer", TwoButtons, {0, 400}, ""},
        TapCase{"a later sibling's child is above an earlier sibling's child",
                [](UiScene& s) {
                    auto* a = s.Box("groupA", {0, 0}, {400, 400});
                    auto* b = s.Box("groupB", {0, 0}, {400, 400});
                    // The child of the later group is made first, so order of creation would give
                    // the wrong answer: what counts is the order of the groups.
                    s.ButtonBox("inB", {0, 0}, {100, 100}, b);
                    s.ButtonBox("inA", {0, 0}, {100, 100}, a);
                },
                {0, 0},
                "inB"},
        TapCase{"full-screen transparent mask blocks everything beneath",
                [](UiScene& s) {
                    TwoButtons(s);
                    auto* mask = s.FullScreen("mask")->AddComponent<Image>();
                    // Alpha plays no part in hit testing: a fully clear image still stops the tap.
                    mask->SetColor(Color::Clear());
                },
                {0, 0},
                ""},
        TapCase{"switched-off mask lets the tap through",
                [](UiScene& s) {
                    TwoButtons(s);
                    s.FullScreen("mask")->AddComponent<Image>();
                    s.world.Find("Canvas/mask")->SetActive(false);
                },
                {0, 0},
                "B"},
        TapCase{"a graphic that is not a raycast target is looked through",
                [](UiScene& s) {
                    TwoButtons(s);
                    s.FullScreen("decor")->AddComponent<Image>()->SetRaycastTarget(false);
                },
                {0, 0},
                "B"},
        TapCase{"disabled button swallows the tap",
                [](UiScene& s) {
                    TwoButtons(s);
                    // B is still the topmost hit, so the tap ends there without a click and does
                    // not fall through to A.
                    s.world.Find("Canvas/B")->GetComponent<Button>()->SetInteractable(false);
                },
                {0, 0},
                ""},
        TapCase{"disabled button component still catches the press",
                [](UiScene& s) {
                    TwoButtons(s);
                    // Disabling the Button component leaves B's graphic in place, and that is what
                    // stops the tap from reaching A.
                    s.world.Find("Canvas/B")->GetComponent<Button>()->SetEnabled(false);
                },
                {0, 0},
                ""},
        TapCase{"fade group that does not block lets the tap through",
                [](UiScene& s) {
                    s.ButtonBox("A", {0, 0}, {300, 200});
                    auto* group = s.FullScreen("overlay");
                    // The setting reaches the descendants too: B lies under the group and is
                    // looked through, so A gets the tap.
                    group->AddComponent<FadeGroup>()->SetBlocksRaycasts(false);
                    s.ButtonBox("B", {0, 0}, {300, 200}, group);
                },
                {0, 0},
                "A"},
        TapCase{"fade group that is not interactable blocks without clicking",
                [](UiScene& s) {
                    s.ButtonBox("A", {0, 0}, {300, 200});
                    auto* group = s.FullScreen("overlay");
                    // Unlike the case above, the group's graphics still take the hit; only the
                    // click is withheld, so A gets nothing either.
                    group->AddComponent<FadeGroup>()->SetInteractable(false);
                    s.ButtonBox("B", {0, 0}, {300, 200}, group);
                },
                {0, 0},
                ""},
        TapCase{"inner group ignoring its parents blocks again",
                [](UiScene& s) {
                    s.ButtonBox("A", {0, 0}, {300, 200});
                    auto* outer = s.FullScreen("outer");
                    outer->AddComponent<FadeGroup>()->SetBlocksRaycasts(false);
                    auto* inner = s.FullScreen("inner", outer);
                    // The inner group cuts B off from the outer group's setting, so B blocks and
                    // is clicked again.
                    inner->AddComponent<FadeGroup>()->SetIgnoreParentGroups(true);
                    s.ButtonBox("B", {0, 0}, {300, 200}, inner);
                },
                {0, 0},
                "B"},
        TapCase{"transparent fade group still blocks",
                [](UiScene& s) {
                    s.ButtonBox("A", {0, 0}, {300, 200});
                    auto* group = s.FullScreen("overlay");
                    // Alpha 0 hides the group's content but neither lets the tap through nor stops
                    // the click.
                    group->AddComponent<FadeGroup>()->SetAlpha(0);
                    s.ButtonBox("B", {0, 0}, {300, 200}, group);
                },
                {0, 0},
                "B"},
        TapCase{"cut-out hole passes the tap to what lies beneath",
                [](UiScene& s) {
                    s.ButtonBox("good", {100, -200}, {120, 120});
                    s.ButtonBox("other", {-200, 300}, {120, 120});
                    auto* marker = s.Box("marker", {100, -200}, {140, 140});
                    // The hole follows the marker's rect, x from 30 to 170 and y from -270 to
                    // -130, so (110, -190) falls inside it and reaches the button. The overlay is
                    // added last, so it lies above both buttons.
                    s.FullScreen("guide")->AddComponent<CutoutOverlay>()->SetHole(&marker->transform());
                },
                {110, -190},
                "good"},
        TapCase{"cut-out overlay catches taps outside the hole",
                [](UiScene& s) {
                    s.ButtonBox("good", {100, -200}, {120, 120});
                    s.ButtonBox("other", {-200, 300}, {120, 120});
                    auto* marker = s.Box("marker", {100, -200}, {140, 140});
                    // The tap is at the centre of "other", far from the hole, so the overlay takes
                    // it and no button is clicked.
                    s.FullScreen("guide")->AddComponent<CutoutOverlay>()->SetHole(&marker->transform());
                },
                {-200, 300},
                ""},
        TapCase{"cut-out with its marker switched off catches everything",
                [](UiScene& s) {
                    s.ButtonBox("good", {100, -200}, {120, 120});
                    auto* marker = s.Box("marker", {100, -200}, {140, 140});
                    s.FullScreen("guide")->AddComponent<CutoutOverlay>()->SetHole(&marker->transform());
                    // An inactive marker means no hole at all: the tap is where the hole would be,
                    // and the overlay still takes it.
                    marker->SetActive(false);
                },
                {100, -200},
                ""},
        TapCase{"content clipped by a scroll view's mask is not hit",
                [](UiScene& s) {
                    s.ButtonBox("under", {0, 250}, {300, 100});
                    auto* view = s.ImageBox("view", {0, 0}, {400, 400});
                    view->SetColor(Color::Clear());
                    view->gameObject()->AddComponent<RectMask>();
                    auto* sv = view->gameObject()->AddComponent<ScrollView>();
                    auto* content = s.Box("content", {0, 100}, {400, 600}, view->gameObject());
                    sv->SetContent(&content->transform());
                    // The row's centre is at 100 + 150 = 250 on the canvas, so it spans y from 150
                    // to 350, but the view ends at 200. The tap at 250 is inside the row's rect
                    // yet clipped away, so the button beneath gets it.
                    s.ButtonBox("row", {0, 150}, {300, 200}, content);
                },
                {0, 250},
                "under"},
        TapCase{"the visible part of scrolled content is hit",
                [](UiScene& s) {
                    s.ButtonBox("under", {0, 250}, {300, 100});
                    auto* view = s.ImageBox("view", {0, 0}, {400, 400});
                    view->gameObject()->AddComponent<RectMask>();
                    auto* sv = view->gameObject()->AddComponent<ScrollView>();
                    auto* content = s.Box("content", {0, 100}, {400, 600}, view->gameObject());
                    sv->SetContent(&content->transform());
                    // Same layout, tapped at 190: inside the strip from 150 to 200 where the row
                    // still shows, and below the lower edge of "under" at 200.
                    s.ButtonBox("row", {0, 150}, {300, 200}, content);
                },
                {0, 190},
                "row"},
        TapCase{"a button mirrored by a half turn about y is still hit",
                [](UiScene& s) {
                    auto* b = s.ButtonBox("mirrored", {100, 0}, {200, 100});
                    // The button now faces away, but turning about its centre keeps it over x from
                    // 0 to 200, so hits must not depend on which side is seen.
                    b->transform().SetLocalEulerAngles({0, 180, 0});
                },
                {150, 0},
                "mirrored"},
        TapCase{"a button scaled to nothing is not hit",
                [](UiScene& s) {
                    TwoButtons(s);
                    // A zero scale leaves no area and cannot be inverted to map the point back, so
                    // B has to be passed over and A found.
                    s.world.Find("Canvas/B")->transform().SetLocalScale({0, 0, 1});
                },
                {0, 0},
                "A"},
        TapCase{"a click goes to the button above a child image",
                [](UiScene& s) {
                    auto* b = s.ButtonBox("parent", {0, 0}, {300, 300});
                    // The icon is the topmost hit but has no Button, so the click goes up to its
                    // parent, which has one.
                    s.ImageBox("icon", {0, 0}, {100, 100}, b->gameObject());
                },
                {0, 0},
                "parent"}));

TEST(Tap, PressAndReleaseOverDifferentButtonsClicksNeither) {
    UiScene s;
    TwoButtons(s);
    // A click needs press and release on the same button: here the press lands on A alone and the
    // release on B alone.
    s.input.PointerDown(InputModule::kMousePointer, UiScene::ToScreen({-200, 0}));
    s.input.PointerUp(InputModule::kMousePointer, UiScene::ToScreen({200, 0}));
    s.Step();
    EXPECT_TRUE(s.clicks.empty());
}

TEST(Tap, ReleaseAfterTheButtonWasDisabledDoesNotClick) {
    UiScene s;
    auto* a = s.ButtonBox("A", {0, 0}, {300, 200});
    s.input.PointerDown(InputModule::kMousePointer, UiScene::ToScreen({0, 0}));
    // Runs a frame so that the press is taken while the button is still interactable. Without it
    // the button would be disabled before the press arrived, and the release would prove nothing.
    s.Step();
    EXPECT_TRUE(a->isPressed());
    a->SetInteractable(false);
    s.input.PointerUp(InputModule::kMousePointer, UiScene::ToScreen({0, 0}));
    s.Step();
    EXPECT_TRUE(s.clicks.empty());
}

TEST(Tap, TwoFingersClickTwoButtons) {
    UiScene s;
    TwoButtons(s);
    // Each pointer id keeps its own press, so the second finger must not replace the first. The
    // clicks come in order of release, not of press.
    s.input.PointerDown(1, UiScene::ToScreen({-200, 0}));
    s.input.PointerDown(2, UiScene::ToScreen({200, 0}));
    s.input.PointerUp(2, UiScene::ToScreen({200, 0}));
    s.input.PointerUp(1, UiScene::ToScreen({-200, 0}));
    s.Step();
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"B", "A"}));
}

TEST(Tap, AListenerThatHidesTheButtonDoesNotBreakTheFrame) {
    UiScene s;
    auto* a = s.ButtonBox("A", {0, 0}, {300, 200});
    // The button destroys its own object in the middle of its click. From here on the test looks
    // it up by path instead of through `a`, and the second tap must find nothing, which leaves one
    // click recorded.
    a->onClick().AddListener([a] { Object::Destroy(a->gameObject()); });
    s.Tap({0, 0});
    EXPECT_EQ(s.world.Find("Canvas/A"), nullptr);
    s.Tap({0, 0});
    EXPECT_EQ(s.clicks, (std::vector<std::string>{"A"}));
}

TEST(Raycast, ListsEveryHitTopmostFirstAndMapsScreenToCanvas) {
    UiScene s(1080, 1920);  // 1.44 pixels per unit
    TwoButtons(s);
    s.Step();
    // Pixel (540, 960) is the centre of the screen, where the two buttons overlap.
    auto hits = Raycaster::RaycastAll(s.world, {540, 960});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->name(), "B");
    EXPECT_EQ(hits[1].gameObject->name(), "A");
    // The right edge of A (x = 50 units) is at 540 + 50 × 1.44 pixels.
    EXPECT_EQ(Raycaster::RaycastAll(s.world, {540 + 49 * 1.44f, 960}).size(), 2u);
    EXPECT_EQ(Raycaster::RaycastAll(s.world, {540 + 51 * 1.44f, 960}).size(), 1u);
}

}  // namespace
