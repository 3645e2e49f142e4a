/*
 * Checks how a rectangle's size and position follow from its anchors, pivot, offsets and parents.
 * The fixture supplies a 750 x 1334 canvas; the tests hang objects below it, change their settings
 * and compare the results with values worked out by hand. A table of cases covers single objects,
 * and later tests cover nesting, reparenting, rotation and values kept between reads.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Compares each component to within 0.001, since rotations and scales leave small rounding errors.
bool Near(glm::vec3 a, glm::vec3 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-3f));
}
bool Near(glm::vec2 a, glm::vec2 b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-3f));
}

class RectTransformTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the World already exists when the canvas is
    // created.
    RectTransformTest() {
        canvas = GameObject::Create("canvas");
        canvas->transform().SetSizeDelta({750, 1334});
    }
    World world;
    GameObject* canvas;
};

struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Given as x, y, width, height with the pivot at the origin, so a centred 100 x 50 object
    // starts at -50, -25.
    Rect expectedRect;           // in the object's own space
    glm::vec2 expectedPosition;  // local position in the parent's space (parent pivot at origin)
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class RectLayoutTest : public RectTransformTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, ComputesRectAndPosition) {
    const auto& c = GetParam();
    auto* go = GameObject::Create("o", canvas);
    auto& t = go->transform();
    t.SetAnchors(c.anchorMin, c.anchorMax);
    t.SetPivot(c.pivot);
    t.SetAnchoredPosition(c.anchoredPosition);
    t.SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(t.rect(), c.expectedRect) << c.name;
    EXPECT_TRUE(Near(glm::vec2(t.localPosition()), c.expectedPosition)) << c.name;
}

// The canvas pivot is its centre, so its edges lie at x = -375 and 375 and y = -667 and 667. For
// "stretch" the size is 750 - 20 = 730 by 1334 - 40 = 1294, and the rect starts at minus half of
// that. For "top left" the anchor is the corner (-375, 667), to which the anchored position (30,
// -40) is added, and the rect hangs from y = -100 up to its pivot at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayoutTest,
    ::testing::Values(
        // A point anchor keeps the size delta as the size.
        LayoutCase{"centre point",
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {0.5f, 0.5f},
                   {10, 20},
                   {100, 50},
                   {-50, -25, 100, 50},
                   {10, 20}},
        // Full stretch follows the parent; negative size delta insets it.
        LayoutCase{
            "stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {-365, -647, 730, 1294}, {0, 0}},
        // Top-left anchor with a top-left pivot.
        LayoutCase{"top left",
                   {0, 1},
                   {0, 1},
                   {0, 1},
                   {30, -40},
                   {200, 100},
                   {0, -100, 200, 100},
                   {-375 + 30, 667 - 40}},
        // Horizontal stretch along the bottom edge, pivot at the bottom.
        LayoutCase{
            "bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 120}, {-375, 0, 750, 120}, {0, -667 + 10}}),
    [](const auto& info) {
        // GoogleTest rejects spaces in parameter names, so "centre point" becomes "centre_point".
        // The cast is needed because isalnum is undefined for negative char values.
        std::string n = info.param.name;
        for (auto& ch : n) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return n;
    });

TEST_F(RectTransformTest, OffsetsMoveEdges) {
    auto& t = GameObject::Create("o", canvas)->transform();
    // With the anchors on the parent's corners, the offsets are measured from the canvas edges:
    // insets of 10 and 30 leave a width of 710, and insets of 20 and 40 a height of 1274.
    t.SetAnchors({0, 0}, {1, 1});
    t.SetOffsetMin({10, 20});
    t.SetOffsetMax({-30, -40});
    EXPECT_EQ(t.rect().width, 750 - 40);
    EXPECT_EQ(t.rect().height, 1334 - 60);
    EXPECT_TRUE(Near(t.offsetMin(), {10, 20}));
    EXPECT_TRUE(Near(t.offsetMax(), {-30, -40}));
}

TEST_F(RectTransformTest, NestedScaleAndRotationReachTheWorld) {
    auto* parent = GameObject::Create("parent", canvas);
    parent->transform().SetAnchoredPosition({100, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    auto* child = GameObject::Create("child", parent);
    child->transform().SetAnchoredPosition({10, 0});
    // Rotated 90° and doubled: (10, 0) lands 20 units above the parent.
    EXPECT_TRUE(Near(child->transform().position(), {100, 20, 0}));
    EXPECT_TRUE(Near(child->transform().lossyScale(), {2, 2, 1}));
    // The point is the child's own world position, so going back through both transforms must give
    // its origin.
    EXPECT_TRUE(Near(child->transform().InverseTransformPoint({100, 20, 0}), {0, 0, 0}));
    EXPECT_NEAR(parent->transform().localEulerAngles().z, 90, 1e-3);
}

TEST_F(RectTransformTest, SetParentKeepsWorldPositionWhenAsked) {
    auto* a = GameObject::Create("a", canvas);
    a->transform().SetAnchoredPosition({100, 50});
    a->transform().SetLocalScale({2, 2, 1});
    auto* b = GameObject::Create("b", canvas);
    b->transform().SetAnchoredPosition({-200, 0});
    auto* child = GameObject::Create("child", a);
    child->transform().SetAnchoredPosition({10, 10});
    // The child sits at (100, 50) + 2 * (10, 10) = (120, 70) in the canvas.
    glm::vec3 world = child->transform().position();

    child->SetParent(b, true);
    EXPECT_TRUE(Near(child->transform().position(), world));
    // The new parent is not scaled, so the child itself has to take over the factor 2 it used to
    // inherit.
    EXPECT_TRUE(Near(child->transform().lossyScale(), {2, 2, 1}));

    child->SetParent(a, false);  // local values kept
    // Under b at (-200, 0) the kept world position (120, 70) became the local position (320, 70).
    // Moving back without keeping the world position must leave that number alone, although the
    // child now appears somewhere else.
    EXPECT_TRUE(Near(glm::vec2(child->transform().localPosition()), {320, 70}));
    EXPECT_EQ(child->parent(), a);
    // Both parents' child lists must follow the moves, not just the child's own parent pointer.
    EXPECT_EQ(a->childCount(), 1u);
    EXPECT_EQ(b->childCount(), 0u);
}

TEST_F(RectTransformTest, EulerAnglesReadBackOnEveryAxis) {
    auto& t = GameObject::Create("o", canvas)->transform();
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(0, 180, 330), glm::vec3(45, 0, 90)}) {
        t.SetLocalEulerAngles(e);
        // Different angle triples can describe one rotation, so the angles read back are turned
        // into a rotation again before comparing.
        glm::quat back = RectTransform::EulerToRotation(t.localEulerAngles());
        // A quaternion and its negative are the same rotation, hence the absolute value: a dot
        // product of 1 or -1 both mean equal.
        EXPECT_NEAR(std::abs(glm::dot(back, t.localRotation())), 1.0f, 1e-5f);
    }
}

TEST_F(RectTransformTest, MirrorAboutYIsANegativeXScale) {
    auto* go = GameObject::Create("o", canvas);
    go->transform().SetLocalEulerAngles({0, 180, 0});
    glm::vec3 corners[4];
    go->transform().GetWorldCorners(corners);
    // The lower-left corner swaps to the right side.
    EXPECT_TRUE(Near(corners[0], {50, -50, 0}));
}

// Rects are kept from one question to the next: whatever changes above an object, its rect and
// place follow at once, however often they were asked for before.
TEST_F(RectTransformTest, KeptRectsFollowEveryChangeAbove) {
    struct Change {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; they reach
        // the objects through these parameters.
        void (*apply)(GameObject& a, GameObject& b, GameObject& wide);
        glm::vec2 expectedSize;  // of the innermost object
    };
    // In each case c fills b, and b is 50 narrower and 100 lower than a, so the expected size is
    // a's size less (50, 100) unless b itself is changed.
    const Change changes[] = {
        {"the root's size",
         [](GameObject&, GameObject& b, GameObject&) {
             // The root is not a parameter, so it is reached from b through a. A root of 1000 x
             // 2000 leaves 950 x 1900 for c.
             b.parent()->parent()->transform().SetSizeDelta({1000, 2000});
         },
         {950, 1900}},
        {"anchors two levels up",
         [](GameObject& a, GameObject&, GameObject&) {
             // Half the canvas width is 375, less 50 gives 325; the height stays 1334 - 100 =
             // 1234.
             a.transform().SetAnchors({0, 0}, {0.5f, 1});
         },
         {325, 1234}},
        {"one anchor two levels up",
         [](GameObject& a, GameObject&, GameObject&) {
             // Now the height is halved instead: 667 - 100 = 567.
             a.transform().SetAnchorMax({1, 0.5f});
         },
         {700, 567}},
        {"a size with the current anchors",
         [](GameObject& a, GameObject&, GameObject&) {
             a.transform().SetSizeWithCurrentAnchors({100, 200});
         },
         {50, 100}},
        {"the lower-left edge",
         [](GameObject&, GameObject& b, GameObject&) {
             // b's insets start at 25 left and right and 50 top and bottom. Moving the left one to
             // 35 leaves 750 - 35 - 25 = 690.
             b.transform().SetOffsetMin({35, 50});
         },
         {690, 1234}},
        {"the upper-right edge",
         [](GameObject&, GameObject& b, GameObject&) {
             // The right inset shrinks from 25 to 15, so the width grows to 750 - 25 - 15 = 710.
             b.transform().SetOffsetMax({-15, -50});
         },
         {710, 1234}},
        {"a new parent two levels up",
         [](GameObject& a, GameObject&, GameObject& wide) { a.SetParent(&wide, false); },
         {1950, 0}},
    };
    for (const Change& change : changes) {
        // A new hierarchy for each change keeps the changes from adding up.
        GameObject* root = GameObject::Create("canvas");
        root->transform().SetSizeDelta({750, 1334});
        GameObject* wide = GameObject::Create("wide");
        // Used by the reparenting case: 2000 - 50 = 1950 wide, and 100 - 100 = 0 high, so a rect
        // may shrink to nothing.
        wide->transform().SetSizeDelta({2000, 100});
        GameObject* a = GameObject::Create("a", root);
        GameObject* b = GameObject::Create("b", a);
        GameObject* c = GameObject::Create("c", b);
        // All three stretch over their parents, so a change at one level has to travel down to c.
        for (GameObject* o : {a, b, c}) {
            o->transform().SetAnchors({0, 0}, {1, 1});
            o->transform().SetSizeDelta({0, 0});
        }
        b->transform().SetSizeDelta({-50, -100});
        // With the pivot in the lower-left corner the rect starts at 0, 0 and the local position
        // is minus half the size, here (-350, -617).
        c->transform().SetPivot({0, 0});
        // This read matters beyond its check: it makes c work out its rect before the change, so
        // that there is a kept value that could go stale.
        ASSERT_EQ(c->transform().rect().size(), glm::vec2(700, 1234)) << change.name;
        ASSERT_TRUE(Near(glm::vec2(c->transform().localPosition()), {-350, -617})) << change.name;

        change.apply(*a, *b, *wide);
        glm::vec2 size = change.expectedSize;
        EXPECT_EQ(c->transform().rect(), (Rect{0, 0, size.x, size.y})) << change.name;
        EXPECT_TRUE(Near(glm::vec2(c->transform().localPosition()), -size / 2.0f)) << change.name;
        // c's own pivot must count as a change too: the size stays, while the rect's origin moves
        // to minus half of it.
        c->transform().SetPivot({0.5f, 0.5f});
        EXPECT_EQ(c->transform().rect(), (Rect{-size.x / 2, -size.y / 2, size.x, size.y})) << change.name;
    }
}

}  // namespace
