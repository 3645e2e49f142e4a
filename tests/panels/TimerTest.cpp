/*
 * Drives UIFrame's timers through a panel scene that a test advances by hand with
 * scene.Step(frames, seconds). Callbacks push tags into a shared journal, and TakeJournal hands
 * over and empties it, so a check sees just the firings since the take before it. Most tests pair
 * that record with Live, because whether a timer fired and whether it is still listed in
 * UIFrame::Timers() are separate questions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/core/World.h"
#include "panels/UIFrame.h"

using paneltest::Lines;
using paneltest::PanelScene;
using paneltest::TakeJournal;
using stockroom::DsTimePtr;
using stockroom::UIFrame;

namespace {

class TimerTest : public ::testing::Test {
protected:
    DsTimePtr Timer(const std::string& tag, float delay, bool isLoop) {
        // The lambda copies tag, since it runs in a later step when the caller's string may be
        // gone.
        return UIFrame::CreateTimer(
            delay, [tag] { paneltest::Journal().push_back(tag); }, isLoop);
    }
    // Looks for the handle in the list instead of asking the timer, so a cancelled timer counts as
    // live until a pass removes it.
    bool Live(const DsTimePtr& timer) const {
        const auto& timers = UIFrame::Timers();
        return std::find(timers.begin(), timers.end(), timer) != timers.end();
    }
    PanelScene scene;
};

TEST_F(TimerTest, DelayMustBePositive) {
    for (float delay : {0.0f, -1.0f}) {
        try {
            (void)UIFrame::CreateTimer(
                delay, [] {}, false);
            // Reached when nothing was thrown; it records the failure and lets the loop try the
            // next delay.
            ADD_FAILURE() << "delay " << delay;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "delay必须大于0");
        }
    }
    // A refused timer must not have been listed before the throw.
    EXPECT_TRUE(UIFrame::Timers().empty());
}

TEST_F(TimerTest, OneShotFiresOnceInThePassThatReachesItsDelay) {
    auto timer = Timer("once", 1.0f, false);
    // Three steps make 0.75 s, the fourth exactly 1.0 s. Quarters are exact in binary, so rounding
    // cannot move the firing to another frame.
    scene.Step(3, 0.25f);
    EXPECT_TRUE(TakeJournal().empty());
    scene.Step(1, 0.25f);
    EXPECT_EQ(TakeJournal(), (Lines{"once"}));
    EXPECT_TRUE(timer->IsCancel());
    EXPECT_FALSE(Live(timer)) << "gone in the pass that fired it";
    scene.Step(8, 0.25f);
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(TimerTest, LoopFiresAtMostOncePerFrameAndDropsTheOvershoot) {
    Timer("loop", 0.1f, true);
    // 0.35 s spans three whole delays, yet one firing is expected. Were the remaining 0.25 s kept,
    // the 0.05 s step below would fire too; counting from zero, it takes 0.05 + 0.1.
    scene.Step(1, 0.35f);
    EXPECT_EQ(TakeJournal(), (Lines{"loop"}));
    scene.Step(1, 0.05f);
    EXPECT_TRUE(TakeJournal().empty()) << "the next firing needs a whole delay";
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"loop"}));
}

TEST_F(TimerTest, PausedClockHoldsEveryTimer) {
    auto timer = Timer("paused", 0.1f, true);
    scene.world.SetTimeScale(0);
    scene.Step(20, 0.1f);
    EXPECT_TRUE(TakeJournal().empty());
    // At half speed a 0.1 s step counts as 0.05 s, so the second one reaches the delay. The 2 s
    // stepped at scale 0 must have added nothing.
    scene.world.SetTimeScale(0.5f);
    scene.Step(1, 0.1f);
    EXPECT_TRUE(TakeJournal().empty()) << "half speed: 0.05 s counted";
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"paused"}));
    EXPECT_TRUE(Live(timer));
}

TEST_F(TimerTest, CancelledTimersNeverFireAndLeaveAtTheNextPass) {
    auto early = Timer("early", 0.5f, false);
    DsTimePtr self;
    // self is captured by reference because it is assigned after CreateTimer returns; a copy would
    // hold the empty handle. It must outlive the steps that run the callback.
    self = UIFrame::CreateTimer(
        0.1f,
        [&self] {
            paneltest::Journal().push_back("self");
            self->Cancel();
        },
        true);
    early->Cancel();
    EXPECT_TRUE(Live(early));
    scene.Step(1, 0.1f);
    EXPECT_FALSE(Live(early));
    EXPECT_FALSE(Live(self)) << "a loop cancelled by its own callback leaves in that pass";
    // Goes past early's 0.5 s and through ten more periods of the loop, so a timer that was still
    // running would show in the journal.
    scene.Step(10, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"self"}));
}

TEST_F(TimerTest, CancelAllTimerReachesOnlyThePanelsOwnTimers) {
    scene.Serve<paneltest::FullA>("FullA");
    auto panel = scene.Run(UIFrame::Show<paneltest::FullA>()).Result();
    ASSERT_TRUE(panel);
    std::vector<DsTimePtr> own;
    for (int i = 0; i < 3; ++i) {
        own.push_back(panel->StartTimer(0.5f, true));
    }
    // Made through UIFrame, not the panel, so it is absent from ownTimers and must survive
    // CancelAllTimer.
    auto direct = Timer("direct", 0.5f, true);
    EXPECT_EQ(panel->ownTimers().size(), 3u);
    panel->CancelAllTimer();
    EXPECT_TRUE(panel->ownTimers().empty());
    for (const auto& t : own) {
        EXPECT_TRUE(t->IsCancel());
    }
    // Drops whatever opening the panel may have journaled.
    TakeJournal();
    scene.Step(5, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"direct"}));
    EXPECT_EQ(UIFrame::Timers(), (std::vector<DsTimePtr>{direct}));
}

TEST_F(TimerTest, TimerMadeByACallbackJoinsAfterThePass) {
    DsTimePtr made;
    Timer("first", 0.1f, false);
    UIFrame::CreateTimer(
        0.1f,
        [&made] {
            made = UIFrame::CreateTimer(
                0.1f, [] { paneltest::Journal().push_back("made"); }, false);
        },
        false);
    // The step equals the new timer's delay, so advancing it in this same pass would already have
    // journaled "made".
    scene.Step(1, 0.1f);
    ASSERT_TRUE(made);
    EXPECT_EQ(TakeJournal(), (Lines{"first"})) << "not advanced in the pass that made it";
    EXPECT_TRUE(Live(made));
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"made"}));
}

// A failing callback is logged and counts as a firing; the other timers of the pass go on and
// the removal step still runs, so a one-shot leaves and a loop waits its whole delay again.
TEST_F(TimerTest, FailingCallbackEndsOnlyItsOwnFiring) {
    auto oneShot = UIFrame::CreateTimer(
        0.1f, [] { throw std::runtime_error("one-shot fails"); }, false);
    auto loop = UIFrame::CreateTimer(
        0.2f,
        [] {
            // Pushed before the throw, so the journal proves that the callback ran.
            paneltest::Journal().push_back("loop");
            throw std::runtime_error("loop fails");
        },
        true);
    auto after = Timer("after", 0.1f, true);
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"after"}));
    EXPECT_TRUE(scene.log.Contains("one-shot fails"));
    EXPECT_FALSE(Live(oneShot));

    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"loop", "after"}));
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"after"})) << "the failed loop was reset, not left due";
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"loop", "after"}));
    // One failure of the one-shot plus two of the loop, at 0.2 s and 0.4 s.
    EXPECT_EQ(scene.log.Count(engine::LogLevel::Exception), 3);
    EXPECT_TRUE(Live(loop) && Live(after));
}

TEST_F(TimerTest, PassRunsOnlyWhileTheManagerComponentIsEnabled) {
    Timer("tick", 0.1f, true);
    scene.manager.frame->SetEnabled(false);
    scene.Step(3, 0.1f);
    EXPECT_TRUE(TakeJournal().empty());
    // Silence alone could mean that the timer was lost; firing after this shows that it was just
    // held.
    scene.manager.frame->SetEnabled(true);
    scene.Step(1, 0.1f);
    EXPECT_EQ(TakeJournal(), (Lines{"tick"}));
}

}  // namespace
