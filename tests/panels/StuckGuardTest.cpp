/*
 * Steps a world by hand and records which stuck hook ran in which frame, to pin down when a
 * StuckGuard opens and closes its watch. The fixture's hooks append to one event list that the
 * tests compare whole, so an extra, missing or late call fails. Frame numbers run on through a
 * test, so each expected number depends on the Step calls before it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/CancellationTokenSource.h"
#include "engine/async/Task.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"
#include "panels/StuckGuard.h"
#include "panels/UIFrame.h"

using stockroom::StuckGuard;
using stockroom::UIFrame;

namespace {

// A world whose stuck hooks note the frame they fire in. StuckTime is 0.25 s and a frame 0.1 s,
// so a guard opened at frame F starts at F + 3.
class StuckGuardTest : public ::testing::Test {
protected:
    StuckGuardTest() {
        UIFrame::StuckTime = 0.25f;
        UIFrame::OnStuckStart.Add([this] { Note("start"); });
        UIFrame::OnStuckEnd.Add([this] { Note("end"); });
    }

    void Note(const std::string& what) { events.push_back(what + " " + std::to_string(world.frameCount())); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.Step(0.1f);
        }
    }

    engine::World world;
    engine::CapturingLogSink log;
    std::vector<std::string> events;
};

TEST_F(StuckGuardTest, ClosesOnceWhenItsScopeEndsAndAMoveHandsTheWatchOver) {
    {
        StuckGuard quick;
        Step(2);
    }
    // Stepping on past StuckTime would expose a watch that outlived its guard. The count is then
    // 7, so the next guard starts at 10.
    Step(5);
    EXPECT_TRUE(events.empty()) << "closed within StuckTime: no hook, now or later";

    std::optional<StuckGuard> first(std::in_place);
    Step(3);
    StuckGuard second(std::move(*first));
    EXPECT_TRUE(first->IsClosed());
    EXPECT_FALSE(second.IsClosed());
    first.reset();
    Step(1);
    EXPECT_EQ(events, (std::vector<std::string>{"start 10"})) << "the moved-from guard closes nothing";

    // Assigning over an open guard closes it first.
    StuckGuard third;
    Step(3);
    // Two watches are open here: third's own, started at 14, and the one started at 10 that second
    // holds. The assignment ends the former; the first Close below ends the latter, hence two `end
    // 14`.
    third = std::move(second);
    EXPECT_EQ(events, (std::vector<std::string>{"start 10", "start 14", "end 14"}));
    third.Close();
    third.Close();
    EXPECT_EQ(events, (std::vector<std::string>{"start 10", "start 14", "end 14", "end 14"}));
}

engine::Task<> GuardedWait(float seconds, engine::CancellationToken token, bool fail) {
    StuckGuard guard;
    co_await engine::Delay(seconds, token);
    if (fail) {
        throw std::runtime_error("the step fails");
    }
    guard.Close();
}

TEST_F(StuckGuardTest, ClosesInTheFrameACoroutineUnwinds) {
    struct Case {
        const char* name;
        bool fail;
        bool cancel;
        engine::TaskStatus status;
    };
    for (Case c : {Case{"succeeds", false, false, engine::TaskStatus::Succeeded},
                   Case{"fails", true, false, engine::TaskStatus::Faulted},
                   Case{"is cancelled", false, true, engine::TaskStatus::Cancelled}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        engine::CancellationTokenSource source;
        int64_t opened = world.frameCount();
        engine::Task<> task = GuardedWait(0.5f, source.Token(), c.fail);
        Step(4);
        if (c.cancel) {
            source.Cancel();
        }
        Step(10);
        EXPECT_EQ(task.Status(), c.status);
        (void)task.Exception();
        // The 0.5 s delay ends on the fifth 0.1 s frame. Cancel comes after four and must unwind
        // the coroutine before the next step. The cancelled case opens at frame 28, after two
        // cases of 14 frames, and expects `start 31` and `end 32`.
        int64_t ended = opened + (c.cancel ? 4 : 5);
        EXPECT_EQ(events, (std::vector<std::string>{"start " + std::to_string(opened + 3),
                                                    "end " + std::to_string(ended)}));
    }
}

TEST_F(StuckGuardTest, ScopeEndLogsAFailingEndHookAndATornDownWorldGetsNone) {
    // Added after the fixture's hook, which therefore notes `end 3` before this one throws. The
    // exception must stay inside the guard's destructor and reach only the log.
    UIFrame::OnStuckEnd.Add([] { throw std::runtime_error("stuck end fails"); });
    {
        StuckGuard failing;
        Step(3);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"start 3", "end 3"}));
    EXPECT_TRUE(log.Contains("stuck end fails"));

    events.clear();
    {
        StuckGuard dropped;
        Step(3);
        world.tasks().Shutdown();
    }
    EXPECT_EQ(events, (std::vector<std::string>{"start 6"}));
}

}  // namespace
