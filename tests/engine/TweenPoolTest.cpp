#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Tweens of one value through plain functions live by value in pools, one per kind of value;
// the rest are nodes. These are the cases the pools could get wrong.
class TweenPoolTest : public ::testing::Test {
protected:
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            world.Step(dt);
        }
    }

    World world;
};

// Pools and nodes advance together in the order the tweens were made: completions come in that
// order, and of two tweens writing one value the one made last writes last.
TEST_F(TweenPoolTest, TweensOfEveryKindRunInTheOrderTheyWereMade) {
    auto* go = GameObject::Create("go");
    std::vector<std::string> done;
    float shared = 0;
    Tweens::To(shared, 10, 0.2f).OnComplete([&] { done.push_back("pooled float"); });
    Tweens::Value(0, 20, 0.2f, [&](float v) { shared = v; }).OnComplete([&] { done.push_back("node"); });
    Tweens::LocalMoveX(go->transform(), 5, 0.2f).OnComplete([&] { done.push_back("pooled move"); });
    Tweens::To(shared, 30, 0.2f).OnComplete([&] { done.push_back("last float"); });
    Tweens::Scale(go->transform(), 2, 0.2f).OnComplete([&] { done.push_back("pooled scale"); });
    Frames(2);
    EXPECT_EQ(done, (std::vector<std::string>{"pooled float", "node", "pooled move", "last float",
                                              "pooled scale"}));
    EXPECT_EQ(shared, 30);
}

// A callback kills a tween still to come this frame (it does not move again), one already passed
// (it keeps its value and leaves), and starts new ones (they move from the next frame).
TEST_F(TweenPoolTest, CallbacksKillAndStartPooledTweensMidFrame) {
    float before = 0, after = 0, started = 0;
    Tween passed = Tweens::To(before, 1, 1).SetEase(Ease::Linear);
    Tween trigger;
    Tween later;
    bool once = false;
    trigger = Tweens::Value(0, 1, 1, [](float) {}).OnUpdate([&] {
        if (once) {
            return;
        }
        once = true;
        passed.Kill();
        later.Kill();
        Tweens::To(started, 1, 1).SetEase(Ease::Linear);
    });
    later = Tweens::To(after, 1, 1).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_FLOAT_EQ(before, 0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(started, 0);
    EXPECT_FALSE(passed.IsActive());
    EXPECT_FALSE(later.IsActive());
    Frames(1);
    EXPECT_FLOAT_EQ(before, 0.1f);
    EXPECT_FLOAT_EQ(started, 0.1f);
    EXPECT_EQ(Tweens::ActiveCount(), 2u);
}

// In a frame where tweens ahead of it finished, a tween kept in the pass has moved within the
// pool: a callback later in that frame still reaches it, and what it counts is each tween once.
TEST_F(TweenPoolTest, CallbacksReachTweensMovedWithinTheFrame) {
    float first = 0, second = 0, kept = 0, last = 0;
    Tweens::To(first, 1, 0.1f);
    Tweens::To(second, 1, 0.1f);
    Tween moved = Tweens::To(kept, 1, 1).SetEase(Ease::Linear);
    size_t counted = 0;
    Tweens::To(last, 1, 1).OnUpdate([&] {
        if (counted == 0) {
            counted = Tweens::ActiveCount();
            moved.Kill();
        }
    });
    Frames(1);
    EXPECT_EQ(counted, 2u);
    EXPECT_FALSE(moved.IsActive());
    Frames(2);
    EXPECT_FLOAT_EQ(kept, 0.1f);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

// Completing a pooled tween runs callbacks that may start any number of tweens of its own kind:
// the one completing is not moved by them.
TEST_F(TweenPoolTest, CompletingWhileCallbacksFillThePool) {
    auto* go = GameObject::Create("go");
    std::vector<float> values(200);
    int completed = 0;
    Tween first = Tweens::LocalMoveY(go->transform(), 4, 1).OnComplete([&] {
        ++completed;
        for (float& v : values) {
            Tweens::To(v, 1, 1);
        }
    });
    first.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go->transform().localPosition().y, 4);
    EXPECT_EQ(Tweens::ActiveCount(), values.size());
    Frames(10);
    EXPECT_EQ(values.back(), 1);
}

// A pooled tween stops silently, with no callbacks, when its transform goes mid-tween, or when
// the object it was bound to with SetTarget goes.
TEST_F(TweenPoolTest, AGoneTargetStopsItsTweenSilently) {
    auto* mover = GameObject::Create("mover");
    auto* holder = GameObject::Create("holder");
    float bound = 0;
    int callbacks = 0;
    Tween move = Tweens::LocalMoveX(mover->transform(), 10, 1).OnComplete([&] { ++callbacks; });
    Tween value = Tweens::To(bound, 10, 1).SetTarget(holder).OnUpdate([&] { ++callbacks; });
    Frames(3);
    callbacks = 0;
    Object::DestroyImmediate(mover);
    Object::DestroyImmediate(holder);
    float frozen = bound;
    Frames(20);
    EXPECT_EQ(bound, frozen);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// A frame looks objects up only when one has been destroyed: an object that goes while its
// tween is paused or frozen in time, or in the middle of a frame, is never written to again.
TEST_F(TweenPoolTest, AnObjectGoneWhileItsTweenWasNotMovingIsNeverWrittenTo) {
    for (bool pause : {true, false}) {
        auto* go = GameObject::Create("go");
        Tween move = Tweens::LocalMoveX(go->transform(), 10, 1);
        Frames(2);
        if (pause) {
            move.Pause();
        } else {
            world.SetTimeScale(0);
        }
        Frames(1);
        Object::DestroyImmediate(go);
        Frames(2);
        move.Play();
        world.SetTimeScale(1);
        Frames(2);
        EXPECT_FALSE(move.IsActive()) << (pause ? "paused" : "frozen");
    }
    auto* go = GameObject::Create("go");
    float x = 0;
    Tweens::To(x, 1, 1).OnUpdate([go, gone = false]() mutable {
        if (!gone) {
            gone = true;
            Object::DestroyImmediate(go);
        }
    });
    Tween later = Tweens::Scale(go->transform(), 2, 1);
    Frames(2);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

// Put into a sequence, a pooled tween keeps what was set on it, its callbacks included.
TEST_F(TweenPoolTest, APooledTweenInASequenceKeepsItsSettings) {
    auto* go = GameObject::Create("go");
    int completed = 0;
    Tween move =
        Tweens::LocalMoveX(go->transform(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Sequence s = Tweens::NewSequence().AppendInterval(0.5f).Append(move);
    Frames(10);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 5);
    EXPECT_TRUE(move.IsActive());
    Frames(6);
    EXPECT_EQ(go->transform().localPosition().x, 10);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
