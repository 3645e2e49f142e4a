/*
 * Drives the static UIFrame calls through a simulated scene and checks the panels they return, the
 * instance table, the panel stack, the log and the exact order of lifecycle stages. A typical test
 * starts a show, hide or refresh, steps frames until its task is done and compares the journal
 * with a full list of lines. Reading the journal empties it, so a bare TakeJournal() call drops
 * what came before and the next comparison covers just the stretch after it. Set-up is tested
 * apart from the shared fixture, on a hierarchy built by hand, because it needs scenes with pieces
 * left out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "panels/UIFrame.h"

using engine::GameObject;
using engine::Ref;
using paneltest::DataWin;
using paneltest::FullA;
using paneltest::FullB;
using paneltest::Lines;
using paneltest::Nested;
using paneltest::PanelScene;
using paneltest::Probe;
using paneltest::TakeJournal;
using paneltest::TestData;
using paneltest::WinA;
using paneltest::WinB;
using stockroom::PanelType;
using stockroom::UIBase;
using stockroom::UIFrame;

namespace {

// GoogleTest builds a new fixture for each test, so templates, requests and log start over every
// time. Host and Broken have no template here and therefore come from the prefab files.
class ManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.Serve<FullA>("FullA");
        scene.Serve<FullB>("FullB");
        scene.Serve<WinA>("WinA");
        scene.Serve<WinB>("WinB");
        scene.Serve<DataWin>("DataWin");
    }
    // Counts exception entries since the log was last cleared, whichever panel or hook raised
    // them.
    int Failures() const { return scene.log.Count(engine::LogLevel::Exception); }
    PanelScene scene;
};

// ---- set-up ----

struct SetUpCase {
    bool canvas;
    // The camera is put on the canvas itself, whether or not the frame is given that canvas.
    bool camera;
    bool layers;
    // The log text expected for the case, or null when set-up should succeed.
    const char* message;
};

class SetUpTest : public ::testing::TestWithParam<SetUpCase> {};

TEST_P(SetUpTest, FailsWithTheFirstMissingPieceAndEnablesNothing) {
    const SetUpCase& c = GetParam();
    engine::World world;
    engine::CapturingLogSink log;
    auto* canvasObject = GameObject::Create("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    if (c.camera) {
        canvas->SetWorldCamera(GameObject::Create("Camera")->AddComponent<engine::Camera>());
    }
    auto* root = GameObject::Create("UIRoot", canvasObject);
    // The root stays off while the component is added and its fields are filled in, so set-up runs
    // at SetActive(true) below and sees the case's fields rather than empty ones.
    root->SetActive(false);
    auto* layers = GameObject::Create("Layers", root);
    // Anchored to the centre on purpose: the stretched anchors (0,0) to (1,1) checked below can
    // then come from set-up alone.
    layers->transform().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    auto* frame = root->AddComponent<UIFrame>();
    if (c.canvas) {
        frame->canvas = canvas;
    }
    if (c.layers) {
        frame->layers = &layers->transform();
    }
    root->SetActive(true);
    if (c.message != nullptr) {
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        // Exactly one entry, even when several pieces are missing: set-up stops at the first one.
        EXPECT_EQ(log.Count(engine::LogLevel::Exception), 1);
        EXPECT_FALSE(UIFrame::LayerRoot());
        EXPECT_TRUE(UIFrame::OnCreate.empty());
    } else {
        EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
        EXPECT_EQ(UIFrame::LayerRoot(), Ref<engine::RectTransform>(&layers->transform()));
        EXPECT_EQ(layers->transform().anchorMin(), glm::vec2(0, 0));
        EXPECT_EQ(layers->transform().anchorMax(), glm::vec2(1, 1));
        EXPECT_EQ(layers->transform().offsetMin(), glm::vec2(0, 0));
        EXPECT_EQ(layers->transform().offsetMax(), glm::vec2(0, 0));
        // The same count is expected on all four hooks, since each binder adds a handler to each
        // of them.
        for (auto* hook : {&UIFrame::OnCreate, &UIFrame::OnBind, &UIFrame::OnUnbind, &UIFrame::OnDied}) {
            EXPECT_EQ(hook->size(), 3u) << "one handler per binder";
        }
        // Destroyed at once rather than at the end of a frame, so the hooks can be checked on the
        // next line. The layer root outlives the component that set it.
        engine::Object::DestroyImmediate(frame);
        EXPECT_TRUE(UIFrame::OnCreate.empty() && UIFrame::OnDied.empty()) << "tear-down disables the binders";
        EXPECT_EQ(UIFrame::LayerRoot(), Ref<engine::RectTransform>(&layers->transform()));
    }
}

// The rows fix the order of the checks: canvas, then its camera, then layers. In the second row
// camera and layers are present and the missing canvas is still what gets reported.
INSTANTIATE_TEST_SUITE_P(Cases, SetUpTest,
                         ::testing::Values(SetUpCase{false, false, false, "UIFrame初始化失败，请设置Canvas"},
                                           SetUpCase{false, true, true, "UIFrame初始化失败，请设置Canvas"},
                                           SetUpCase{true, false, false,
                                                     "UIFrame初始化失败，请给Canvas设置worldCamera"},
                                           SetUpCase{true, true, false, "UIFrame初始化失败，请设置layers"},
                                           SetUpCase{true, true, true, nullptr}));

// ---- requests and data ----

TEST_F(ManagerTest, CachedRequestHandsTheNewRecordOverAndNoneClearsIt) {
    auto first = std::make_shared<TestData>(1);
    auto w = scene.Shown<DataWin>(first);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Data, first);
    auto second = std::make_shared<TestData>(2);
    // The window is still on screen, so the second show gives back the same panel and swaps its
    // record.
    EXPECT_EQ(scene.Shown<DataWin>(second), w);
    EXPECT_EQ(w->Data, second);
    // A show without an argument passes a null record, and that replaces the old one instead of
    // keeping it.
    scene.Shown<DataWin>();
    EXPECT_EQ(w->Data, nullptr);
    EXPECT_EQ(scene.requests, (Lines{"DataWin"})) << "one asset request per instance";
}

TEST_F(ManagerTest, RecordOfTheWrongTypeFailsTheShow) {
    auto w = scene.Shown<DataWin>(std::make_shared<TestData>(1));
    // Held so the last check can tell that the rejected record did not displace the one already
    // there.
    auto kept = w->Data;
    auto task = scene.Run(UIFrame::Show<DataWin>(std::make_shared<paneltest::OtherData>()));
    // The task itself succeeds. The error ends in the log and shows up to the caller as an empty
    // result.
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_FALSE(task.Result()) << "a failed show yields none";
    EXPECT_TRUE(scene.log.Contains("DataWin.Data takes paneltest::TestData, not paneltest::OtherData"));
    EXPECT_EQ(w->Data, kept);
}

TEST_F(ManagerTest, AssetWithoutPanelLeavesNoContainerOrInstance) {
    auto task = scene.Run(UIFrame::Show<paneltest::Broken>());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(scene.log.Contains("预制体没有挂载继承自UIBase的脚本"));
    // The layer container would be a child of the layer root, so null here means the failed show
    // left none behind.
    EXPECT_EQ(scene.Container("WindowLayer"), nullptr);
    EXPECT_TRUE(UIFrame::Instances().empty());

    // With no asset-request handler at all the request fails likewise.
    UIFrame::OnAssetRequest.Clear();
    // Emptied so that the checks below see just the second failure.
    scene.log.Clear();
    EXPECT_FALSE(scene.Run(UIFrame::Show<WinB>()).Result());
    EXPECT_TRUE(scene.log.Contains("OnAssetRequest has no handler"));
    EXPECT_TRUE(UIFrame::Instances().empty());
}

TEST_F(ManagerTest, OverlappingRequestsForOneClassShareOneInstance) {
    // With three frames of loading, the first request is still under way when the second show is
    // made.
    scene.loadFrames = 3;
    auto first = UIFrame::Show<WinA>(std::make_shared<TestData>(1));
    auto second = UIFrame::Show<WinA>();
    // Both shows are already started at this point. Stepping for the first also moves the second
    // along, as they share the world's frames.
    first = scene.Run(std::move(first));
    second = scene.Run(std::move(second));
    ASSERT_TRUE(first.Result());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(scene.requests, (Lines{"WinA"}));
    EXPECT_EQ(UIFrame::Instances().size(), 1u);
    Lines journal = TakeJournal();
    // Counted rather than compared as a list, because the two shows may add other stages and the
    // one creation is what matters.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "WinA.OnCreate"), 1);
}

TEST_F(ManagerTest, FailedFullScreenShowBindsTheStillCurrentPanelAgain) {
    scene.Shown<FullA>();
    TakeJournal();
    // Without a template the request falls through to the prefab files, which hold no FullB, and
    // so it throws.
    scene.templates.erase("FullB");
    auto task = scene.Run(UIFrame::Show<FullB>());
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(scene.log.Contains("no test asset for FullB"));
    // FullA is unbound as the show begins and bound again once it fails. There is no OnHide or
    // OnShow, since FullA stays switched on throughout.
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnUnbind", "FullA.OnBind"}));
    ASSERT_EQ(UIFrame::PanelStack().size(), 1u);
    EXPECT_TRUE(UIFrame::Get<FullA>()->gameObject()->activeSelf());
}

// ---- nested panels, the tree, destruction ----

// Host.prefab: a switched-off nested panel "Inner" with a panel "Deep" below it, a nested panel
// "Shown" already switched on, and a plain node "Slot" for panels made at run time.
TEST_F(ManagerTest, InstanceLinksItsPanelsAndWalksSkipSwitchedOffOnes) {
    auto a = scene.Shown<paneltest::Host>();
    ASSERT_TRUE(a);
    // Every panel is created. The walks pass over Inner, which is switched off, but not Deep below
    // it: only a panel's own switch counts.
    EXPECT_EQ(TakeJournal(),
              (Lines{"Host.OnCreate", "Inner.OnCreate", "Shown.OnCreate", "Deep.OnCreate", "Host.OnRefresh",
                     "Shown.OnRefresh", "Deep.OnRefresh", "Host.OnBind", "Shown.OnBind", "Deep.OnBind",
                     "Host.OnShow", "Shown.OnShow", "Deep.OnShow"}));
    // Two children although three panels are nested: Deep hangs below Inner and is linked there,
    // not to Host.
    ASSERT_EQ(a->children.size(), 2u);
    Ref<UIBase> inner = a->children[0];
    EXPECT_EQ(inner->name(), "Inner");
    EXPECT_EQ(inner->parent, Ref<UIBase>(a));
    ASSERT_EQ(inner->children.size(), 1u);
    EXPECT_EQ(inner->children[0]->name(), "Deep");

    // A nested panel shown in place: its enclosing panel is unbound and bound again around it.
    auto shown = scene.Run(UIFrame::Show(inner));
    EXPECT_EQ(shown.Result(), inner);
    // Unbinding runs in the reverse of the bind order and happens while Inner is still passed
    // over, so Inner has no OnUnbind. Refresh and show cover Inner and what lies below it, while
    // the new bind walks the whole Host tree.
    EXPECT_EQ(TakeJournal(), (Lines{"Deep.OnUnbind", "Shown.OnUnbind", "Host.OnUnbind", "Inner.OnRefresh",
                                    "Deep.OnRefresh", "Host.OnBind", "Inner.OnBind", "Shown.OnBind",
                                    "Deep.OnBind", "Inner.OnShow", "Deep.OnShow"}));
    // Already on: nothing at all, not even the record.
    scene.Run(UIFrame::Show(inner)).Result();
    EXPECT_TRUE(TakeJournal().empty());

    // Hidden in place and never destroyed, whatever forceDestroy says.
    UIFrame::Hide(inner, true).Result();
    // Deepest panel first for both stages, and Host and Shown are left alone.
    EXPECT_EQ(TakeJournal(), (Lines{"Deep.OnUnbind", "Inner.OnUnbind", "Deep.OnHide", "Inner.OnHide"}));
    EXPECT_FALSE(inner->gameObject()->activeSelf());
    UIFrame::Hide(inner).Result();
    EXPECT_TRUE(TakeJournal().empty());
    // Destruction takes effect at the end of a frame, so a step is needed before the reference can
    // prove that Inner survived.
    scene.Step();
    EXPECT_TRUE(inner);
}

TEST_F(ManagerTest, LayeredPanelInsideAnotherCannotBeShownByItself) {
    // Replaces the fixture's template with one that has a window, a class with a layer of its own,
    // nested inside FullA.
    scene.templates["FullA"] = [] {
        auto* root = PanelScene::Template<FullA>("FullA");
        GameObject::Create("Window", root)->AddComponent<WinB>();
        return root;
    };
    auto a = scene.Shown<FullA>();
    // at() throws if the nested window was not linked, instead of reading past the end.
    Ref<UIBase> window = a->children.at(0);
    // The error comes out of the call itself, not through the task, so no stepping is needed to
    // see it.
    try {
        (void)UIFrame::Show(window);
        ADD_FAILURE() << "a layered panel with a parent";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "子UI不能使用UILayer属性");
    }
}

TEST_F(ManagerTest, NestedInstanceJoinsTheShownPanelAndDiesOutOfIt) {
    auto a = scene.Shown<paneltest::Host>();
    TakeJournal();
    GameObject* slot = a->gameObject()->Find("Slot");
    // Loaded straight from the catalogue, so this instance does not go through the asset-request
    // hook.
    auto prefab = scene.catalogue.LoadNow<engine::PrefabAsset>("UIPrefabs/Made.prefab");

    auto made = scene.Run(UIFrame::Instantiate(prefab, slot, nullptr));
    ASSERT_TRUE(made.IsCompletedSuccessfully());
    Ref<GameObject> instance = made.Result();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(instance->activeSelf());
    EXPECT_EQ(instance->parent(), slot);
    EXPECT_EQ(TakeJournal(),
              (Lines{"Made.OnCreate", "MadeChild.OnCreate", "Made.OnRefresh", "MadeChild.OnRefresh",
                     "Made.OnBind", "MadeChild.OnBind", "Made.OnShow", "MadeChild.OnShow"}));
    Ref<Probe> madePanel = instance->GetComponent<Probe>();
    // Host starts with two children, Inner and Shown, and the new panel is appended as the third.
    ASSERT_EQ(a->children.size(), 3u);
    EXPECT_EQ(a->children.back(), Ref<UIBase>(madePanel));
    EXPECT_EQ(madePanel->parent, Ref<UIBase>(a));

    // No frame is stepped before the cancel check, so neither timer can have run out by itself:
    // Destroy cancelled both, the one-shot on the panel and the loop on its child.
    auto own = madePanel->StartTimer(5, false);
    auto child = Ref<Probe>(instance->GetChild(0)->GetComponent<Probe>())->StartTimer(5, true);
    UIFrame::Destroy(instance);
    EXPECT_EQ(TakeJournal(), (Lines{"Made.OnDied", "MadeChild.OnDied"})) << "outermost first";
    EXPECT_EQ(a->children.size(), 2u);
    EXPECT_TRUE(own->IsCancel() && child->IsCancel());
    EXPECT_TRUE(instance) << "destroyed at the end of the frame";
    scene.Step();
    // The reference turns empty once the frame in which Destroy was called has ended.
    EXPECT_FALSE(instance);
    EXPECT_TRUE(UIFrame::Timers().empty());
}

TEST_F(ManagerTest, ReleaseDestroysOnlyHiddenCachedInstances) {
    auto a = scene.Shown<FullA>();
    // Showing FullB next takes FullA off the screen. With autoDestroy off it stays in the table as
    // a hidden instance, which is what Release looks for.
    a->autoDestroy = false;
    auto b = scene.Shown<FullB>();
    auto onScreen = scene.Shown<WinA>();
    auto hidden = scene.Shown<WinB>();
    // Must be set before the hide, so that WinB is kept as well.
    hidden->autoDestroy = false;
    UIFrame::Hide<WinB>().Result();
    // Drops anything noted so far, leaving just the releases made by Release().
    scene.releases.clear();
    TakeJournal();

    UIFrame::Release();
    EXPECT_EQ(scene.releases, (Lines{"FullA", "WinB"}));
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnDied", "WinB.OnDied"}));
    // Four instances less the two hidden ones, with FullB and WinA still on screen.
    EXPECT_EQ(UIFrame::Instances().size(), 2u);
    EXPECT_TRUE(UIFrame::Get<FullB>());
    EXPECT_TRUE(UIFrame::Get<WinA>());
    scene.Step();
    // The entries left the table at once, but the objects themselves go at the end of the frame.
    EXPECT_FALSE(a);
    EXPECT_TRUE(b && onScreen);

    // GetAll reads the table as it is: hidden panels count, none is requested.
    hidden = nullptr;
    auto all = UIFrame::GetAll();
    std::vector<std::string> names;
    for (const Ref<UIBase>& panel : all) {
        names.push_back(panel->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FullB", "WinA"}));
    Ref<UIBase> found;
    // TryGet answers through its return value, so a class without an instance is no error.
    EXPECT_FALSE(UIFrame::TryGet(PanelType::Of<WinB>(), found));
    EXPECT_TRUE(UIFrame::TryGet(PanelType::Of<WinA>(), found));
    EXPECT_EQ(found, Ref<UIBase>(onScreen));
}

TEST_F(ManagerTest, RefreshReachesPanelsOnScreenOnly) {
    scene.Serve<paneltest::DataFull>("DataFull");
    scene.Shown<paneltest::DataFull>(std::make_shared<TestData>(1));
    auto window = scene.Shown<WinA>();
    window->autoDestroy = false;
    auto hidden = scene.Shown<WinB>();
    hidden->autoDestroy = false;
    UIFrame::Hide<WinB>().Result();
    TakeJournal();

    auto replaced = std::make_shared<TestData>(2);
    scene.Complete(UIFrame::Refresh<paneltest::DataFull>(replaced));
    EXPECT_EQ(TakeJournal(), (Lines{"DataFull.OnRefresh data=2 sender=none"}));
    EXPECT_EQ(UIFrame::PanelStack().back().data, replaced) << "the top entry takes the new record";

    // Refreshing a hidden panel completes normally and runs no stage.
    scene.Complete(UIFrame::Refresh(Ref<UIBase>(hidden)));
    EXPECT_TRUE(TakeJournal().empty());

    scene.Complete(UIFrame::RefreshAll());
    EXPECT_EQ(TakeJournal(), (Lines{"DataFull.OnRefresh data=2 sender=none", "WinA.OnRefresh"}));
    // The predicate is given each panel's type. Here it lets WinA through and holds back DataFull.
    scene.Complete(UIFrame::RefreshAll([](PanelType t) { return t == PanelType::Of<WinA>(); }));
    EXPECT_EQ(TakeJournal(), (Lines{"WinA.OnRefresh"}));
    // FullB was never shown in this test, and refreshing it succeeds without logging a failure.
    scene.Complete(UIFrame::Refresh<FullB>());
    EXPECT_EQ(Failures(), 0);
}

TEST_F(ManagerTest, FailingStagesAndHooksEndOnlyTheirPanel) {
    scene.templates["FullA"] = [] {
        auto* root = PanelScene::Template<FullA>("FullA");
        auto* child = GameObject::Create("Child", root);
        // The probe notes a stage before it throws, so Child.OnCreate still appears in the journal
        // below. Its later stages run too.
        child->AddComponent<Nested>()->failStage = "OnCreate";
        GameObject::Create("Other", root)->AddComponent<Nested>();
        return root;
    };
    // Runs ahead of the panel's own OnBind. When it throws for Other, Other.OnBind is missing from
    // the list, yet Other.OnShow still follows.
    UIFrame::OnBind.Add(UIFrame::PanelHandler([](UIBase& panel) {
        if (panel.name() == "Other") {
            throw std::runtime_error("bind hook fails");
        }
    }));
    auto a = scene.Shown<FullA>();
    ASSERT_TRUE(a);
    EXPECT_EQ(TakeJournal(), (Lines{"FullA.OnCreate", "Child.OnCreate", "Other.OnCreate", "FullA.OnRefresh",
                                    "Child.OnRefresh", "Other.OnRefresh", "FullA.OnBind", "Child.OnBind",
                                    "FullA.OnShow", "Child.OnShow", "Other.OnShow"}))
        << "a failing hook skips that panel's own stage";
    // One from Child's OnCreate and one from the bind hook for Other.
    EXPECT_EQ(Failures(), 2);
    EXPECT_TRUE(scene.log.Contains("Child fails in OnCreate"));
}

// ---- the stuck guard ----

TEST_F(ManagerTest, StuckHooksFireOnlyForSlowOperations) {
    int starts = 0;
    int ends = 0;
    UIFrame::OnStuckStart.Add([&starts] { ++starts; });
    UIFrame::OnStuckEnd.Add([&ends] { ++ends; });
    // A step is 0.1, so an operation counts as stuck after about five steps.
    UIFrame::StuckTime = 0.5f;

    scene.Shown<FullA>();
    // Ten steps make 1.0, twice StuckTime. No start fires, because the guard closed when the show
    // completed.
    scene.Step(10);
    EXPECT_EQ(starts + ends, 0) << "done within StuckTime";

    // Ten frames of loading take 1.0, well past the limit of 0.5.
    scene.loadFrames = 10;
    auto slow = UIFrame::Show<WinA>();
    auto alsoSlow = UIFrame::Show<WinB>();
    // 4 x 0.1 = 0.4, still under 0.5.
    scene.Step(4);
    EXPECT_EQ(starts, 0);
    // Six steps in all, 0.6, so both guards have passed the limit while neither window has loaded.
    scene.Step(2);
    EXPECT_EQ(starts, 2) << "one start per operation";
    EXPECT_EQ(ends, 0);
    slow = scene.Run(std::move(slow));
    alsoSlow = scene.Run(std::move(alsoSlow));
    EXPECT_TRUE(slow.Result() && alsoSlow.Result());
    EXPECT_EQ(starts, 2);
    // Each start is paired with one end, fired when that operation finishes.
    EXPECT_EQ(ends, 2);

    // Showing the current panel again opens and closes its guard at once.
    auto again = UIFrame::Show<FullA>();
    // Twenty steps, 2.0 in all, would expose a guard left open.
    scene.Step(20);
    EXPECT_EQ(starts, 2);
    EXPECT_TRUE(again.Result());
}

TEST_F(ManagerTest, FailingStuckStartIsLoggedAndLeavesTheOperationUnmarked) {
    int ends = 0;
    UIFrame::StuckTime = 0.2f;
    UIFrame::OnStuckStart.Add([] { throw std::runtime_error("stuck start fails"); });
    UIFrame::OnStuckEnd.Add([&ends] { ++ends; });
    // Five frames take 0.5 against a limit of 0.2, so the start hook is reached during loading.
    scene.loadFrames = 5;
    auto task = scene.Run(UIFrame::Show<WinA>());
    EXPECT_TRUE(task.Result());
    EXPECT_TRUE(scene.log.Contains("stuck start fails"));
    // An operation whose start hook threw is not marked as stuck, so no end is fired for it, and
    // the show still succeeds.
    EXPECT_EQ(ends, 0);
}

TEST_F(ManagerTest, FailingStuckEndFailsTheShowThatClosesTheGuard) {
    UIFrame::StuckTime = 0.2f;
    UIFrame::OnStuckEnd.Add([] { throw std::runtime_error("stuck end fails"); });
    scene.loadFrames = 5;
    auto task = scene.Run(UIFrame::Show<WinA>());
    // The guard closes after the panel is on screen, but inside the show. An exception from the
    // end hook therefore empties the result without undoing the show.
    EXPECT_FALSE(task.Result());
    EXPECT_TRUE(scene.log.Contains("stuck end fails"));
    EXPECT_TRUE(UIFrame::Get<WinA>()->gameObject()->activeSelf()) << "on screen all the same";
}

}  // namespace
