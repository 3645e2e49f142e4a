/*
 * Drives UIFrame's show and hide in a headless scene and checks the results from outside: the
 * order of stages in the journal, the panel stack, asset requests and releases, and sibling
 * positions. Full-screen panels replace one another and are remembered on the stack, while windows
 * lie over them and stay off it. Shows and hides may take several frames, so most tests go through
 * Shown and Complete, which step the world until the task ends. TakeJournal is called between
 * steps so that an expected list holds only what happened since the last call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/core/RectTransform.h"
#include "panels/PanelLayer.h"
#include "panels/UIFrame.h"

using engine::GameObject;
using engine::Ref;
using paneltest::FullA;
using paneltest::FullB;
using paneltest::FullC;
using paneltest::Lines;
using paneltest::Nested;
using paneltest::PanelScene;
using paneltest::Probe;
using paneltest::TakeJournal;
using paneltest::WinA;
using paneltest::WinB;
using stockroom::PanelType;
using stockroom::UIBase;
using stockroom::UIFrame;

namespace {

class ShowHideTest : public ::testing::Test {
protected:
    // Only the common classes are served here; a test that needs another one serves it itself
    // before the first show.
    void SetUp() override {
        scene.Serve<FullA>("FullA");
        scene.Serve<FullB>("FullB");
        scene.Serve<FullC>("FullC");
        scene.Serve<WinA>("WinA");
        scene.Serve<WinB>("WinB");
    }
    // An exception that was only logged would not fail a test by itself, so the log is searched
    // after each one.
    void TearDown() override {
        for (const auto& line : scene.log.Lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Exception) << line.text;
        }
    }
    // Bottom of the stack first, so the current full-screen panel is the last name.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> out;
        for (const auto& entry : UIFrame::PanelStack()) {
            out.push_back(entry.type.ShortName());
        }
        return out;
    }
    PanelScene scene;
};

// The old panel is unbound first but stays visible while the new one is created and refreshed. It
// is hidden only once the new panel is ready, and the new one is bound and shown after that.
TEST_F(ShowHideTest, FullScreenShowOverAnotherRunsEveryStageInOrder) {
    auto a = scene.Shown<FullA>();
    ASSERT_TRUE(a);
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnCreate", "FullA.OnRefresh", "FullA.OnBind", "FullA.OnShow"}));
    EXPECT_TRUE(a->gameObject()->activeSelf());

    auto b = scene.Shown<FullB>();
    ASSERT_TRUE(b);
    // The covered panel dies inside the same show: autoDestroy is set by default.
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnUnbind", "FullB.OnCreate", "FullB.OnRefresh", "FullA.OnHide",
                                    "FullA.OnDied", "FullB.OnBind", "FullB.OnShow"}));
    // FullA keeps its stack entry although its instance is released; the entry is what lets a
    // later hide return to it.
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FullA", "FullB"}));
    EXPECT_EQ(scene.releases, (Lines{"FullA"}));
    EXPECT_FALSE(UIFrame::Get(PanelType::Of<FullA>()));
    // Destruction is carried out at the end of a frame, so the Ref needs one more step before it
    // reads as empty.
    scene.Step();
    EXPECT_FALSE(a) << "the released instance is gone at the end of the frame";
}

// Hooks and panels write to the same journal, so the merged list shows their relative order. One
// show and one hide of a single panel pass through all seven stages.
TEST_F(ShowHideTest, EachHookFiresRightBeforeThePanelsOwnStage) {
    struct Stage {
        stockroom::HookList<UIFrame::PanelHandler>* hook;
        const char* name;
    };
    for (Stage stage : {Stage{&UIFrame::OnCreate, "OnCreate"}, Stage{&UIFrame::OnRefresh, "OnRefresh"},
                        Stage{&UIFrame::OnBind, "OnBind"}, Stage{&UIFrame::OnUnbind, "OnUnbind"},
                        Stage{&UIFrame::OnShow, "OnShow"}, Stage{&UIFrame::OnHide, "OnHide"},
                        Stage{&UIFrame::OnDied, "OnDied"}}) {
        // The lambda takes its own string, since it runs long after this loop's variables are
        // gone.
        std::string name = stage.name;
        stage.hook->Add(UIFrame::PanelHandler(
            [name](UIBase& panel) { paneltest::Journal().push_back("hook." + name + "." + panel.name()); }));
    }
    scene.Shown<FullA>();
    scene.Complete(UIFrame::Hide());
    EXPECT_EQ(TakeJournal(),
              (Lines{"hook.OnCreate.FullA", "FullA.OnCreate", "hook.OnRefresh.FullA", "FullA.OnRefresh",
                     "hook.OnBind.FullA", "FullA.OnBind", "hook.OnShow.FullA", "FullA.OnShow",
                     "hook.OnUnbind.FullA", "FullA.OnUnbind", "hook.OnHide.FullA", "FullA.OnHide",
                     "hook.OnDied.FullA", "FullA.OnDied"}));
}

// autoDestroy has to be cleared before FullB covers the panel, because the release would happen
// inside that show.
TEST_F(ShowHideTest, CoveredPanelWithoutAutoDestroyIsOnlyHidden) {
    auto a = scene.Shown<FullA>();
    a->autoDestroy = false;
    scene.Shown<FullB>();
    TakeJournal();
    EXPECT_TRUE(scene.releases.empty());
    EXPECT_FALSE(a->gameObject()->activeSelf());

    // Back to A: cached, so no create stage and no new asset request.
    scene.Complete(UIFrame::Hide());
    // The returning panel is refreshed before the leaving one is hidden. FullB still has
    // autoDestroy set, so it dies on the way out, while FullA has no OnCreate line because its
    // instance was kept.
    EXPECT_EQ(TakeJournal(), (Lines{"FullB.OnUnbind", "FullA.OnRefresh", "FullB.OnHide", "FullB.OnDied",
                                    "FullA.OnBind", "FullA.OnShow"}));
    EXPECT_EQ(scene.requests, (Lines{"FullA", "FullB"}));
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

// The second call completes with the same instance and runs no stage. Its record with value 2 is
// dropped: the single stack entry still points at the record with value 1.
TEST_F(ShowHideTest, ShowingTheCurrentPanelAgainDoesNothing) {
    auto data = std::make_shared<paneltest::TestData>(1);
    auto a = scene.Shown<FullA>(data);
    TakeJournal();
    auto again = scene.Shown<FullA>(std::make_shared<paneltest::TestData>(2));
    EXPECT_EQ(again, a);
    EXPECT_TRUE(TakeJournal().empty());
    ASSERT_EQ(UIFrame::PanelStack().size(), 1u);
    EXPECT_EQ(UIFrame::PanelStack().back().data, data);
}

// A window that is already open is refreshed, bound and shown again without a create or an unbind,
// so its OnBind can run twice in a row. WinA starts at index 0 under WinB and ends at index 1.
TEST_F(ShowHideTest, WindowShownTwiceBindsAndShowsAgainWithoutUnbind) {
    scene.Shown<FullA>();
    auto w = scene.Shown<WinA>();
    scene.Shown<WinB>();
    TakeJournal();
    EXPECT_EQ(w->gameObject()->GetSiblingIndex(), 0);
    auto again = scene.Shown<WinA>();
    EXPECT_EQ(again, w);
    EXPECT_EQ(TakeJournal(), (Lines{"WinA.OnRefresh", "WinA.OnBind", "WinA.OnShow"}));
    EXPECT_EQ(w->gameObject()->GetSiblingIndex(), 1) << "moved above the other window";
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FullA"}));
}

// Hiding on an empty stack completes without running a stage. With one entry there is no panel to
// return to, so the current one is just unbound and hidden and the stack becomes empty.
TEST_F(ShowHideTest, HideWithEmptyAndSingleEntryStacks) {
    int stuckHooks = 0;
    UIFrame::OnStuckStart.Add([&stuckHooks] { ++stuckHooks; });
    scene.Complete(UIFrame::Hide());
    EXPECT_TRUE(TakeJournal().empty());

    auto a = scene.Shown<FullA>();
    a->autoDestroy = false;
    TakeJournal();
    scene.Complete(UIFrame::Hide());
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnUnbind", "FullA.OnHide"}));
    EXPECT_TRUE(StackNames().empty());
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_TRUE(UIFrame::Get(PanelType::Of<FullA>())) << "autoDestroy off: kept hidden";

    // Shown again from the cache, then hidden by force although autoDestroy is off.
    scene.Shown<FullA>();
    TakeJournal();
    // The second argument forces the release: OnDied now follows OnHide, which it did not in the
    // plain hide above.
    scene.Complete(UIFrame::Hide(PanelType::Of<FullA>(), true));
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnUnbind", "FullA.OnHide", "FullA.OnDied"}));
    EXPECT_FALSE(UIFrame::Get(PanelType::Of<FullA>()));
    // Twenty steps of 0.1 give two seconds of world time in which a stuck start left pending by
    // these calls could still be reported.
    scene.Step(20);
    EXPECT_EQ(stuckHooks, 0);
}

// The stack entry owns the record independently of the panel, so value 7 survives the release of
// the first DataFull instance and is handed to the second.
TEST_F(ShowHideTest, ReturningToAReleasedPanelMakesItAgainWithItsStackRecord) {
    scene.Serve<paneltest::DataFull>("DataFull");
    auto record = std::make_shared<paneltest::TestData>(7);
    scene.Shown<paneltest::DataFull>(record);
    scene.Shown<FullB>();
    TakeJournal();
    EXPECT_FALSE(UIFrame::Get(PanelType::Of<paneltest::DataFull>()));

    scene.Complete(UIFrame::Hide());
    // Made again from its asset: create before refresh, with the entry's record, whose Sender is
    // now the panel that left.
    EXPECT_EQ(TakeJournal(),
              (Lines{"FullB.OnUnbind", "DataFull.OnCreate data=7 sender=FullB",
                     "DataFull.OnRefresh data=7 sender=FullB", "FullB.OnHide", "FullB.OnDied"}));
    // DataFull is requested twice because its first instance was released when FullB covered it.
    EXPECT_EQ(scene.requests, (Lines{"DataFull", "FullB", "DataFull"}));
    auto back = UIFrame::Get<paneltest::DataFull>();
    ASSERT_TRUE(back);
    // Compares pointers: the new instance holds the very record passed to the first show, not a
    // copy.
    EXPECT_EQ(back->Data, record);
    EXPECT_TRUE(back->gameObject()->activeSelf());
}

// OnCreate must not rely on the Sender on a first show, where it still reads "none"; OnRefresh is
// the first stage that sees it.
TEST_F(ShowHideTest, SenderIsSetAfterCreateAndBeforeRefresh) {
    scene.Serve<paneltest::DataFull>("DataFull");
    scene.Serve<paneltest::DataWin>("DataWin");
    scene.Shown<FullA>();
    TakeJournal();
    auto full = std::make_shared<paneltest::TestData>(1);
    scene.Shown<paneltest::DataFull>(full);
    EXPECT_EQ(TakeJournal(),
              (Lines{"FullA.OnUnbind", "DataFull.OnCreate data=1 sender=none",
                     "DataFull.OnRefresh data=1 sender=FullA", "FullA.OnHide", "FullA.OnDied"}));
    EXPECT_EQ(full->Sender, PanelType::Of<FullA>());

    auto window = std::make_shared<paneltest::TestData>(2);
    scene.Shown<paneltest::DataWin>(window);
    // The window's sender is the full-screen panel below it. DataFull adds no lines here, since
    // opening a window does not unbind or hide the panel it covers.
    EXPECT_EQ(TakeJournal(),
              (Lines{"DataWin.OnCreate data=2 sender=none", "DataWin.OnRefresh data=2 sender=DataFull"}));
}

// Showing a covered class pushes a new entry and does not go back to the old one. The stack goes
// from A, B, A to A, B and then to A as two hides each remove the last entry.
TEST_F(ShowHideTest, StackKeepsEveryShowOfACoveredClass) {
    scene.Shown<FullA>();
    scene.Shown<FullB>();
    scene.Shown<FullA>();
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FullA", "FullB", "FullA"}));
    scene.Complete(UIFrame::Hide());
    // FullB was released when FullA was shown over it, so this instance is one made again during
    // the hide.
    EXPECT_TRUE(UIFrame::Get<FullB>() && UIFrame::Get<FullB>()->gameObject()->activeSelf());
    scene.Complete(UIFrame::Hide());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FullA"}));
    EXPECT_TRUE(UIFrame::Get<FullA>() && UIFrame::Get<FullA>()->gameObject()->activeSelf());
}

// The background object holds position 0. WindowLayer is created first and takes position 1;
// PanelLayer comes later but belongs below it, so it is inserted at 1 and pushes the windows to 2.
TEST_F(ShowHideTest, ContainersTakeSiblingPositionsByLayerOrder) {
    scene.Shown<WinA>();
    GameObject* windows = scene.Container("WindowLayer");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->GetSiblingIndex(), 1);
    scene.Shown<FullA>();
    GameObject* panels = scene.Container("PanelLayer");
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->GetSiblingIndex(), 1);
    EXPECT_EQ(windows->GetSiblingIndex(), 2);
    // WinB was never shown: the container is found through the class's layer, not through an
    // instance.
    EXPECT_EQ(UIFrame::GetLayerTransform(PanelType::Of<WinB>()), Ref<GameObject>(windows));
    EXPECT_EQ(panels->transform().anchorMax(), glm::vec2(1, 1));
}

// Windows can be hidden by class, pointer or Ref, and these calls finish without a step, so Result
// is read directly. Misuse has to be reported and must leave the panels and the stack as they
// were.
TEST_F(ShowHideTest, HideOfWindowsAndMisuse) {
    scene.Shown<FullA>();
    auto w = scene.Shown<WinA>();
    w->autoDestroy = false;
    TakeJournal();
    EXPECT_NO_THROW(UIFrame::Hide<WinB>().Result()) << "a window class without an instance";
    UIFrame::Hide(w.Get()).Result();
    EXPECT_EQ(TakeJournal(), (Lines{"WinA.OnUnbind", "WinA.OnHide"})) << "a pointer is a panel, not a flag";
    // Already switched off: its root still runs the stages, and is released when asked.
    UIFrame::Hide(Ref<UIBase>(w), true).Result();
    EXPECT_EQ(TakeJournal(), (Lines{"WinA.OnUnbind", "WinA.OnHide", "WinA.OnDied"}));

    // The error is thrown by the call itself, before there is a task to look at, so the result is
    // discarded and the exception caught here.
    try {
        (void)UIFrame::Hide<FullB>();
        ADD_FAILURE() << "hiding a full-screen class that is not current";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "tests.FullB不是当前正在显示的Panel，请使用UIFrame.Hide()来隐藏当前Panel");
    }
    try {
        (void)UIFrame::Hide<Nested>();
        ADD_FAILURE() << "hiding a class without a layer";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "隐藏UI失败，请使用[UILayer]子类标记类，隐藏子UI请使用UIFrame.Hide(UIBase ui)");
    }
    // The overload taking a PanelType also throws directly, unlike the template used further down.
    try {
        (void)UIFrame::Show(PanelType::Of<Nested>());
        ADD_FAILURE() << "showing a class without a layer";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "请使用[UILayer]子类标记类，显示子UI请使用Show(UIBase ui)");
    }
    // Show<T> delivers the same error through its task.
    auto task = UIFrame::Show<Nested>();
    // Code that drops this task without looking at it would miss the error, because nothing is
    // thrown until Result is called.
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), std::logic_error);
    // None of the rejected calls ran a stage or changed the stack; FullA is still current.
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(StackNames(), (std::vector<std::string>{"FullA"}));
}

// FullSub declares no layer, so the lookup has to reach FullA's declaration. A class with none in
// its chain and an empty PanelType both give null instead of an error.
TEST_F(ShowHideTest, SubclassInheritsItsBaseClassLayer) {
    scene.Serve<paneltest::FullSub>("FullSub");
    EXPECT_NE(
        dynamic_cast<const stockroom::PanelLayer*>(UIFrame::GetLayer(PanelType::Of<paneltest::FullSub>())),
        nullptr);
    EXPECT_EQ(UIFrame::GetLayer(PanelType::Of<Nested>()), nullptr);
    EXPECT_EQ(UIFrame::GetLayer(PanelType()), nullptr);
    auto sub = scene.Shown<paneltest::FullSub>();
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->gameObject()->parent(), scene.Container("PanelLayer"));
    // The type is taken from the object itself, so it is the subclass and not the class that
    // declares the layer.
    EXPECT_EQ(PanelType::Of(*sub).ShortName(), "FullSub");
    EXPECT_EQ(PanelType::Of(*sub).QualifiedName(), "tests.FullSub");
}

}  // namespace

namespace {

// A class name known only at run time can be shown, and the result is then a UIBase whose real
// class has to be asked for.
TEST_F(ShowHideTest, APanelIsShownByItsClassNameAndAnUnknownNameIsAFailedShow) {
    auto data = std::make_shared<stockroom::CommponentData>();
    auto shown = scene.Run(UIFrame::Show(std::string("WinA"), data));
    ASSERT_TRUE(shown.IsCompletedSuccessfully());
    ASSERT_TRUE(shown.Result());
    EXPECT_EQ(PanelType::Of(*shown.Result()), PanelType::Of<WinA>());

    auto missing = scene.Run(UIFrame::Show(std::string("NoSuchWindow")));
    // An unknown name does not fault the task: it completes successfully with an empty Ref, so
    // callers must test the result. The reason goes to the log, below the Exception level that
    // TearDown rejects.
    ASSERT_TRUE(missing.IsCompletedSuccessfully());
    EXPECT_FALSE(missing.Result());
    EXPECT_TRUE(scene.log.Contains("cannot show the panel NoSuchWindow: this build has no such panel class"));
}

}  // namespace
