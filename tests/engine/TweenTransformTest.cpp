/*
 * Checks the tweens that drive a RectTransform: local, anchored and world position, scale and
 * rotation. The tests animate a child under a parent, so that world-space tweens have a parent
 * transform to account for. Each starts tweens on that child, steps the world by 0.1 s frames and
 * compares what the transform reports.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class TweenTransformTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(0.1f);
        }
    }
    World world;
    // Members are initialised in declaration order: the world first, then the parent that the
    // child is given, then the reference into the child.
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("child", parent);
    RectTransform& t = go->transform();
};

TEST_F(TweenTransformTest, SingleAxisMovesLeaveTheOtherAxesToOtherTweens) {
    t.SetLocalPosition({1, 2, 3});
    Tweens::LocalMoveX(t, 10, 0.2f);
    Tweens::LocalMoveY(t, -10, 0.4f);
    // The x move ends after two frames while y goes on for two more. If either wrote the whole
    // vector, it would undo the other; z keeps its 3.
    Frames(4);
    EXPECT_EQ(t.localPosition(), glm::vec3(10, -10, 3));

    t.SetAnchoredPosition({5, 6});
    Tweens::AnchorPosY(t, 60, 0.2f);
    Tweens::AnchorPosX(t, 50, 0.1f);
    Frames(2);
    EXPECT_EQ(t.anchoredPosition(), glm::vec2(50, 60));
    Tweens::AnchorPos(t, {1, 1}, 0.1f);
    Frames(1);
    EXPECT_EQ(t.anchoredPosition(), glm::vec2(1, 1));

    // Off the parent's centre, the axis left alone keeps its anchored position to the bit.
    t.SetAnchors({0.337f, 0.337f}, {0.337f, 0.337f});
    t.SetAnchoredPosition({0.7f, 0.7f});
    Tweens::LocalMoveY(t, 10, 0.1f);
    Frames(1);
    // Exact, since a value converted to a local position and back could differ in its last bits.
    // The axis being moved does go through a conversion, hence the EXPECT_NEAR at the end.
    EXPECT_EQ(t.anchoredPosition().x, 0.7f);
    float y = t.anchoredPosition().y;
    Tweens::LocalMoveX(t, 10, 0.1f);
    Frames(1);
    EXPECT_EQ(t.anchoredPosition().y, y);
    EXPECT_NEAR(t.localPosition().x, 10, 1e-5f);
}

TEST_F(TweenTransformTest, WorldMoveLandsOnTheWorldPositionUnderAScaledParent) {
    parent->transform().SetLocalPosition({100, 50, 0});
    parent->transform().SetLocalScale(glm::vec3(2));
    // The parent's offset and scale have to be taken out: x becomes (300 - 100) / 2 = 100 in local
    // terms.
    Tweens::Move(t, {300, -20, 0}, 0.3f);
    Frames(3);
    glm::vec3 p = t.position();
    EXPECT_NEAR(p.x, 300, 1e-3);
    EXPECT_NEAR(p.y, -20, 1e-3);
}

TEST_F(TweenTransformTest, Scales) {
    Tweens::Scale(t, 0.95f, 0.2f);
    Frames(2);
    EXPECT_EQ(t.localScale(), glm::vec3(0.95f));
    Tweens::Scale(t, glm::vec3(1, 2, 3), 0.1f);
    Frames(1);
    EXPECT_EQ(t.localScale(), glm::vec3(1, 2, 3));
}

TEST_F(TweenTransformTest, RotateTakesTheShortestArcToTheEulerAngles) {
    t.SetLocalEulerAngles({0, 0, 10});
    Tweens::LocalRotate(t, {0, 0, -30}, 1).SetEase(Ease::Linear);
    // From 10 to -30 is 40 degrees, so halfway is -10, read back as 350.
    Frames(5);
    // Through 350 degrees, not the long way round past 180.
    EXPECT_NEAR(t.localEulerAngles().z, 350, 1e-3);
    Frames(5);
    EXPECT_NEAR(t.localEulerAngles().z, 330, 1e-3);

    // World rotation, in the transform's own Euler convention, under a rotated parent.
    parent->transform().SetLocalEulerAngles({0, 0, 45});
    Tweens::Rotate(t, {0, 180, -30}, 0.47f);
    Frames(5);
    RectTransform& probe = GameObject::Create("probe")->transform();
    probe.SetLocalEulerAngles({0, 180, -30});
    // The probe has no parent, so its local angles are its world rotation. A quaternion and its
    // negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), probe.rotation())), 1, 1e-5);
}

TEST_F(TweenTransformTest, ObjectDestroyedAtTheEndOfTheFrameStopsItsTween) {
    int updates = 0;
    Tween move = Tweens::LocalMoveX(t, 10, 1).OnUpdate([&] { ++updates; });
    Frames(1);
    Object::Destroy(parent);  // takes the child with it at the end of the frame
    Frames(3);
    // Destroy takes effect after the tweens of frame 2 have moved, so that frame still counts;
    // frames 3 and 4 add nothing.
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(move.IsActive());
}

}  // namespace
