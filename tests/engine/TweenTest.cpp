/*
 * Drives a World through a chosen number of fixed time steps and checks where tweens stand after
 * each stretch. The fixture owns the world and one float that many of the tweens move, so a test
 * creates its tweens, runs frames, and then reads the float, the completion counters or the
 * handle. Callbacks capture locals by reference, so a tween has to be finished, killed or no
 * longer stepped once those locals are gone. Expected values follow from elapsed time divided by
 * duration, which is why most tests pick linear easing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    // With the default step ten frames make one second, so a 1 s linear tween from 0 to 1 stands
    // near 0.3 after Frames(3).
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            world.Step(dt);
        }
    }
    // Narrowed to int so that it compares with the int counters. Each test gets a new fixture and
    // so a new world, which makes this the number of steps the test has run.
    int Frame() const { return static_cast<int>(world.frameCount()); }

    World world;
    float x = 0;
    // Both lambdas capture the fixture, so x can be changed from outside between frames and the
    // tween reads its start from it. Linear easing keeps the expected value equal to the elapsed
    // share of the way.
    Tween Linear(float to, float duration) {
        return Tweens::To([this] { return x; }, [this](float v) { x = v; }, to, duration)
            .SetEase(Ease::Linear);
    }
};

// One duration cut into equal steps; frames is the step on which the tween has to end, for example
// 0.3 s at 0.1 s gives 3.
struct ExactCase {
    float duration;
    float step;
    int frames;
};

// GoogleTest finds this by argument lookup and prints a failing case in words instead of raw
// bytes.
void PrintTo(const ExactCase& c, std::ostream* os) {
    *os << c.duration << " s at " << c.step << " s";
}

class TweenExactTest : public TweenTest, public ::testing::WithParamInterface<ExactCase> {};

TEST_P(TweenExactTest, EndsOnItsLastFrameExactlyOnTheEndValue) {
    auto [duration, step, frames] = GetParam();
    auto* go = GameObject::Create("mover");
    // Start and end are chosen so that start + (end - start) may miss the end in the last bit of a
    // float. The exact comparison below therefore needs the final frame to set the end value
    // itself.
    go->transform().SetLocalPosition({0.1f, 0, 0});
    const glm::vec3 end{0.7f, -3.3f, 0};
    int completedAt = 0;
    Tweens::LocalMove(go->transform(), end, duration).OnComplete([&] { completedAt = Frame(); });
    // One frame short of the end: rounding in the summed steps must not finish the tween early.
    Frames(frames - 1, step);
    EXPECT_NE(go->transform().localPosition(), end);
    EXPECT_EQ(completedAt, 0);
    Frames(1, step);
    EXPECT_EQ(go->transform().localPosition(), end);
    EXPECT_EQ(completedAt, frames);
    // Frames past the end: a second completion would overwrite completedAt with a later frame
    // number.
    Frames(3, step);
    EXPECT_EQ(completedAt, frames);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

// Steps such as 1/60 and 0.01 have no exact float form, so 60 or 47 of them need not add up to the
// duration exactly. The tween must still end on that frame, neither one earlier nor one later.
INSTANTIATE_TEST_SUITE_P(Steps, TweenExactTest,
                         ::testing::Values(ExactCase{0.3f, 0.1f, 3}, ExactCase{1.0f, 1.0f / 60, 60},
                                           ExactCase{0.2f, 0.05f, 4}, ExactCase{0.47f, 0.01f, 47}));

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartIsReadWhenTheDelayEnds) {
    Tweens::To([this] { return x; }, [this](float v) { x = v; }, 10.0f, 1.0f).SetDelay(0.2f);
    Frames(1);
    EXPECT_EQ(x, 0);
    x = 2;  // moved during the delay: the tween starts from here
    Frames(6);
    // Seven frames are 0.7 s, of which 0.2 s is delay, so the tween is half way. OutQuad at 0.5
    // gives 1 - 0.5 * 0.5 = 0.75 of the 8 units between 2 and 10, so x is 8.
    EXPECT_FLOAT_EQ(x, 2 + 8 * 0.75f);
    Frames(5);
    EXPECT_EQ(x, 10);
}

// Starts one tween from its first Update and records what that tween sets. The field begins at -1,
// a value outside the 0 to 1 range, so -1 means the setter has not run yet.
class Spawner : public Behaviour {
public:
    void Update() override {
        if (!spawned) {
            spawned = true;
            Tweens::Value(0, 1, 1, [this](float v) { fromUpdate = v; }).SetEase(Ease::Linear);
        }
    }
    bool spawned = false;
    float fromUpdate = -1;
};

TEST_F(TweenTest, TweensMadeInUpdateMoveThisFrameThoseMadeByTweenCallbacksNextFrame) {
    auto* spawner = GameObject::Create("s")->AddComponent<Spawner>();
    float fromCallback = -1;
    // The duration equals one frame, so the completion falls on the frame's end and leaves no time
    // over for the tween it starts. That one first moves in the second frame.
    Tweens::Value(0, 1, 0.1f, [](float) {}).OnComplete([&] {
        Tweens::Value(0, 1, 1, [&](float v) { fromCallback = v; }).SetEase(Ease::Linear);
    });
    Frames(1);
    EXPECT_FLOAT_EQ(spawner->fromUpdate, 0.1f);
    EXPECT_EQ(fromCallback, -1);
    Frames(1);
    EXPECT_FLOAT_EQ(fromCallback, 0.1f);
}

// A tween made by a callback that stands for an earlier moment of the frame moves in that frame,
// as far into its time as that moment lies before the frame's end: a sequence's opening callback
// (the sequence made before the frame, so a whole frame) and a completion that overshot its end.
TEST_F(TweenTest, TweensMadeByCallbacksForAnEarlierMomentMoveInTheSameFrame) {
    float fromOpening = -1;
    float fromOvershoot = -1;
    // The interval keeps the sequence running for the whole test; its callback stands at time 0,
    // so the tween made there gets the full 0.1 s of the first frame.
    Tweens::NewSequence()
        .AppendCallback(
            [&] { Tweens::Value(0, 1, 1, [&](float v) { fromOpening = v; }).SetEase(Ease::Linear); })
        .AppendInterval(1);
    // Ends at 0.25 s, half way through the third frame. The 0.05 s left until 0.3 s goes to the
    // tween made on completion, which then reaches 0.15 a frame later.
    Tweens::Value(0, 1, 0.25f, [](float) {}).OnComplete([&] {
        Tweens::Value(0, 1, 1, [&](float v) { fromOvershoot = v; }).SetEase(Ease::Linear);
    });
    Frames(1);
    EXPECT_FLOAT_EQ(fromOpening, 0.1f);
    EXPECT_EQ(fromOvershoot, -1);
    Frames(2);
    EXPECT_FLOAT_EQ(fromOpening, 0.3f);
    EXPECT_NEAR(fromOvershoot, 0.05f, 1e-6);
    Frames(1);
    EXPECT_NEAR(fromOvershoot, 0.15f, 1e-6);
}

// The length of values sets how many frames a case runs. A row that goes on past completedAt also
// checks that the last value holds.
struct LoopCase {
    const char* name;
    // -1 repeats without end.
    int loops;
    LoopType type;
    std::vector<float> values;  // after each 0.25 s frame of a 1 s linear 0 -> 1 tween
    int completedAt;            // 0: still running after the listed frames
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, PlaysEachLoopAndCompletesOnce) {
    const LoopCase& c = GetParam();
    int completions = 0, completedAt = 0;
    Tween t = Linear(1, 1).SetLoops(c.loops, c.type).OnComplete([&] {
        ++completions;
        completedAt = Frame();
    });
    // Multiples of 0.25 are exact in binary, so the whole list can be compared with plain
    // equality.
    std::vector<float> seen;
    for (size_t i = 0; i < c.values.size(); ++i) {
        world.Step(0.25f);
        seen.push_back(x);
    }
    EXPECT_EQ(seen, c.values);
    EXPECT_EQ(completedAt, c.completedAt);
    EXPECT_EQ(completions, c.completedAt > 0 ? 1 : 0);
    EXPECT_EQ(t.IsActive(), c.completedAt == 0);
}

// On an inner loop boundary Restart already shows the start of the next loop, so frame 4 gives 0,
// while the last boundary, frame 8, gives the end value 1. Yoyo shows 1 at its first turn and ends
// on 0 after an even number of loops, on 1 after an odd number. The names become part of the test
// names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(
        LoopCase{"RestartTwice", 2, LoopType::Restart, {.25f, .5f, .75f, 0, .25f, .5f, .75f, 1, 1}, 8},
        LoopCase{"YoyoTwice", 2, LoopType::Yoyo, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, 0}, 8},
        LoopCase{"YoyoThrice",
                 3,
                 LoopType::Yoyo,
                 {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1},
                 12},
        LoopCase{"YoyoEndless",
                 -1,
                 LoopType::Yoyo,
                 {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1, .75f},
                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        x = 0;
        // Captured by reference inside the loop body; the tween is dead before the body ends, so
        // the next round does not reach the old counter.
        int completions = 0;
        Tween t = Linear(1, 1).OnComplete([&] { ++completions; });
        Frames(3);
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_FLOAT_EQ(x, complete ? 1.0f : 0.3f);
        EXPECT_EQ(completions, complete ? 1 : 0);
        Frames(10);
        // The handle is already dead. In the round without completing, a kill that still acted
        // would move x from 0.3 to 1 and count a completion.
        t.Kill(true);
        EXPECT_FLOAT_EQ(x, complete ? 1.0f : 0.3f);
        EXPECT_EQ(completions, complete ? 1 : 0);
    }
}

TEST_F(TweenTest, CompletingEndlessYoyoEndsOnTheEndValue) {
    Tween t = Linear(1, 1).SetLoops(-1, LoopType::Yoyo);
    Frames(15);  // in a backward loop
    // At 1.5 s x is on its way down from 1 to 0. An endless tween has no last loop to take its
    // result from, so completing has to settle on the end value, not the start.
    t.Kill(true);
    EXPECT_EQ(x, 1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    int completions = 0;
    Tweens::LocalMoveX(a->transform(), 10, 1).OnComplete([&] { ++completions; });
    Tweens::Scale(a->transform(), 2, 1).OnComplete([&] { ++completions; });
    Tweens::LocalMoveX(b->transform(), 10, 1);
    Frames(2);
    EXPECT_TRUE(Tweens::IsTweening(&a->transform()));
    // The count covers both the move and the scale, as the two share the transform as their
    // target.
    EXPECT_EQ(Tweens::Kill(&a->transform(), true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(a->transform().localPosition().x, 10);
    EXPECT_EQ(a->transform().localScale(), glm::vec3(2));
    EXPECT_FALSE(Tweens::IsTweening(&a->transform()));
    EXPECT_TRUE(Tweens::IsTweening(&b->transform()));
    // Without the second argument the tween stops where it is, so b stays short of 10.
    EXPECT_EQ(Tweens::Kill(&b->transform()), 1);
    Frames(1);
    EXPECT_LT(b->transform().localPosition().x, 10);
}

// A component with one plain field, for binding a tween to something other than a transform.
class Label : public Component {
public:
    float value = 0;
};

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
    auto* go = GameObject::Create("target");
    auto* label = go->AddComponent<Label>();
    int calls = 0;
    Tween move =
        Tweens::LocalMoveY(go->transform(), 5, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
    // A raw pointer in the setter is safe while the tween is bound to the label.
    Tween value = Tweens::To([label] { return label->value; }, [label](float v) { label->value = v; }, 1, 1)
                      .SetTarget(label)
                      .OnComplete([&] { ++calls; });
    Frames(2);
    // Both calls come from OnUpdate, one per frame; neither completion has run.
    EXPECT_EQ(calls, 2);
    // From here label dangles, so the value tween must not call its getter or setter again.
    Object::DestroyImmediate(go);
    // Twice the length of the tweens, so a completion that was merely late would show up in calls.
    Frames(20);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    move.Kill(true);
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
    int updates = 0;
    Linear(1, 0.3f).OnUpdate([&] { ++updates; });
    Frames(1);
    world.SetTimeScale(0);
    Frames(10);
    // One frame of 0.1 s out of 0.3 s is a third. At scale zero the update callback rests too,
    // which is why updates stays at 1.
    EXPECT_FLOAT_EQ(x, 1.0f / 3);
    EXPECT_EQ(updates, 1);
    world.SetTimeScale(1);
    Frames(2);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(updates, 3);
}

TEST_F(TweenTest, PauseAndPlay) {
    Tween t = Linear(1, 1);
    Frames(2);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Frames(5);
    EXPECT_FLOAT_EQ(x, 0.2f);
    t.Play();
    // Two frames before the pause and eight after it make the full second; the five paused frames
    // do not count.
    Frames(8);
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, FailingCallbacksAreLoggedAndOthersGoOn) {
    CapturingLogSink log;
    int setterCalls = 0;
    float other = 0;
    Tweens::Value(0, 1, 0.2f, [](float) {}).OnComplete([] { throw std::runtime_error("complete failed"); });
    Tweens::Value(0, 1, 0.2f, [&](float) {
        ++setterCalls;
        throw std::runtime_error("setter failed");
    });
    // Made last, so it comes after both failing tweens in every pass and shows that an exception
    // in one does not end the pass.
    Tween fine = Tweens::Value(0, 1, 0.2f, [&](float v) { other = v; });
    Frames(3);
    EXPECT_EQ(other, 1);
    EXPECT_FALSE(fine.IsActive());
    EXPECT_EQ(setterCalls, 1);  // a failing setter stops its own tween
    EXPECT_EQ(log.Count(LogLevel::Exception), 2);
    EXPECT_TRUE(log.Contains("complete failed"));
    EXPECT_TRUE(log.Contains("setter failed"));
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
    Tween t = Linear(1, 0.1f);
    Frames(1);
    EXPECT_FALSE(t.IsActive());
    // Settings on a finished tween are ignored and the chain still returns a usable handle. The
    // callback fails the test if it runs.
    t.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); });
    t.Kill(true);
    // A handle that was never given a tween behaves like a finished one.
    Tween none;
    EXPECT_FALSE(none.IsActive());
    none.Kill();
}

TEST_F(TweenTest, KillingOwnTweenFromItsUpdateCallback) {
    int completions = 0;
    // Declared before it is assigned because the callback captures it by reference; the assignment
    // is done by the time the first frame calls it.
    Tween t;
    t = Linear(1, 1).OnUpdate([&] {
        if (x >= 0.3f) {
            // Runs in the third frame while the manager is still advancing this tween. It sets x
            // to 1 and completes, and the rest of that advance must not complete it again.
            t.Kill(true);
        }
    });
    t.OnComplete([&] { ++completions; });
    Frames(3);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillCompleteOrClearAnything) {
    auto* go = GameObject::Create("go");
    int replaced = 0;
    // Completing a target's tweens whose completion starts a new one on that target.
    Tweens::Scale(go->transform(), 2, 1).OnComplete([&] {
        Tweens::Scale(go->transform(), 1, 1).OnComplete([&] { ++replaced; });
    });
    // The result is 1: the tween started by the completion is neither counted nor killed,
    // otherwise this call could go on for ever with callbacks that keep starting new ones.
    EXPECT_EQ(Tweens::Kill(&go->transform(), true), 1);
    EXPECT_TRUE(Tweens::IsTweening(&go->transform()));

    // A sequence completed from one of its own callbacks.
    Sequence s = Tweens::NewSequence();
    int last = 0;
    // Completing from the first callback still runs the callbacks that lie ahead, so last becomes
    // 1 in one frame although the interval lasts 5 s.
    s.AppendCallback([&] { s.Kill(true); }).AppendInterval(5).AppendCallback([&] { ++last; });
    Frames(1);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(s.IsActive());

    // Everything dropped from inside an update callback, including the running tween.
    Linear(1, 1).OnUpdate([&] { TweenManager::Of(world).Clear(); });
    Linear(1, 1);
    Frames(1);
    // This includes the tween started on the first object's completion, and replaced stays 0
    // because clearing does not complete what it drops.
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    EXPECT_EQ(replaced, 0);
}

// The manager drops finished tweens in the pass that advances them; the rest keep their order,
// also when a callback takes an already passed tween into a sequence.
TEST_F(TweenTest, FinishedTweensLeaveInThePassAndTheRestKeepTheirOrder) {
    std::vector<int> order;
    // Even numbers last one frame, odd ones a full second. Each setter adds its own number, so the
    // list shows the order of the pass.
    for (int i = 0; i < 5; ++i) {
        Tweens::Value(0, 1, i % 2 == 0 ? 0.1f : 1.0f, [&order, i](float) { order.push_back(i); });
    }
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    order.clear();
    Frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_EQ(Tweens::ActiveCount(), 2u);

    Tween waiting = Linear(5, 0.2f).SetDelay(0.25f);  // still waiting when it is taken
    Frames(1);
    Sequence sequence;
    Tweens::Value(0, 1, 1, [&](float) {
        // An unset handle has id 0, so the sequence is made once. The waiting tween is older and
        // has already had its turn in this pass when it is taken.
        if (sequence.id() == 0) {
            sequence = Tweens::NewSequence().Append(waiting);
        }
    });
    Frames(1);
    EXPECT_TRUE(sequence.IsActive());
    order.clear();
    Frames(3);
    // The sequence has run 0.3 s: 0.25 s of delay and 0.05 s of the 0.2 s move, a quarter of the
    // way to 5.
    EXPECT_FLOAT_EQ(x, 1.25f);  // the sequence plays the delay again from its own start
    Frames(3);
    // Six frames since the list was cleared. The last is the tenth overall, on which tweens 1 and
    // 3 reach their end and still call their setters.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 1, 3, 1, 3, 1, 3, 1, 3, 1, 3}));
}

}  // namespace
