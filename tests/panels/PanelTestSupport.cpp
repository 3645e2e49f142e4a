/*
 * Registers the test panels with the engine and supplies the scene they run in. Panels write each
 * stage into one shared journal, while PanelScene answers the manager's asset requests and notes
 * requests and releases in lists of its own. A request first looks for a template under the
 * class's short name and then for a prefab file. Time moves only when a test calls Step, directly
 * or through the helpers built on it.
 */
#include "PanelTestSupport.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "engine/assets/PrefabAsset.h"
#include "engine/core/RectTransform.h"
#include "engine/core/TaskScheduler.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/PanelLayer.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UILayerDeclaration.h"
#include "panels/UIMessage.h"
#include "panels/UITimerAttribute.h"
#include "panels/WindowLayer.h"

using stockroom::PanelLayer;
using stockroom::UGUIButtonEvent;
using stockroom::UILayerDeclaration;
using stockroom::UIMessage;
using stockroom::UITimerAttribute;
using stockroom::WindowLayer;

ENGINE_REGISTER_CLASS(paneltest::Probe, "tests.Probe") {
    c.Field("refreshFrames", &paneltest::Probe::refreshFrames);
    c.Field("failStage", &paneltest::Probe::failStage);
}
ENGINE_REGISTER_CLASS(paneltest::FullA, "tests.FullA") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::FullB, "tests.FullB") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::FullC, "tests.FullC") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::FullSub, "tests.FullSub") {}
ENGINE_REGISTER_CLASS(paneltest::WinA, "tests.WinA") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::WinB, "tests.WinB") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
}
// Declares no layer, which lets it sit inside another panel and be shown in place there.
ENGINE_REGISTER_CLASS(paneltest::Nested, "tests.Nested") {}
ENGINE_REGISTER_CLASS(paneltest::Host, "tests.Host") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::Broken, "tests.Broken") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::DataFull, "tests.DataFull") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::DataWin, "tests.DataWin") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
}
ENGINE_REGISTER_CLASS(paneltest::Bound, "tests.Bound") {
    using paneltest::Bound;
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Method("OnClickedBuy", &Bound::OnClickedBuy, UGUIButtonEvent("@buy"));
    c.Method("OnClickedClose", &Bound::OnClickedClose, UGUIButtonEvent("Close"));
    c.Method("OnClickedNowhere", &Bound::OnClickedNowhere, UGUIButtonEvent("@Nowhere"));
    c.Method("OnRefreshMessage", &Bound::OnRefreshMessage, UIMessage("Refresh"));
    c.Method("OnTick", &Bound::OnTick, UITimerAttribute(2, false));
    // BoundNested below declares a button of the same name, so the two classes can be tested
    // against each other.
    c.Method("OnClickedShared", &Bound::OnClickedShared, UGUIButtonEvent("@Shared"));
}
ENGINE_REGISTER_CLASS(paneltest::BoundNested, "tests.BoundNested") {
    c.Method("OnClickedBuy", &paneltest::BoundNested::OnClickedBuy, UGUIButtonEvent("@Buy"));
    c.Method("OnClickedShared", &paneltest::BoundNested::OnClickedShared, UGUIButtonEvent("@Shared"));
}

namespace paneltest {

// A function-local static is built on first use and lives for the whole process, so lines carry
// over between tests until something empties it.
Lines& Journal() {
    static Lines journal;
    return journal;
}

// Hands over the lines and leaves an empty journal in one step.
Lines TakeJournal() {
    return std::exchange(Journal(), {});
}

// The line is written before the check, so a stage made to fail still shows in the journal.
void Probe::Note(const std::string& stage) {
    Journal().push_back(name() + "." + stage);
    if (stage == failStage) {
        throw std::runtime_error(name() + " fails in " + stage);
    }
}

stockroom::DsTimePtr Probe::StartTimer(float delay, bool isLoop) {
    // The name is copied into the callback, which then has no need of the panel when it fires.
    return CreateTimer(
        delay, [n = name()] { Journal().push_back(n + ".Timer"); }, isLoop);
}

engine::Task<> Probe::OnCreate() {
    Note("OnCreate");
    return engine::Task<>::Completed();
}

namespace {

// A free coroutine holding a Ref, because the panel may be destroyed during the waits. In that
// case the final line is left out.
engine::Task<> RefreshAfter(engine::Ref<Probe> probe, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::NextFrame();
    }
    if (probe) {
        Journal().push_back(probe->name() + ".OnRefresh done");
    }
}

}  // namespace

// OnRefresh is noted at once in either case. With refreshFrames = 2, "OnRefresh done" follows
// after two frames; with 0 the task is complete on return and no such line appears.
engine::Task<> Probe::OnRefresh() {
    Note("OnRefresh");
    if (refreshFrames > 0) {
        return RefreshAfter(this, refreshFrames);
    }
    return engine::Task<>::Completed();
}

void Probe::OnBind() {
    Note("OnBind");
}
void Probe::OnUnbind() {
    Note("OnUnbind");
}
void Probe::OnShow() {
    Note("OnShow");
}
void Probe::OnHide() {
    Note("OnHide");
}
void Probe::OnDied() {
    Note("OnDied");
}

// A record with value 2 and no sender gives "DataFull.OnRefresh data=2 sender=none", a null record
// "DataFull.OnRefresh no data". The prefix is the object's name, so DataWin can share this code.
void DataFull::Note(const std::string& stage) {
    std::string line = name() + "." + stage;
    if (Data != nullptr) {
        line += " data=" + std::to_string(Data->value);
        line += " sender=" + (Data->Sender ? Data->Sender.ShortName() : std::string("none"));
    } else {
        line += " no data";
    }
    Journal().push_back(line);
}

engine::Task<> DataFull::OnCreate() {
    Note("OnCreate");
    return engine::Task<>::Completed();
}

engine::Task<> DataFull::OnRefresh() {
    Note("OnRefresh");
    return engine::Task<>::Completed();
}

namespace {

engine::Task<stockroom::PanelAsset> ServeAsset(PanelScene* scene, stockroom::PanelType type) {
    // Noted before any waiting, so requests that are pending or end in failure count too.
    scene->requests.push_back(type.ShortName());
    for (int i = 0; i < scene->loadFrames; ++i) {
        co_await engine::NextFrame();
    }
    // Looked up after the wait: a template added or erased during loading still has its effect.
    auto it = scene->templates.find(type.ShortName());
    if (it != scene->templates.end()) {
        // The factory runs for each request and builds a new template tree every time.
        co_return stockroom::PanelAsset(it->second());
    }
    std::string address = "UIPrefabs/" + type.ShortName() + ".prefab";
    // Asked first so that the error names the class. Thrown inside the coroutine, it reaches the
    // caller through the task.
    if (!scene->catalogue.Contains(address)) {
        throw std::runtime_error("no test asset for " + type.ShortName());
    }
    co_return stockroom::PanelAsset(co_await scene->catalogue.Load<engine::PrefabAsset>(address));
}

}  // namespace

PanelScene::PanelScene() : catalogue(std::filesystem::path(STOCKROOM_FIXTURES_DIR) / "panels") {
    // Lines left by an earlier test would otherwise turn up in this one's first comparison.
    Journal().clear();
    // Another child of the layer root first, so the layer containers sit at positions 1 and 2.
    engine::GameObject::Create("Background", manager.layers);

    // The handler keeps a pointer to this scene, so the scene has to stay at its address while the
    // hook can still be called.
    stockroom::UIFrame::OnAssetRequest.Add(stockroom::UIFrame::AssetRequestHandler::Keyed(
        "tests.Serve", [this](stockroom::PanelType type) { return ServeAsset(this, type); }));
    stockroom::UIFrame::OnAssetRelease.Add(stockroom::UIFrame::TypeHandler::Keyed(
        "tests.Release", [this](stockroom::PanelType type) { releases.push_back(type.ShortName()); }));
}

void PanelScene::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        world.Step(dt);
    }
}

// Looks at direct children of the layer root and returns the first match, or null when no such
// container has been made.
engine::GameObject* PanelScene::Container(const std::string& name) const {
    for (size_t i = 0; i < manager.layers->childCount(); ++i) {
        if (manager.layers->GetChild(i)->name() == name) {
            return manager.layers->GetChild(i);
        }
    }
    return nullptr;
}

}  // namespace paneltest
