/*
 * Runs panel shows and hides that fail, are cancelled or overlap, and compares the complete order
 * of what happened with a table. Hooks, panel methods, log lines and stuck events all write to one
 * journal, so their order relative to each other is checked too. Each case arranges a scene, has
 * its journal cleared, acts, and is stepped a little further before the journal, the task
 * outcomes, the panel stack and the active instances are compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/async/CancellationTokenSource.h"
#include "engine/core/TaskScheduler.h"
#include "panels/UIFrame.h"

using engine::Ref;
using engine::Task;
using paneltest::FullA;
using paneltest::FullB;
using paneltest::Journal;
using paneltest::Lines;
using paneltest::PanelScene;
using paneltest::Probe;
using paneltest::TakeJournal;
using paneltest::WinA;
using stockroom::PanelType;
using stockroom::UIBase;
using stockroom::UIFrame;

namespace {

// What an operation's task came to: the shown panel's name, "none", "done" for a hide,
// "cancelled", "faulted" or "pending".
template <class T>
std::string Outcome(const Task<T>& task) {
    // The order matters: the result is read only after pending, cancelled and faulted have been
    // ruled out.
    if (!task.IsCompleted()) {
        return "pending";
    }
    if (task.IsCancelled()) {
        return "cancelled";
    }
    if (task.IsFaulted()) {
        return "faulted";
    }
    if constexpr (std::is_void_v<T>) {
        return "done";
    } else {
        // A show can complete without a panel; the empty result then reads "none", which differs
        // from a faulted or cancelled task.
        return task.Result() ? task.Result()->name() : std::string("none");
    }
}

// A template for a class whose panel fails in one stage.
template <class T>
void ServeFailing(PanelScene& scene, const std::string& name, const std::string& stage) {
    // Replaces the template that SetUp registered under this name. The strings are captured by
    // value, because the scene keeps the function after this call returns.
    scene.templates[name] = [name, stage] {
        engine::GameObject* root = PanelScene::Template<T>(name);
        root->GetComponent<Probe>()->failStage = stage;
        return root;
    };
}

// The token is taken by value, so the suspended coroutine holds its own copy. Cancelling it ends
// the wait with an exception and the return below is not reached.
Task<stockroom::PanelAsset> LoadUntilCancelled(engine::CancellationToken token) {
    co_await engine::Delay(60, token);
    co_return stockroom::PanelAsset();
}

// One row of the table. The two functions run first, and the remaining fields are what must be
// found afterwards.
struct FailureCase {
    const char* name;
    // Sets the scene up; the journal is cleared afterwards.
    std::function<void(PanelScene&)> arrange;
    // Runs the operations to their end and describes what their tasks came to.
    std::function<std::string(PanelScene&)> act;
    // The words from Outcome, joined by a space where a case runs two operations, as in "FullB
    // done".
    std::string outcome;
    Lines journal;
    std::vector<std::string> stack;
    // The cached instances switched on afterwards.
    std::vector<std::string> onScreen;
};

// Every show and hide below is slow enough for its stuck guard to fire: loads take 5 frames of
// 0.1 s and StuckTime is 0.25 s, so a guard opened at frame F starts at F + 3.
class FailureSequenceTest : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        scene.Serve<FullA>("FullA");
        scene.Serve<FullB>("FullB");
        scene.Serve<WinA>("WinA");
        // At 0.1 s a frame, two frames make 0.2 s, still under the limit, and the third makes 0.3
        // s. That is where the F + 3 comes from.
        UIFrame::StuckTime = 0.25f;
        UIFrame::OnStuckStart.Add([this] { Note("OnStuckStart"); });
        UIFrame::OnStuckEnd.Add([this] { Note("OnStuckEnd"); });
        struct Hook {
            stockroom::HookList<UIFrame::PanelHandler>* list;
            const char* name;
        };
        for (Hook hook : {Hook{&UIFrame::OnCreate, "OnCreate"}, Hook{&UIFrame::OnRefresh, "OnRefresh"},
                          Hook{&UIFrame::OnBind, "OnBind"}, Hook{&UIFrame::OnUnbind, "OnUnbind"},
                          Hook{&UIFrame::OnShow, "OnShow"}, Hook{&UIFrame::OnHide, "OnHide"},
                          Hook{&UIFrame::OnDied, "OnDied"}}) {
            std::string name = hook.name;
            // The hook writes its line before the panel writes its own, so the journal shows
            // "hook.OnCreate.WinA" and then "WinA.OnCreate".
            hook.list->Add(UIFrame::PanelHandler(
                [name](UIBase& panel) { Journal().push_back("hook." + name + "." + panel.name()); }));
        }
        // Log lines go into the same journal, so a case can tell at which stage an exception was
        // logged.
        sink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
            Journal().push_back(std::string("log.") + engine::LogLevelName(level) + " " + std::string(text));
        });
    }
    // The sink is registered with the global log, so one left behind would add every log line
    // again in the next test.
    void TearDown() override { engine::Log::RemoveSink(sink); }

    // Stuck events carry the frame number, which pins down when the guard opened and closed and
    // not only that it did.
    void Note(const std::string& what) {
        Journal().push_back("frame " + std::to_string(scene.world.frameCount()) + " " + what);
    }

    PanelScene scene;
    int sink = 0;
};

TEST_P(FailureSequenceTest, HooksLogLinesAndStuckEventsComeInOrder) {
    const FailureCase& c = GetParam();
    // Cases with nothing to prepare pass nullptr.
    if (c.arrange) {
        c.arrange(scene);
    }
    TakeJournal();
    // Set after the arrangement, so the slow loads apply only to the operations under test.
    scene.loadFrames = 5;
    EXPECT_EQ(c.act(scene), c.outcome);
    // Ten more frames let a late hook, log line or second stuck end reach the journal, where it
    // would break the comparison.
    scene.Step(10);
    Lines journal = TakeJournal();
    EXPECT_EQ(journal, c.journal);
    std::vector<std::string> stack;
    for (const auto& entry : UIFrame::PanelStack()) {
        stack.push_back(entry.type.ShortName());
    }
    EXPECT_EQ(stack, c.stack);
    std::vector<std::string> onScreen;
    for (const auto& [type, instance] : UIFrame::Instances()) {
        // The cache may hold empty or inactive instances; only active ones count as on screen.
        if (instance && instance->activeSelf()) {
            onScreen.push_back(type.ShortName());
        }
    }
    EXPECT_EQ(onScreen, c.onScreen);
}

// In the first three cases a panel throws in one stage: the exception is logged at that point, the
// later stages still run, and the task still gives the panel.
const FailureCase kCases[] = {
    {"CreateThrows",
     [](PanelScene& s) { ServeFailing<WinA>(s, "WinA", "OnCreate"); },
     [](PanelScene& s) { return Outcome(s.Run(UIFrame::Show<WinA>())); },
     "WinA",
     {"frame 3 OnStuckStart", "hook.OnCreate.WinA", "WinA.OnCreate", "log.exception WinA fails in OnCreate",
      "hook.OnRefresh.WinA", "WinA.OnRefresh", "hook.OnBind.WinA", "WinA.OnBind", "hook.OnShow.WinA",
      "WinA.OnShow", "frame 5 OnStuckEnd"},
     {},
     {"WinA"}},
    {"RefreshThrows",
     [](PanelScene& s) { ServeFailing<WinA>(s, "WinA", "OnRefresh"); },
     [](PanelScene& s) { return Outcome(s.Run(UIFrame::Show<WinA>())); },
     "WinA",
     {"frame 3 OnStuckStart", "hook.OnCreate.WinA", "WinA.OnCreate", "hook.OnRefresh.WinA", "WinA.OnRefresh",
      "log.exception WinA fails in OnRefresh", "hook.OnBind.WinA", "WinA.OnBind", "hook.OnShow.WinA",
      "WinA.OnShow", "frame 5 OnStuckEnd"},
     {},
     {"WinA"}},
    {"ShowThrows",
     [](PanelScene& s) { ServeFailing<WinA>(s, "WinA", "OnShow"); },
     [](PanelScene& s) { return Outcome(s.Run(UIFrame::Show<WinA>())); },
     "WinA",
     {"frame 3 OnStuckStart", "hook.OnCreate.WinA", "WinA.OnCreate", "hook.OnRefresh.WinA", "WinA.OnRefresh",
      "hook.OnBind.WinA", "WinA.OnBind", "hook.OnShow.WinA", "WinA.OnShow",
      "log.exception WinA fails in OnShow", "frame 5 OnStuckEnd"},
     {},
     {"WinA"}},
    {"RequestFailsOverTheCurrentPanel",
     [](PanelScene& s) {
         s.Shown<FullA>();
         // Without its template the load of FullB fails. FullA was unbound when the show began, so
         // it has to be bound again, and it keeps its place on the stack.
         s.templates.erase("FullB");
     },
     [](PanelScene& s) { return Outcome(s.Run(UIFrame::Show<FullB>())); },
     "none",
     {"hook.OnUnbind.FullA", "FullA.OnUnbind", "frame 3 OnStuckStart",
      "log.exception no test asset for FullB", "hook.OnBind.FullA", "FullA.OnBind", "frame 5 OnStuckEnd"},
     {"FullA"},
     {"FullA"}},
    {"HideDuringAFullScreenShow",
     [](PanelScene& s) { s.Shown<FullA>(); },
     [](PanelScene& s) {
         auto show = UIFrame::Show<FullB>();
         // One frame puts the show in the middle of its load when the hide arrives. The hide then
         // takes FullA, the panel still up: it is unbound a second time, hidden and dies, while
         // FullB finishes its show.
         s.Step();
         auto hide = UIFrame::Hide();
         return Outcome(s.Run(show)) + " " + Outcome(s.Run(hide));
     },
     "FullB done",
     {"hook.OnUnbind.FullA", "FullA.OnUnbind", "hook.OnUnbind.FullA", "FullA.OnUnbind", "hook.OnHide.FullA",
      "FullA.OnHide", "hook.OnDied.FullA", "FullA.OnDied", "frame 3 OnStuckStart", "hook.OnCreate.FullB",
      "FullB.OnCreate", "hook.OnRefresh.FullB", "FullB.OnRefresh", "hook.OnBind.FullB", "FullB.OnBind",
      "hook.OnShow.FullB", "FullB.OnShow", "frame 5 OnStuckEnd"},
     {"FullB"},
     {"FullB"}},
    {"HideDuringAWindowShow",
     nullptr,
     [](PanelScene& s) {
         auto show = UIFrame::Show<WinA>();
         s.Step();
         // The window is still loading, so there is nothing to hide yet. The hide comes to "done"
         // without a hook, and WinA still appears.
         auto hide = UIFrame::Hide<WinA>();
         return Outcome(s.Run(show)) + " " + Outcome(hide);
     },
     "WinA done",
     {"frame 3 OnStuckStart", "hook.OnCreate.WinA", "WinA.OnCreate", "hook.OnRefresh.WinA", "WinA.OnRefresh",
      "hook.OnBind.WinA", "WinA.OnBind", "hook.OnShow.WinA", "WinA.OnShow", "frame 5 OnStuckEnd"},
     {},
     {"WinA"}},
    {"ReturningRequestFailsDuringAHide",
     [](PanelScene& s) {
         s.Shown<FullA>();
         s.Shown<FullB>();
         // Hiding FullB brings FullA back, which needs its asset again, and that request now
         // fails. The stack has already gone back to FullA, while FullB is unbound but still on
         // screen.
         s.templates.erase("FullA");
     },
     [](PanelScene& s) { return Outcome(s.Run(UIFrame::Hide())); },
     "done",
     {"hook.OnUnbind.FullB", "FullB.OnUnbind", "frame 3 OnStuckStart",
      "log.exception no test asset for FullA", "frame 5 OnStuckEnd"},
     {"FullA"},
     {"FullB"}},
    // The asset load is cancelled through its token once the guard has started: a failed show.
    {"CancelledShow",
     nullptr,
     [](PanelScene& s) {
         engine::CancellationTokenSource source;
         UIFrame::OnAssetRequest.Add(UIFrame::AssetRequestHandler(
             [token = source.Token()](PanelType) { return LoadUntilCancelled(token); }));
         auto show = UIFrame::Show<WinA>();
         // Four frames take the show past the guard's start at frame 3. The outcome is read right
         // after Cancel with no further step, so the show has to finish inside that call.
         s.Step(4);
         source.Cancel();
         return Outcome(show);
     },
     "none",
     {"frame 3 OnStuckStart", "log.exception the operation was cancelled", "frame 4 OnStuckEnd"},
     {},
     {}},
    // Tearing the world down ends its waits: the show unwinds unlogged, and a world on its way out
    // gets no stuck end.
    {"WorldTornDownDuringAShow",
     nullptr,
     [](PanelScene& s) {
         auto show = UIFrame::Show<WinA>();
         s.Step(4);
         // Unlike the cancelled token above, this gives "cancelled" and not "none", and leaves no
         // log line.
         s.world.tasks().Shutdown();
         return Outcome(show);
     },
     "cancelled",
     {"frame 3 OnStuckStart"},
     {},
     {}},
    // The panel is on screen, but the show that closed the guard fails.
    {"FailingStuckEnd",
     [](PanelScene&) { UIFrame::OnStuckEnd.Add([] { throw std::runtime_error("stuck end fails"); }); },
     [](PanelScene& s) { return Outcome(s.Run(UIFrame::Show<WinA>())); },
     "none",
     {"frame 3 OnStuckStart", "hook.OnCreate.WinA", "WinA.OnCreate", "hook.OnRefresh.WinA", "WinA.OnRefresh",
      "hook.OnBind.WinA", "WinA.OnBind", "hook.OnShow.WinA", "WinA.OnShow", "frame 5 OnStuckEnd",
      "log.exception stuck end fails"},
     {},
     {"WinA"}},
    {"NestedShowWhoseRefreshThrows",
     [](PanelScene& s) {
         auto host = s.Shown<paneltest::Host>();
         Ref<Probe> inner = host->children.at(0).As<Probe>();
         inner->failStage = "OnRefresh";
         // Inner's failing refresh does not stop the one below it: Deep's refresh takes 5 frames,
         // long enough for the guard to open at frame 4 and close at frame 6.
         inner->children.at(0).As<Probe>()->refreshFrames = 5;
     },
     [](PanelScene& s) {
         auto host = UIFrame::Get<paneltest::Host>();
         // Only the nested panel is shown, so refresh and show reach Inner and Deep alone.
         // Unbinding and binding cover the whole Host, with Host unbound last and bound first.
         return Outcome(s.Run(UIFrame::Show(host->children.at(0))));
     },
     "Inner",
     {"hook.OnUnbind.Deep",   "Deep.OnUnbind",      "hook.OnUnbind.Shown",
      "Shown.OnUnbind",       "hook.OnUnbind.Host", "Host.OnUnbind",
      "hook.OnRefresh.Inner", "Inner.OnRefresh",    "log.exception Inner fails in OnRefresh",
      "hook.OnRefresh.Deep",  "Deep.OnRefresh",     "frame 4 OnStuckStart",
      "Deep.OnRefresh done",  "hook.OnBind.Host",   "Host.OnBind",
      "hook.OnBind.Inner",    "Inner.OnBind",       "hook.OnBind.Shown",
      "Shown.OnBind",         "hook.OnBind.Deep",   "Deep.OnBind",
      "hook.OnShow.Inner",    "Inner.OnShow",       "hook.OnShow.Deep",
      "Deep.OnShow",          "frame 6 OnStuckEnd"},
     {"Host"},
     {"Host"}},
};

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FailureSequenceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

}  // namespace
