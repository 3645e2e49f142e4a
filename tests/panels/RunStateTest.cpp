/*
 * Checks how the static state behind UIFrame follows the lifetime of engine worlds. One test ends
 * a world that was in use and expects a new one to start from defaults; the other opens a second
 * world inside the first and expects separate tables but shared hooks. Both begin with UsedScene,
 * which puts something into each kind of state.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>

#include "PanelTestSupport.h"
#include "engine/core/World.h"
#include "panels/UIFrame.h"

using paneltest::FullA;
using paneltest::PanelScene;
using paneltest::WinA;
using stockroom::UIFrame;

namespace {

// A scene whose manager holds something of every kind: a full-screen panel and a window on
// screen, a timer, a message listener, hooks of the test's own and a changed StuckTime.
struct UsedScene {
    UsedScene() {
        scene.Serve<FullA>("FullA");
        scene.Serve<WinA>("WinA");
        scene.Shown<FullA>();
        scene.Shown<WinA>();
        UIFrame::CreateTimer(
            1.0f, [] {}, true);
        // The listener counts in this object, so a UsedScene must not move once built.
        UIFrame::AddMessageListener(
            "Ping", UIFrame::MessageListener::Keyed("tests.Ping", [this](const std::any&) { ++pings; }));
        UIFrame::OnShow.Add(UIFrame::PanelHandler::Keyed("tests.Show", [](stockroom::UIBase&) {}));
        // Differs from the default of 1.0, so a reset can be told from a value that was never
        // changed.
        UIFrame::StuckTime = 4.0f;
    }
    PanelScene scene;
    int pings = 0;
};

// Needs a current world without a panel manager, since a manager would set the layer root and add
// handlers of its own.
void ExpectFresh() {
    EXPECT_EQ(UIFrame::StuckTime, 1.0f);
    EXPECT_TRUE(UIFrame::PanelStack().empty());
    EXPECT_TRUE(UIFrame::Instances().empty());
    EXPECT_TRUE(UIFrame::Timers().empty());
    EXPECT_FALSE(UIFrame::LayerRoot());
    EXPECT_TRUE(UIFrame::OnCreate.empty() && UIFrame::OnBind.empty() && UIFrame::OnUnbind.empty() &&
                UIFrame::OnDied.empty() && UIFrame::OnShow.empty());
    EXPECT_TRUE(UIFrame::OnAssetRequest.empty() && UIFrame::OnAssetRelease.empty());
}

TEST(RunStateTest, AWorldsEndLeavesAFreshPanelManager) {
    auto used = std::make_unique<UsedScene>();
    // Confirms there is something to lose, as empty tables afterwards would prove nothing
    // otherwise.
    ASSERT_EQ(UIFrame::Instances().size(), 2u);
    ASSERT_EQ(UIFrame::PanelStack().size(), 1u);
    ASSERT_EQ(UIFrame::Timers().size(), 1u);
    used.reset();

    engine::World next;
    ExpectFresh();
    // The old listener pointed into the destroyed scene, so the message must find no listener
    // here.
    UIFrame::TriggerMessage("Ping");
}

TEST(RunStateTest, ANestedWorldHasTablesOfItsOwnAndSharesTheHooksUntilTheOuterWorldGoes) {
    UsedScene used;
    // Taken as a number to compare with, because the binders have already added their handlers.
    const size_t onCreate = UIFrame::OnCreate.size();
    {
        engine::World inner;
        EXPECT_TRUE(UIFrame::Instances().empty());
        EXPECT_TRUE(UIFrame::PanelStack().empty());
        EXPECT_TRUE(UIFrame::Timers().empty());
        EXPECT_EQ(UIFrame::OnCreate.size(), onCreate);
        // Goes into the inner world's table: the outer one still holds a single timer after the
        // block.
        UIFrame::CreateTimer(
            1.0f, [] {}, false);
        UIFrame::TriggerMessage("Ping");
    }
    EXPECT_EQ(used.pings, 0) << "the inner world's bus is its own";
    EXPECT_EQ(UIFrame::Instances().size(), 2u);
    EXPECT_EQ(UIFrame::PanelStack().size(), 1u);
    EXPECT_EQ(UIFrame::Timers().size(), 1u);
    EXPECT_EQ(UIFrame::OnCreate.size(), onCreate);
    EXPECT_EQ(UIFrame::StuckTime, 4.0f);
    // The same message as inside the block now reaches the listener, which shows that the outer
    // bus is current again.
    UIFrame::TriggerMessage("Ping");
    EXPECT_EQ(used.pings, 1);

    // The outer world's manager still works: the window goes and comes back with its binders.
    used.scene.Complete(UIFrame::Hide<WinA>());
    EXPECT_TRUE(used.scene.Shown<WinA>());
}

}  // namespace
