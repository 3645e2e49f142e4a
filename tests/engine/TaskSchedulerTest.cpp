/*
 * Steps a world by hand at a fixed 0.1 s and checks in which frame each kind of wait ends: delays,
 * next-frame waits, predicate waits and groups of them. Small coroutines await those waits and
 * record what happened through pointers into the test's locals, so the tests can tell a normal
 * resume from a cancellation or an unwinding. Cancellation, a throwing predicate and the end of
 * the world are driven the same way. A fixture owns the world and compares the count of live task
 * states before and after each test, so a leaked coroutine fails the test that made it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Task.h"
#include "engine/async/TaskCompletionSource.h"
#include "engine/async/WhenAll.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;

// A world stepped at a fixed 0.1 s. Every test ends by destroying the world and checking that
// no task state survived it.
class TaskSchedulerTest : public ::testing::Test {
protected:
    // The world goes first because waits still pending in it keep their task states alive. The
    // test body's own tasks are already gone by now, as its locals end before this runs.
    void TearDown() override {
        DestroyWorld();
        EXPECT_EQ(detail::TaskStateBase::LiveCount(), liveBefore_);
    }
    void DestroyWorld() { world_.reset(); }

    World& world() { return *world_; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world_->Step(kStep);
        }
    }
    // Steps until `task` completes; the frame it completed in, or -1 after `limit` frames.
    int64_t FrameOf(const Task<>& task, int limit = 100) {
        // Frames are counted from the world's start, not from this call: a task that ends two
        // steps after fifty earlier ones gives 52. A task already completed gives the current
        // frame without a step.
        for (int i = 0; i < limit && !task.IsCompleted(); ++i) {
            Step();
        }
        return task.IsCompleted() ? world_->frameCount() : -1;
    }

    CapturingLogSink log_;

private:
    // Must stay declared above the world: members initialise in order, so the count is taken
    // before the world exists.
    long liveBefore_ = detail::TaskStateBase::LiveCount();
    std::optional<World> world_{std::in_place};
};

// Notes the frame each step of a sequence of waits ended in.
Task<> TwoDelays(float first, float second, std::vector<int64_t>* frames) {
    co_await Delay(first);
    frames->push_back(World::Current().frameCount());
    co_await Delay(second);
    frames->push_back(World::Current().frameCount());
}

// Turns the way a wait ended into text. Only a cancellation is caught; any other error passes on
// into the returned task.
Task<std::string> Outcome(Task<> wait) {
    try {
        co_await wait;
    } catch (const OperationCanceledError& e) {
        co_return std::string("cancelled: ") + e.what();
    }
    co_return std::string("done");
}

// Lives in a coroutine's frame and sets the flag when that frame's locals are destroyed, whether
// the body ran to its end or was abandoned at a wait.
struct Unwound {
    bool* flag;
    ~Unwound() { *flag = true; }
};

// The shape of the panel manager's stuck guard: wait without throwing, then look at the source.
Task<> StuckGuard(float seconds, CancellationTokenSource source, bool* stuck, bool* unwound) {
    Unwound guard{unwound};
    co_await DelayNoThrow(seconds, source.Token());
    // The delay's own bool result is ignored. The source was passed by value, yet a cancel made
    // through the caller's copy is seen here.
    if (!source.IsCancellationRequested()) {
        *stuck = true;
    }
}

// Depth 5 nests six coroutines, of which only the innermost waits on the scheduler. Each inner
// guard writes to a local of the coroutine around it, so the frames have to unwind from the inside
// out.
Task<> Chain(int depth, bool* unwound) {
    Unwound guard{unwound};
    if (depth == 0) {
        co_await Delay(60);
    } else {
        bool inner = false;
        co_await Chain(depth - 1, &inner);
    }
}

// Counts normal completions only, since a cancelled wait throws past the increment. The by-value
// task keeps the shared wait alive after the caller drops its handle.
Task<> AwaitShared(Task<> shared, int* resumed) {
    co_await shared;
    ++*resumed;
}

}  // namespace

TEST_F(TaskSchedulerTest, DelaysCountScaledTimeOncePerFrame) {
    struct Case {
        float seconds;
        float timeScale;
        int64_t frame;  // at 0.1 s a frame
    };
    // At half speed a frame adds 0.05 s, so 0.3 s takes 6 frames. Zero and negative delays still
    // take one frame, even with time stopped.
    const Case cases[] = {
        {0.3f, 1.0f, 3}, {0.3f, 0.5f, 6},  {1.0f, 2.0f, 5}, {0.05f, 1.0f, 1},
        {0.0f, 1.0f, 1}, {-2.0f, 1.0f, 1}, {0.0f, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.timeScale);
        // The free Delay goes to the current world, which has to be this one and not the
        // fixture's, as only this one is stepped.
        World fresh;
        fresh.SetTimeScale(c.timeScale);
        Task<> delay = Delay(c.seconds);
        EXPECT_FALSE(delay.IsCompleted());
        while (!delay.IsCompleted() && fresh.frameCount() < 100) {
            fresh.Step(kStep);
        }
        EXPECT_EQ(fresh.frameCount(), c.frame);
    }
}

TEST_F(TaskSchedulerTest, APausedClockHoldsADelayUntilTimeRunsAgain) {
    world().SetTimeScale(0);
    Task<> delay = Delay(0.2f);
    Step(50);
    EXPECT_FALSE(delay.IsCompleted());
    world().SetTimeScale(1);
    EXPECT_EQ(FrameOf(delay), 52);
}

TEST_F(TaskSchedulerTest, ADelayMadeDuringATickStartsCountingAtTheNextOne) {
    std::vector<int64_t> frames;
    // The second delay is made inside frame 1's tick and does not count that frame's 0.1 s, so it
    // ends in frame 2 and not in frame 1.
    TwoDelays(0.1f, 0.1f, &frames).Forget();
    Step(3);
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));

    frames.clear();
    TwoDelays(0.0f, 0.0f, &frames).Forget();
    Step(2);
    EXPECT_EQ(frames, (std::vector<int64_t>{4, 5}));
}

TEST_F(TaskSchedulerTest, CancellingADelayThrowsIntoItsAwaiterAtOnce) {
    CancellationTokenSource source;
    Task<std::string> outcome = Outcome(Delay(10, source.Token()));
    Step(3);
    EXPECT_FALSE(outcome.IsCompleted());
    // The awaiter runs to its end inside this call; no step is needed.
    source.Cancel();
    ASSERT_TRUE(outcome.IsCompleted());
    EXPECT_EQ(outcome.Result(), "cancelled: the operation was cancelled");

    // A token cancelled beforehand completes the wait before it is ever suspended on.
    Task<> late = Delay(10, source.Token());
    EXPECT_TRUE(late.IsCancelled());
    EXPECT_TRUE(NextFrame(source.Token()).IsCancelled());
    EXPECT_EQ(world().tasks().pendingCount(), 0u);
    Step();
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
}

TEST_F(TaskSchedulerTest, TheNonThrowingDelayTellsWhetherTheTimeElapsed) {
    CancellationTokenSource source;
    Task<bool> elapsed = DelayNoThrow(0.2f, source.Token());
    Step(2);
    EXPECT_TRUE(elapsed.Result());
    source.Cancel();
    EXPECT_TRUE(elapsed.Result());

    CancellationTokenSource other;
    Task<bool> early = DelayNoThrow(0.2f, other.Token());
    other.Cancel();
    // Cancelled through its token, this wait still counts as a success and reports false.
    EXPECT_TRUE(early.IsCompletedSuccessfully());
    EXPECT_FALSE(early.Result());

    // The stuck guard: closed in time it does nothing; left open it fires once, at its delay.
    bool stuck = false;
    bool unwound = false;
    CancellationTokenSource quick;
    StuckGuard(0.5f, quick, &stuck, &unwound).Forget();
    Step(4);
    quick.Cancel();
    EXPECT_TRUE(unwound);
    EXPECT_FALSE(stuck);

    unwound = false;
    CancellationTokenSource slow;
    StuckGuard(0.5f, slow, &stuck, &unwound).Forget();
    Step(4);
    EXPECT_FALSE(stuck);
    Step();
    EXPECT_TRUE(stuck);
    EXPECT_TRUE(unwound);
}

TEST_F(TaskSchedulerTest, NextFrameResumesInALaterFrameThanTheCall) {
    Task<> beforeFirst = NextFrame();
    EXPECT_EQ(FrameOf(beforeFirst), 1);

    // Asked for in the Update phase, before this frame's tick: not resumed by that tick.
    std::vector<Task<>> fromUpdate;
    // Runs in frame 2, so the wait it makes must pass over that frame's tick and end in frame 3.
    int hook = world().AddPhaseHook(FramePhase::Update, [&](float) {
        if (fromUpdate.empty()) {
            fromUpdate.push_back(NextFrame());
        }
    });
    Step();
    world().RemovePhaseHook(hook);
    ASSERT_EQ(fromUpdate.size(), 1u);
    EXPECT_FALSE(fromUpdate[0].IsCompleted());
    EXPECT_EQ(FrameOf(fromUpdate[0]), 3);

    // Asked for after this frame's tick.
    Task<> fromEnd;
    hook = world().AddPhaseHook(FramePhase::EndOfFrame, [&](float) {
        if (!fromEnd.IsValid()) {
            fromEnd = NextFrame();
        }
    });
    Step();
    world().RemovePhaseHook(hook);
    EXPECT_EQ(FrameOf(fromEnd), 5);
}

TEST_F(TaskSchedulerTest, WaitUntilTestsInTheCallersFrameThenOncePerFrame) {
    int tests = 0;
    bool ready = false;
    // The predicate runs once inside the call and once per step: 1 + 3 = 4, then a fifth time when
    // it returns true, and not again.
    Task<> wait = WaitUntil([&] {
        ++tests;
        return ready;
    });
    EXPECT_EQ(tests, 1);
    EXPECT_FALSE(wait.IsCompleted());
    Step(3);
    EXPECT_EQ(tests, 4);
    ready = true;
    EXPECT_EQ(FrameOf(wait), 4);
    EXPECT_EQ(tests, 5);
    Step(2);
    EXPECT_EQ(tests, 5);

    // True at the call: complete before the call returns, with no frame stepped.
    EXPECT_TRUE(WaitUntil([] { return true; }).IsCompletedSuccessfully());

    // A predicate that throws fails the wait with its error.
    int calls = 0;
    // The first call happens inside WaitUntil, so the throw comes from the tick of the next step.
    Task<> failing = WaitUntil([&]() -> bool {
        if (++calls == 2) {
            throw std::runtime_error("predicate broke");
        }
        return false;
    });
    Step();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);

    // Cancelling the token, also from inside the predicate, ends the wait as cancelled.
    CancellationTokenSource source;
    Task<> cancelled = WaitUntil(
        [&] {
            // Fails if the predicate is run again after it has cancelled its own wait.
            EXPECT_FALSE(source.IsCancellationRequested());
            if (world().frameCount() == 9) {
                source.Cancel();
            }
            return false;
        },
        source.Token());
    Step();
    EXPECT_FALSE(cancelled.IsCompleted());
    Step();
    EXPECT_TRUE(cancelled.IsCancelled());
    EXPECT_EQ(world().tasks().pendingCount(), 0u);
}

TEST_F(TaskSchedulerTest, SeveralTasksAwaitOneWait) {
    Task<> shared = Delay(0.2f);
    int resumed = 0;
    std::vector<Task<>> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(AwaitShared(shared, &resumed));
    }
    Task<> all = WhenAll(waiters);
    Step();
    EXPECT_EQ(resumed, 0);
    Step();
    EXPECT_EQ(resumed, 3);
    EXPECT_TRUE(all.IsCompletedSuccessfully());
}

TEST_F(TaskSchedulerTest, DestroyingTheWorldUnwindsEveryWaitingTask) {
    bool stuck = false;
    bool guardUnwound = false;
    CancellationTokenSource source;
    StuckGuard(0.5f, source, &stuck, &guardUnwound).Forget();

    bool chainUnwound = false;
    Chain(5, &chainUnwound).Forget();

    int resumed = 0;
    Task<> shared = Delay(30);
    AwaitShared(shared, &resumed).Forget();
    AwaitShared(shared, &resumed).Forget();
    shared = Task<>();

    std::vector<int64_t> frames;
    TwoDelays(0.1f, 30, &frames).Forget();  // its second delay is made during a tick
    Task<std::string> held = Outcome(WaitUntil([] { return false; }));
    WhenAll(std::vector<Task<>>{Delay(30), NextFrame()}).Forget();

    Step(2);
    EXPECT_EQ(frames, (std::vector<int64_t>{1}));
    // One each for the guard, the chain's innermost delay, the shared delay with its two awaiters,
    // the second of the two delays, the predicate and the group's 30 s delay. The group's
    // NextFrame ended in frame 1.
    EXPECT_EQ(world().tasks().pendingCount(), 6u);

    DestroyWorld();

    EXPECT_TRUE(guardUnwound);
    EXPECT_FALSE(stuck);  // the guard is unwound, not told that its time passed
    EXPECT_TRUE(chainUnwound);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(frames, (std::vector<int64_t>{1}));
    ASSERT_TRUE(held.IsCompleted());
    EXPECT_EQ(held.Result(), "cancelled: the world shut down during the wait");
    EXPECT_EQ(log_.Count(LogLevel::Exception), 0);
    held = Task<std::string>();
}

TEST_F(TaskSchedulerTest, AShutDownSchedulerFailsNewWaitsAtOnce) {
    TaskScheduler& tasks = world().tasks();
    tasks.Shutdown();
    EXPECT_TRUE(tasks.isShutDown());
    EXPECT_TRUE(tasks.Delay(1).IsCancelled());
    // Unlike a cancel through its token, which gives false, shutdown leaves even the non-throwing
    // delay cancelled.
    EXPECT_TRUE(tasks.DelayNoThrow(1).IsCancelled());
    EXPECT_TRUE(tasks.WaitUntil([] { return false; }).IsCancelled());
    EXPECT_EQ(tasks.pendingCount(), 0u);
}

// Uses no fixture, because the fixture's world would make these calls valid.
TEST(TaskSchedulerWithoutWorld, WaitsNeedARunningWorld) {
    ASSERT_FALSE(World::HasCurrent());
    EXPECT_THROW((void)Delay(1), std::logic_error);
    EXPECT_THROW((void)NextFrame(), std::logic_error);
    // With a world running, the null predicate is the only thing left to refuse.
    World world;
    EXPECT_THROW((void)WaitUntil(nullptr), std::invalid_argument);
}
