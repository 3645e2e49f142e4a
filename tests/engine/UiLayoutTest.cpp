/*
 * Checks where layout groups and size fitters put and size their children. Each test builds a
 * small tree, runs Canvas::UpdateCanvases and reads the rects back, mostly through InParent, in
 * the parent's space with y up and the origin at its centre. Rects change only in that call, so it
 * is repeated after settings change and before results are read. One call must settle the whole
 * tree, even where a text's height depends on the width its group gives it.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Font.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiScene;

namespace {

// A child's rect in its parent's space.
Rect InParent(GameObject* o) {
    // The rect is relative to the child's pivot and the local position says where that pivot is,
    // so their sum is the rect's lower-left corner. A 300 x 300 child centred at (7, 7) gives 7 -
    // 150 = -143 on both axes.
    Rect r = o->transform().rect();
    glm::vec3 p = o->transform().localPosition();
    return {p.x + r.x, p.y + r.y, r.width, r.height};
}

std::shared_ptr<Font> DejaVu() {
    // Static, so the font is loaded once and shared by the tests that use it.
    static auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

// Adds a child whose preferred size differs from its 10 x 10 rect, so a test can tell whether the
// group used one or the other. Axis 0 is width, axis 1 height.
GameObject* Sized(UiScene& s, GameObject* parent, const char* name, float pw, float ph) {
    auto* o = s.Box(name, {0, 0}, {10, 10}, parent);
    auto* e = o->AddComponent<LayoutElement>();
    e->SetPreferredSize(0, pw);
    e->SetPreferredSize(1, ph);
    return o;
}

TEST(LayoutGroup, VerticalPlacesChildrenTopDownInsidePaddingWithSpacing) {
    UiScene s;
    auto* group = s.Box("list", {0, 0}, {400, 400});
    auto* v = group->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom. The four values differ so that a mix-up shows in the expected
    // rects.
    v->SetPadding({10, 20, 30, 40});
    v->SetSpacing(5);
    auto* a = s.Box("a", {123, 45}, {100, 50}, group);
    auto* b = s.Box("b", {0, 0}, {200, 60}, group);
    auto* hidden = s.Box("hidden", {0, 0}, {300, 300}, group);
    hidden->SetActive(false);
    auto* ignored = s.Box("ignored", {7, 7}, {300, 300}, group);
    ignored->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    auto* c = s.Box("c", {0, 0}, {150, 40}, group);
    Canvas::UpdateCanvases(s.world);

    // The group's top is at 200: less 30 of padding and a's 50 gives 120, then 5 of spacing and
    // b's 60 gives 55, then 5 and c's 40 gives 10. The inactive child and the ignored one take
    // neither room nor spacing, and the ignored one also keeps its own position.
    EXPECT_EQ(InParent(a), (Rect{-190, 120, 100, 50}));
    EXPECT_EQ(InParent(b), (Rect{-190, 55, 200, 60}));
    EXPECT_EQ(InParent(c), (Rect{-190, 10, 150, 40}));
    EXPECT_EQ(InParent(ignored), (Rect{-143, -143, 300, 300}));
    // Along the column the sizes add up, with two gaps for three children; across it only the
    // widest child counts.
    EXPECT_FLOAT_EQ(v->PreferredSize(1), 30 + 40 + 50 + 60 + 40 + 2 * 5);
    EXPECT_FLOAT_EQ(v->PreferredSize(0), 10 + 20 + 200);

    v->SetChildAlignment(Alignment::MiddleCenter);
    Canvas::UpdateCanvases(s.world);
    // Block of 160 in 330 of inner height: 85 above it; a is centred in 370 of inner width.
    EXPECT_EQ(InParent(a), (Rect{-55, 200 - 30 - 85 - 50, 100, 50}));
}

TEST(LayoutGroup, HorizontalControlledWidthsShareSurplusAndShrinkTowardsMinimum) {
    UiScene s;
    auto* group = s.Box("row", {0, 0}, {600, 100});
    auto* h = group->AddComponent<HorizontalLayoutGroup>();
    h->SetSpacing(10);
    h->SetChildControlWidth(true);
    h->SetChildForceExpandWidth(true);
    GameObject* kids[3] = {Sized(s, group, "a", 100, 30), Sized(s, group, "b", 100, 30),
                           Sized(s, group, "c", 200, 30)};
    Canvas::UpdateCanvases(s.world);
    // 420 preferred in 600: 180 over, 60 to each.
    EXPECT_EQ(InParent(kids[0]).x, -300);
    // The widths 160, 160 and 260 plus two gaps of 10 fill the 600 exactly.
    EXPECT_EQ(InParent(kids[0]).width, 160);
    EXPECT_EQ(InParent(kids[1]).x, -300 + 170);
    EXPECT_EQ(InParent(kids[2]).width, 260);

    // Short of room: between minimum (50 each) and preferred.
    h->SetChildForceExpandWidth(false);
    h->SetSpacing(0);
    for (auto* k : kids) {
        k->GetComponent<LayoutElement>()->SetMinSize(0, 50);
        k->GetComponent<LayoutElement>()->SetPreferredSize(0, 100);
    }
    // The minimums add up to 150 and the preferred widths to 300. 225 is halfway between, so each
    // child gets 50 + 0.5 x 50 = 75.
    group->transform().SetSizeDelta({225, 100});
    Canvas::UpdateCanvases(s.world);
    for (auto* k : kids) {
        EXPECT_FLOAT_EQ(InParent(k).width, 75);
    }
}

TEST(LayoutGroup, AcrossTheRowChildrenFillOrKeepTheirHeightByAlignment) {
    UiScene s;
    auto* group = s.Box("row", {0, 0}, {300, 100});
    auto* h = group->AddComponent<HorizontalLayoutGroup>();
    h->SetPadding({0, 0, 10, 10});
    h->SetChildAlignment(Alignment::LowerRight);
    auto* a = s.Box("a", {0, 0}, {50, 30}, group);
    Canvas::UpdateCanvases(s.world);
    EXPECT_EQ(InParent(a), (Rect{100, -40, 50, 30}));  // at the right, resting on the bottom padding

    h->SetChildControlHeight(true);
    h->SetChildForceExpandHeight(true);
    Canvas::UpdateCanvases(s.world);
    // Height becomes 100 less the padding of 10 above and below. Width is not controlled, so it
    // stays 50 and the child stays at the right.
    EXPECT_EQ(InParent(a), (Rect{100, -40, 50, 80}));
}

TEST(ContentSizeFitter, WrapsAGroupAndTextsWrapToTheWidthTheirGroupGives) {
    UiScene s;
    auto* list = s.Box("list", {0, 0}, {300, 10});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({10, 10, 10, 10});
    v->SetSpacing(4);
    v->SetChildControlWidth(true);
    v->SetChildControlHeight(true);
    list->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    auto* shortText = s.Box("short", {0, 0}, {10, 10}, list)->AddComponent<Text>();
    shortText->SetFont(DejaVu());
    shortText->SetFontSize(20);
    shortText->SetText("One line");
    auto* longText = s.Box("long", {0, 0}, {10, 10}, list)->AddComponent<Text>();
    longText->SetFont(DejaVu());
    longText->SetFontSize(20);
    longText->SetText("A longer sentence that cannot fit on one line of two hundred and eighty units");
    // Widths have to settle before heights: the group gives each text 300 - 20 = 280, the long
    // text wraps to that, and only then are its height, the group's and the fitted list's known.
    Canvas::UpdateCanvases(s.world);

    float line = shortText->preferredHeight();
    EXPECT_GT(line, 15);
    EXPECT_FLOAT_EQ(longText->transform().rect().width, 280);
    float tall = longText->transform().rect().height;
    EXPECT_GE(tall, 2.9f * line);  // wrapped to three lines or more at 280 wide
    EXPECT_FLOAT_EQ(list->transform().rect().height, 10 + line + 4 + tall + 10);
    // With y up, the long text's top edge lies one spacing of 4 below the short text's bottom
    // edge.
    EXPECT_FLOAT_EQ(InParent(longText->gameObject()).y + tall, InParent(shortText->gameObject()).y - 4);
}

TEST(ContentSizeFitter, FitsATextToItsUnwrappedWidthOrAnImageToItsSprite) {
    UiScene s;
    auto* text = s.Box("label", {0, 0}, {10, 10})->AddComponent<Text>();
    text->SetFont(DejaVu());
    text->SetFontSize(30);
    text->SetText("Withdraw");
    auto* fit = text->gameObject()->AddComponent<ContentSizeFitter>();
    fit->SetHorizontalFit(ContentSizeFitter::Fit::PreferredSize);
    fit->SetVerticalFit(ContentSizeFitter::Fit::PreferredSize);
    Canvas::UpdateCanvases(s.world);
    glm::vec2 size = text->transform().rect().size();
    EXPECT_GT(size.x, 100);
    EXPECT_FLOAT_EQ(size.y, text->preferredHeight());
    text->SetText("<b>Withdraw</b>");
    Canvas::UpdateCanvases(s.world);
    EXPECT_GT(text->transform().rect().width, size.x);  // bold is wider; tags take no room

    auto* image = s.ImageBox("icon", {0, 0}, {10, 10});
    image->SetSprite(std::make_shared<Sprite>(std::make_shared<PixelImage>(48, 20, Color::White())));
    auto* imageFit = image->gameObject()->AddComponent<ContentSizeFitter>();
    imageFit->SetHorizontalFit(ContentSizeFitter::Fit::PreferredSize);
    Canvas::UpdateCanvases(s.world);
    // Only the horizontal fit is set, so the width follows the sprite while the height stays 10,
    // not the sprite's 20.
    EXPECT_EQ(image->transform().rect().size(), glm::vec2(48, 10));
}

}  // namespace
