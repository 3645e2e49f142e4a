/*
 * Plays tween sequences in a World stepped by hand and checks what fires, in which order and in
 * which frame. Note turns a name into a callback that appends "name@frame" to the shared journal,
 * and Frames advances the world, so one comparison of the journal covers both order and timing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

using Journal = std::vector<std::string>;

class TweenSequenceTest : public ::testing::Test {
protected:
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            world.Step(dt);
        }
    }
    // Records `what` with the frame it happened in.
    std::function<void()> Note(std::string what) {
        // The frame count is read when the callback runs, not when Note is called.
        return [this, what] { journal.push_back(what + "@" + std::to_string(world.frameCount())); };
    }

    World world;
    Journal journal;
};

TEST_F(TweenSequenceTest, CallbackIntervalCallbackRunsInOrder) {
    Tweens::NewSequence().AppendCallback(Note("bar")).AppendInterval(0.3f).AppendCallback(Note("match"));
    Frames(5);
    EXPECT_EQ(journal, (Journal{"bar@1", "match@3"}));
}

TEST_F(TweenSequenceTest, StepsStartWhenReachedAndJoinRunsAlongside) {
    auto* go = GameObject::Create("icon");
    RectTransform& t = go->transform();
    Sequence s = Tweens::NewSequence();
    // The x move runs from 0 to 0.2 s and the y move from 0.2 to 0.4 s. Join starts the scale
    // together with y, so it ends at 0.3 s. The inserted callback has an absolute time and does
    // not push back what is appended after it.
    s.Append(Tweens::LocalMoveX(t, 10, 0.2f).SetEase(Ease::Linear).OnComplete(Note("first")))
        .Append(Tweens::LocalMoveY(t, 4, 0.2f).SetEase(Ease::Linear).OnComplete(Note("second")))
        .Join(Tweens::Scale(t, 3, 0.1f).OnComplete(Note("scale")))
        .InsertCallback(0.1f, Note("inserted"))
        .AppendCallback(Note("last"))
        .OnComplete(Note("done"));
    Frames(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 5);
    t.SetLocalPosition({t.localPosition().x, 2, 0});  // the second move starts from here
    Frames(2);
    EXPECT_EQ(t.localPosition().x, 10);
    // Halfway from 2 to 4. A start read when the sequence was built would give 2 here.
    EXPECT_FLOAT_EQ(t.localPosition().y, 3);
    Frames(2);
    EXPECT_EQ(t.localPosition(), glm::vec3(10, 4, 0));
    EXPECT_EQ(t.localScale(), glm::vec3(3));
    EXPECT_EQ(journal, (Journal{"inserted@1", "first@2", "scale@3", "second@4", "last@4", "done@4"}));
    EXPECT_FALSE(s.IsActive());
}

class TweenSequenceKillTest : public TweenSequenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TweenSequenceKillTest, CompletingRunsWhatIsStillDueInOrder) {
    bool complete = GetParam();
    float x = 0;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback(Note("a"))
        .Append(Tweens::Value(0, 1, 0.5f, [&](float v) { x = v; }).OnComplete(Note("value")))
        .AppendCallback(Note("b"))
        .AppendInterval(1)
        .OnComplete(Note("done"));
    Frames(2);
    // At 0.2 s the 0.5 s value tween is still running. Completing plays the rest inside Kill,
    // hence the stamps @2; the 20 frames after it show that nothing fires later.
    s.Kill(complete);
    EXPECT_FALSE(s.IsActive());
    Frames(20);
    if (complete) {
        EXPECT_EQ(x, 1);
        EXPECT_EQ(journal, (Journal{"a@1", "value@2", "b@2", "done@2"}));
    } else {
        EXPECT_LT(x, 1);
        EXPECT_EQ(journal, (Journal{"a@1"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Kill, TweenSequenceKillTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Completing" : "Stopping"; });

TEST_F(TweenSequenceTest, RestartLoopsRewindAndReplay) {
    float x = 0;
    Tweens::NewSequence()
        .Append(Tweens::Value(0, 1, 0.2f, [&](float v) { x = v; }).SetEase(Ease::Linear))
        .AppendCallback(Note("end"))
        .SetLoops(2)
        .OnComplete(Note("done"));
    Frames(3);
    // 0.3 s is 0.1 s into the second 0.2 s loop. "end" fires once per loop, "done" once for the
    // whole sequence.
    EXPECT_FLOAT_EQ(x, 0.5f);
    Frames(1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(journal, (Journal{"end@2", "end@4", "done@4"}));
}

TEST_F(TweenSequenceTest, DestroyedChildTargetIsSkippedAndTheRestPlays) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    Tweens::NewSequence()
        .Append(Tweens::LocalMoveX(a->transform(), 5, 0.2f).OnComplete(Note("a")))
        .Append(Tweens::LocalMoveX(b->transform(), 5, 0.2f).OnComplete(Note("b")))
        .AppendCallback(Note("end"));
    Frames(1);
    // The dead tween keeps its 0.2 s slot but reports nothing: b still runs from 0.2 to 0.4 s and
    // ends in frame 4.
    Object::DestroyImmediate(a);
    Frames(4);
    EXPECT_EQ(b->transform().localPosition().x, 5);
    EXPECT_EQ(journal, (Journal{"b@4", "end@4"}));
}

TEST_F(TweenSequenceTest, OnlyUnstartedFreeTweensCanBeAdded) {
    CapturingLogSink log;
    float x = 0;
    Tween started = Tweens::Value(0, 1, 1, [&](float v) { x = v; });
    Frames(1);
    Sequence s = Tweens::NewSequence();
    // Two refusals: `started` has already advanced a frame, and a sequence can't contain itself.
    // The refused tween goes on playing by itself.
    s.AppendInterval(1).Append(started).Append(s);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    Frames(1);
    EXPECT_TRUE(started.IsActive());
    s.AppendCallback(Note("late"));  // the sequence has started
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

}  // namespace
