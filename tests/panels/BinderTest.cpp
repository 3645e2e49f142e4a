/*
 * Checks how the buttons, messages and timers that a panel declares get connected to its handlers.
 * Showing a panel binds them and hiding it releases them; destroying it also drops the binders'
 * records. The tests show the Bound panel, then click, send a message or step time, and read the
 * handlers' lines from a shared journal. Reading the journal empties it, so each comparison covers
 * what happened since the last read.
 */
#include <gtest/gtest.h>

#include <string>

#include "PanelTestSupport.h"
#include "engine/ui/Button.h"
#include "panels/AutoBinBtn.h"
#include "panels/AutoBindMag.h"
#include "panels/AutoBindUITimer.h"
#include "panels/UIFrame.h"

using engine::GameObject;
using engine::Ref;
using paneltest::Bound;
using paneltest::Lines;
using paneltest::PanelScene;
using paneltest::TakeJournal;
using stockroom::AutoBinBtn;
using stockroom::UIBase;
using stockroom::UIFrame;

namespace {

// Bound.prefab, breadth-first: Deep, @BUY, @Close, @Shared (a nested panel that is also a
// button), then Deep/@Buy and @Shared/@Buy. Bound declares "@buy", "Close" (no "@"),
// "@Nowhere" (no such button) and "@Shared"; the nested panel declares "@Buy" and "@Shared".
class BinderTest : public ::testing::Test {
protected:
    void SetUp() override { scene.Serve<paneltest::FullA>("FullA"); }
    Ref<Bound> Show() {
        auto task = scene.Run(UIFrame::Show<Bound>());
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.Result();
    }
    static void Click(GameObject* node) { node->GetComponent<engine::Button>()->onClick().Invoke(); }
    // Lines of the panel's own stages contain ".On" and are left out: "Bound.OnShow" goes,
    // "Bound.Buy" stays. The dropped lines are consumed as well.
    Lines Handlers() {
        Lines out;
        for (const auto& line : TakeJournal()) {
            if (line.find(".On") == std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
    PanelScene scene;
};

TEST_F(BinderTest, ButtonsBindByWholeNameCaseAsideAndNotIntoNestedPanels) {
    auto panel = Show();
    ASSERT_TRUE(panel);
    GameObject* root = panel->gameObject();
    GameObject* nested = root->Find("@Shared");

    const auto* bindings = AutoBinBtn::Find(*panel);
    ASSERT_NE(bindings, nullptr);
    ASSERT_EQ(bindings->size(), 4u) << "a declaration that names no button is kept";
    // The list follows the order of declaration, so "@buy" is entry 0 and has found "@BUY".
    // Entries 1 and 2 stay in place without a button.
    EXPECT_EQ((*bindings)[0].button->gameObject(), root->Find("@BUY"));
    EXPECT_FALSE((*bindings)[1].button) << "\"Close\" lacks the leading @ of \"@Close\"";
    EXPECT_FALSE((*bindings)[2].button);
    EXPECT_EQ((*bindings)[3].button->gameObject(), nested);

    TakeJournal();
    Click(root->Find("@BUY"));
    Click(root->Find("Deep/@Buy"));
    Click(root->Find("@Close"));
    EXPECT_EQ(Handlers(), (Lines{"Bound.Buy"})) << "the nearer @Buy wins; Deep/@Buy stays unbound";

    Click(nested->Find("@Buy"));
    EXPECT_EQ(Handlers(), (Lines{"@Shared.Buy"})) << "the nested panel's own button";
    // One button serves two panels here, and the outer panel's handler runs first.
    Click(nested);
    EXPECT_EQ(Handlers(), (Lines{"Bound.Shared", "@Shared.Shared"})) << "a candidate for both panels";
}

TEST_F(BinderTest, ShowHideShowCallsTheHandlerExactlyOnce) {
    auto panel = Show();
    UIFrame::Hide<Bound>().Result();
    // A hidden window with autoDestroy is gone; keep it this time.
    panel = Show();
    // Without this, Hide would destroy the window and the next Show would make a new one, so a
    // binding left over from the first show could not be noticed.
    panel->autoDestroy = false;
    UIFrame::Hide<Bound>().Result();
    Show();
    TakeJournal();
    Click(panel->gameObject()->Find("@BUY"));
    EXPECT_EQ(Handlers(), (Lines{"Bound.Buy"}));
}

TEST_F(BinderTest, MessagesReachBoundPanelsOnly) {
    auto panel = Show();
    panel->autoDestroy = false;
    // The handler writes the text it is given, or "-" when a message carries no data.
    UIFrame::TriggerMessage("Refresh", std::string("one"));
    EXPECT_EQ(Handlers(), (Lines{"Bound.Message one"}));

    UIFrame::Hide<Bound>().Result();
    UIFrame::TriggerMessage("Refresh", std::string("between"));
    EXPECT_TRUE(Handlers().empty()) << "not delivered between hide and show";

    Show();
    UIFrame::TriggerMessage("Refresh");
    EXPECT_EQ(Handlers(), (Lines{"Bound.Message -"}));

    // Shown again while on screen: bound twice, so each message arrives twice.
    Show();
    UIFrame::TriggerMessage("Refresh", std::string("twice"));
    EXPECT_EQ(Handlers(), (Lines{"Bound.Message twice", "Bound.Message twice"}));
}

TEST_F(BinderTest, DeclaredTimerRunsTwoSecondsAfterEachShow) {
    auto panel = Show();
    panel->autoDestroy = false;
    // Seven steps of 0.25 make 1.75 seconds, and the eighth reaches exactly 2. Quarters add up
    // without rounding error, so the boundary is sharp.
    scene.Step(7, 0.25f);
    EXPECT_TRUE(Handlers().empty());
    scene.Step(1, 0.25f);
    EXPECT_EQ(Handlers(), (Lines{"Bound.Tick"}));
    scene.Step(30, 0.1f);
    EXPECT_TRUE(Handlers().empty()) << "one-shot";

    UIFrame::Hide<Bound>().Result();
    Show();
    // One second passes before the hide and three after it. A timer that had merely lost its
    // panel's visibility would have fired in that time.
    scene.Step(10, 0.1f);
    UIFrame::Hide<Bound>().Result();
    scene.Step(30, 0.1f);
    EXPECT_TRUE(Handlers().empty()) << "hidden before it was due";

    // Not the panel's own timer: CancelAllTimer leaves it running.
    Show();
    // The timer belongs to the binder, so it still fires after eight quarter-second steps.
    panel->CancelAllTimer();
    scene.Step(8, 0.25f);
    EXPECT_EQ(Handlers(), (Lines{"Bound.Tick"}));
}

TEST_F(BinderTest, BindersRunBeforeThePanelsOwnStagesAndForgetItWhenItDies) {
    std::vector<std::string> seen;
    // Added after the scene was set up, so the binders' own handlers stand before it in the hook
    // and have already recorded the panel.
    UIFrame::OnBind.Add(UIFrame::PanelHandler([&seen](UIBase& panel) {
        const auto* bindings = AutoBinBtn::Find(panel);
        seen.push_back(panel.name() + (bindings != nullptr ? " recorded" : " unknown"));
    }));
    auto panel = Show();
    EXPECT_EQ(seen, (std::vector<std::string>{"Bound recorded", "@Shared recorded"}));
    EXPECT_NE(stockroom::AutoBindMag::Find(*panel), nullptr);
    EXPECT_EQ(stockroom::AutoBindUITimer::FindTimers(*panel)->size(), 1u);

    // A plain panel with no declarations gets empty lists.
    auto plain = scene.Run(UIFrame::Show<paneltest::FullA>()).Result();
    ASSERT_NE(AutoBinBtn::Find(*plain), nullptr);
    EXPECT_TRUE(AutoBinBtn::Find(*plain)->empty());

    // The lookups that follow come without a Step in between, so the records must be gone by the
    // time Hide has finished.
    UIFrame::Hide<Bound>(true).Result();
    EXPECT_EQ(AutoBinBtn::Find(*panel), nullptr);
    EXPECT_EQ(stockroom::AutoBindMag::Find(*panel), nullptr);
    EXPECT_EQ(stockroom::AutoBindUITimer::Find(*panel), nullptr);
    EXPECT_EQ(scene.log.Count(engine::LogLevel::Exception), 0);
}

}  // namespace
