/*
 * Takes panels through their lives, from loading to destruction, and keeps the shared record they
 * all depend on: layer containers, cached instances, the stack of full-screen panels, loads in
 * progress and message listeners. A show of a layered class gets its instance from the cache, from
 * a load already running or from a new load, then refreshes the panel tree, switches the object
 * on, binds and shows. A hide unbinds and hides the tree in reverse order and may release the
 * instance; hiding the current full-screen panel also brings back the one below it on the stack.
 * Panels without a layer are shown and hidden in place and touch neither the cache nor the stack.
 * Awake must have supplied the layer root before the first layered panel is loaded.
 */
#include "panels/UIFrame.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <typeindex>

#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Canvas.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"
#include "panels/Attempt.h"
#include "panels/AutoBinBtn.h"
#include "panels/AutoBindMag.h"
#include "panels/AutoBindUITimer.h"
#include "panels/BaseExt.h"
#include "panels/HooksReset.h"
#include "panels/PanelLayer.h"
#include "panels/StuckGuard.h"
#include "panels/TimerRegistry.h"
#include "panels/TraExte.h"
#include "panels/UILayer.h"

namespace stockroom {

using engine::GameObject;
using engine::Ref;
using engine::Task;

namespace {

using Table = std::vector<std::pair<PanelType, Ref<GameObject>>>;

// One container per concrete layer type: two panel classes whose layer objects have the same type
// share a node. The entry outlives a destroyed node and is then given a new one.
struct LayerContainer {
    std::type_index kind;
    const UILayer* layer;
    Ref<GameObject> node;
};

struct State {
    Ref<engine::RectTransform> layerTransform;
    std::vector<LayerContainer> uiLayers;
    // An entry can outlast its object. Its empty reference then reads as no instance, and the next
    // load refills the entry instead of adding a second one for the class.
    Table instances;
    // The back is the current full-screen panel. Entries hold the class and its data rather than
    // the instance, so a covered panel can be destroyed and loaded again when its turn comes back.
    std::vector<PanelStackEntry> panelStack;
    // Requests still loading, joined by later requests for the same class.
    std::vector<std::pair<PanelType, Task<Ref<GameObject>>>> pending;
    std::map<std::string, HookList<UIFrame::MessageListener>> msgDict;
};

// Kept for the run, with the hooks' reset claimed before it so that it goes after it.
State& TheState() {
    HooksReset::Claim();
    return engine::EngineContext::Current().Slot<State>();
}

void Stretch(engine::RectTransform& t) {
    t.SetAnchors({0, 0}, {1, 1});
    t.SetOffsetMin({0, 0});
    t.SetOffsetMax({0, 0});
}

// The result is a list taken now, so a stage that links or unlinks panels does not disturb the
// walk over it. An empty reference gives an empty list, for which the walks do nothing.
std::vector<Ref<UIBase>> TreeOf(const Ref<UIBase>& ui) {
    return ui ? BaseExt::BreadthTraversal(ui).ToVector() : std::vector<Ref<UIBase>>{};
}

// Stage walks: every entry but the first is passed over while its own object is switched off.
bool Skipped(const std::vector<Ref<UIBase>>& panels, size_t index) {
    // The first entry is exempt because a panel is refreshed before it is switched on. Only an
    // object's own switch counts: with entry 1 off and its child, entry 2, on, the walk passes
    // over 1 and still visits 2.
    UIBase* panel = panels[index].Get();
    return panel == nullptr || (index != 0 && !panel->gameObject()->activeSelf());
}

template <class Stage>
void WalkStage(const std::vector<Ref<UIBase>>& panels, bool reverse,
               const HookList<UIFrame::PanelHandler>& hook, Stage stage) {
    for (size_t n = 0; n < panels.size(); ++n) {
        // With three panels the reverse walk visits 2, 1, 0, so deeper panels come before those
        // above them.
        size_t i = reverse ? panels.size() - 1 - n : n;
        if (Skipped(panels, i)) {
            continue;
        }
        // Hook and stage share one attempt per panel, so a hook handler that throws also keeps
        // that panel's own stage from running.
        AttemptNow([&] {
            if (!hook.empty()) {
                hook.Fire(*panels[i]);
            }
            // A hook handler may have destroyed the panel.
            if (UIBase* panel = panels[i].Get()) {
                stage(*panel);
            }
        });
    }
}

}  // namespace

// Stage entry points are protected; the walks reach them through this.
class UIFrameStages {
public:
    static Task<> Create(UIBase& p) { return p.InnerOnCreate(); }
    static Task<> Refresh(UIBase& p) { return p.InnerOnRefresh(); }
    static void Bind(UIBase& p) { p.InnerOnBind(); }
    static void Unbind(UIBase& p) { p.InnerOnUnbind(); }
    static void Show(UIBase& p) { p.InnerOnShow(); }
    static void Hide(UIBase& p) { p.InnerOnHide(); }
    static void Died(UIBase& p) { p.InnerOnDied(); }
};

ENGINE_REGISTER_CLASS(UIFrame, "stockroom.UIFrame") {
    c.Field("canvas", &UIFrame::canvas);
    c.Field("layers", &UIFrame::layers);
}

// ---- the component ----

void UIFrame::Awake() {
    // The three checks come before any shared state is touched, so a component that is set up
    // wrongly neither replaces the layer root nor enables the binders.
    if (!canvas) {
        throw std::runtime_error("UIFrame初始化失败，请设置Canvas");
    }
    if (!canvas->worldCamera()) {
        throw std::runtime_error("UIFrame初始化失败，请给Canvas设置worldCamera");
    }
    if (!layers) {
        throw std::runtime_error("UIFrame初始化失败，请设置layers");
    }
    TheState().layerTransform = layers;
    Stretch(*layers);
    AutoBindUITimer::Enable();
    AutoBinBtn::Enable();
    AutoBindMag::Enable();
}

void UIFrame::Update() {
    TimerRegistry::RunPass(engine::Time::deltaTime());
}

void UIFrame::OnDestroy() {
    // Undoes the three Enable calls of Awake. The shared state stays as it is; ResetState is what
    // clears it.
    AutoBindUITimer::Disable();
    AutoBinBtn::Disable();
    AutoBindMag::Disable();
}

// ---- layers ----

const UILayer* UIFrame::GetLayer(PanelType type) {
    return type.Layer();
}

const UILayer* UIFrame::GetLayer(const UIBase& ui) {
    return PanelType::Of(ui).Layer();
}

bool UIFrame::IsFullScreen(PanelType type) {
    // A class is full-screen when its layer is a PanelLayer or derives from it. The cast of a null
    // layer gives null, so a class without a layer counts as not full-screen.
    return dynamic_cast<const PanelLayer*>(type.Layer()) != nullptr;
}

Ref<GameObject> UIFrame::GetLayerTransform(PanelType type) {
    // Looks up without creating: the result is empty when the class has no layer, when its
    // container was not made yet, or when the container was destroyed.
    const UILayer* layer = type.Layer();
    if (layer == nullptr) {
        return nullptr;
    }
    for (const LayerContainer& c : TheState().uiLayers) {
        if (c.kind == std::type_index(typeid(*layer))) {
            return c.node;
        }
    }
    return nullptr;
}

Ref<GameObject> UIFrame::GetOrCreateLayerTransform(PanelType type) {
    const UILayer* layer = type.Layer();
    if (layer == nullptr) {
        throw std::logic_error(type.QualifiedName() + " has no layer");
    }
    State& s = TheState();
    std::type_index kind(typeid(*layer));
    auto found = std::find_if(s.uiLayers.begin(), s.uiLayers.end(),
                              [&](const LayerContainer& c) { return c.kind == kind; });
    if (found != s.uiLayers.end() && found->node) {
        return found->node;
    }
    if (!s.layerTransform) {
        throw engine::NullReferenceError("UIFrame has no layer root: its component has not been set up");
    }
    // A container whose layer root was destroyed is made again under the current root.
    GameObject* node = GameObject::Create(layer->GetName(), s.layerTransform->gameObject());
    Stretch(node->transform());
    node->transform().SetLocalScale({1, 1, 1});
    if (found != s.uiLayers.end()) {
        found->node = node;
    } else {
        s.uiLayers.push_back(LayerContainer{kind, layer, node});
    }
    // A copy is sorted, so the stored list keeps its order of creation, and the stable sort uses
    // that order to settle layers that compare equal.
    std::vector<LayerContainer> ordered = s.uiLayers;
    std::stable_sort(ordered.begin(), ordered.end(), [](const LayerContainer& a, const LayerContainer& b) {
        return a.layer->CompareTo(*b.layer) < 0;
    });
    // Containers take sibling positions from 1 upwards in layer order, so three of them get 1, 2
    // and 3. A destroyed container still uses up its number, which leaves the positions after it
    // unchanged.
    int position = 1;
    for (const LayerContainer& c : ordered) {
        if (GameObject* container = c.node.Get()) {
            container->SetSiblingIndex(position);
        }
        ++position;
    }
    return node;
}

// ---- instances ----

Ref<UIBase> UIFrame::RootPanel(const InstanceRef& instance) {
    // Looks at the instance's root object and not below it, so the result is empty both for a
    // destroyed instance and for one whose root carries no panel.
    GameObject* object = instance.Get();
    return object != nullptr ? Ref<UIBase>(object->GetComponent<UIBase>()) : Ref<UIBase>();
}

UIFrame::InstanceRef UIFrame::FindInstance(PanelType type) {
    for (const auto& [t, instance] : TheState().instances) {
        if (t == type) {
            return instance;
        }
    }
    return nullptr;
}

Task<UIFrame::InstanceRef> UIFrame::RequestInstance(PanelType type, PanelData data) {
    if (!type) {
        throw engine::NullReferenceError("UIFrame: no panel class to request");
    }
    // An entry whose instance was destroyed behind the manager's back (its scene went) counts as
    // no instance, so the class can be shown again.
    if (InstanceRef cached = FindInstance(type)) {
        // A cached instance does not go through its create stage again, so the new data is set
        // here, ahead of the refresh that a show runs next.
        TrySetData(RootPanel(cached), data);
        co_return cached;
    }
    State& s = TheState();
    auto joined =
        std::find_if(s.pending.begin(), s.pending.end(), [&](const auto& p) { return p.first == type; });
    if (joined != s.pending.end()) {
        // The task is copied out because the pending entry may be erased during the wait. A
        // joining request sets its own data once the load is done, replacing what the first
        // request handed over.
        Task<InstanceRef> shared = joined->second;
        InstanceRef instance = co_await shared;
        TrySetData(RootPanel(instance), data);
        co_return instance;
    }
    Task<InstanceRef> load = LoadInstance(type, data);
    // A load that has already finished leaves nothing to wait for, so only an unfinished one is
    // listed for others to join.
    if (!load.IsCompleted()) {
        s.pending.emplace_back(type, load);
    }
    // Matches the task as well as the class, so only the entry of this very load is removed. It
    // must run on failure too, or later requests for the class would keep joining the failed load.
    auto forget = [type, load] {
        std::erase_if(TheState().pending, [&](const auto& p) { return p.first == type && p.second == load; });
    };
    try {
        InstanceRef instance = co_await load;
        forget();
        co_return instance;
    } catch (...) {
        forget();
        throw;
    }
}

Task<UIFrame::InstanceRef> UIFrame::LoadInstance(PanelType type, PanelData data) {
    auto handlers = OnAssetRequest.Current();
    if (handlers->empty()) {
        throw engine::NullReferenceError("UIFrame.OnAssetRequest has no handler to load " + type.ShortName());
    }
    Task<PanelAsset> request;
    // Each handler is called, but only the task returned by the last one is awaited for the asset.
    for (const AssetRequestHandler& handler : *handlers) {
        request = handler(type);
    }
    PanelAsset asset = co_await request;
    if (!asset) {
        throw engine::NullReferenceError("the asset request for " + type.ShortName() + " yielded no asset");
    }
    // The root must carry a panel because setting data, finding the current panel and reading
    // autoDestroy all go through RootPanel.
    if (!asset.RootHasPanel()) {
        throw std::runtime_error("预制体没有挂载继承自UIBase的脚本");
    }
    Ref<GameObject> container = GetOrCreateLayerTransform(type);
    InstanceRef instance = co_await Instantiate(asset, container, data);
    // The instance enters the table only after its create stages have run, so Get finds nothing
    // for the class while they are still in progress.
    Table& table = TheState().instances;
    auto entry = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == type; });
    if (entry != table.end()) {
        entry->second = instance;  // in place of one that no longer exists
    } else {
        table.emplace_back(type, instance);
    }
    co_return instance;
}

std::vector<Ref<UIBase>> UIFrame::InstancePanels(const InstanceRef& instance) {
    std::vector<Ref<UIBase>> panels;
    // Walks the objects rather than the parent and children links, so it works before those links
    // exist and also finds panels that sit below objects without one.
    for (const Ref<GameObject>& node : TraExte::BreadthTraversal(instance)) {
        if (node) {
            if (auto* panel = node->GetComponent<UIBase>()) {
                panels.emplace_back(panel);
            }
        }
    }
    return panels;
}

Task<Ref<GameObject>> UIFrame::Instantiate(PanelAsset asset, Ref<GameObject> parent, PanelData data) {
    // Made from a switched-off template, the instance starts switched off and none of its
    // components runs before the create stages; the template gets its own switch back.
    bool wasActive = asset.RootActive();
    asset.SetRootActive(false);
    InstanceRef instance;
    try {
        instance = asset.Instantiate(parent.Get());
    } catch (...) {
        asset.SetRootActive(wasActive);
        throw;
    }
    asset.SetRootActive(wasActive);

    PanelList panels = InstancePanels(instance);
    TrySetData(RootPanel(instance), data);
    // The lists are emptied before any is filled, so links that came along with the copied
    // template cannot leave duplicates or strangers in them.
    for (const Ref<UIBase>& panel : panels) {
        panel->children.clear();
    }
    for (const Ref<UIBase>& panel : panels) {
        // The search climbs past the instance's own root, so an instance placed somewhere below
        // another panel is linked to that panel. The order of the walk becomes the order of each
        // children list.
        if (Ref<UIBase> above = GetParent(panel)) {
            above->children.push_back(panel);
            panel->parent = above;
        }
    }
    for (const Ref<UIBase>& ref : panels) {
        if (!ref) {
            continue;
        }
        // Creates run one at a time, a panel's create finishing before the next begins. Unlike the
        // other stage walks, this one does not pass over switched-off panels, since create happens
        // once per instance.
        co_await Attempt([&] {
            if (!OnCreate.empty()) {
                OnCreate.Fire(*ref);
            }
            return UIFrameStages::Create(*ref);
        });
    }
    Ref<UIBase> root = RootPanel(instance);
    // An instance whose root has no layer is taken straight through to shown. A layered one is
    // handed back still switched off, and the show that asked for it runs these steps itself.
    if (root && PanelType::Of(*root).Layer() == nullptr) {
        co_await DoRefresh(panels);
        instance->SetActive(true);
        DoBind(panels);
        DoShow(panels);
    }
    co_return instance;
}

Ref<UIBase> UIFrame::GetParent(const Ref<UIBase>& ui) {
    UIBase* panel = ui.Get();
    if (panel == nullptr) {
        return nullptr;
    }
    // Starts one object up, so a panel is not found as its own parent, and climbs over objects
    // that carry no panel until it meets one or runs out.
    for (GameObject* node = panel->gameObject()->parent(); node != nullptr; node = node->parent()) {
        if (auto* above = node->GetComponent<UIBase>()) {
            return above;
        }
    }
    return nullptr;
}

void UIFrame::RunDied(const InstanceRef& instance) {
    PanelList panels = InstancePanels(instance);
    Ref<UIBase> above = panels.empty() ? Ref<UIBase>() : GetParent(panels.front());
    if (above) {
        for (const Ref<UIBase>& panel : panels) {
            // When the instance's root carries a panel, the second panel already has its parent
            // inside the instance, so the loop ends after unlinking the root alone.
            if (!(GetParent(panel) == above)) {
                break;
            }
            auto& list = above->children;
            list.erase(std::remove(list.begin(), list.end(), panel), list.end());
        }
    }
    for (const Ref<UIBase>& ref : panels) {
        UIBase* panel = ref.Get();
        if (panel == nullptr) {
            continue;
        }
        AttemptNow([&] {
            if (!OnDied.empty()) {
                OnDied.Fire(*panel);
            }
            if (ref) {
                UIFrameStages::Died(*panel);
            }
        });
        // Comes after the stage so that timers the panel starts during OnDied are cancelled as
        // well.
        if (UIBase* still = ref.Get()) {
            still->CancelAllTimer();
        }
    }
}

// Runs the died stages while the objects still exist, then destroys the instance. The instance
// table is not updated here; ReleaseInstance and Release do that for cached instances.
void UIFrame::Destroy(Ref<GameObject> instance) {
    if (!instance) {
        return;
    }
    RunDied(instance);
    engine::Object::Destroy(instance.Get());
}

void UIFrame::DestroyImmediate(Ref<GameObject> instance) {
    if (!instance) {
        return;
    }
    RunDied(instance);
    engine::Object::DestroyImmediate(instance.Get());
}

void UIFrame::ReleaseInstance(PanelType type) {
    if (!type) {
        return;
    }
    Table& table = TheState().instances;
    auto it = std::find_if(table.begin(), table.end(), [&](const auto& e) { return e.first == type; });
    if (it == table.end()) {
        return;
    }
    // If the object is already gone this does nothing, but the release hook still fires and the
    // entry is still removed.
    Destroy(it->second);
    if (!OnAssetRelease.empty()) {
        OnAssetRelease.Fire(type);
    }
    // Searches by class again instead of using the iterator, because died stages and release
    // handlers have run since and may have changed the table.
    std::erase_if(TheState().instances, [&](const auto& e) { return e.first == type; });
}

void UIFrame::Release() {
    // The loop works on a copy, since destroying an instance runs panel code that may change the
    // table; the entries are erased together at the end.
    Table copy = TheState().instances;
    std::vector<PanelType> released;
    for (const auto& [type, instance] : copy) {
        GameObject* object = instance.Get();
        // Instances active in the hierarchy are kept, and so are entries whose object is already
        // gone. What goes is what is loaded but not on screen.
        if (object == nullptr || object->activeInHierarchy()) {
            continue;
        }
        Destroy(instance);
        if (!OnAssetRelease.empty()) {
            OnAssetRelease.Fire(type);
        }
        released.push_back(type);
    }
    std::erase_if(TheState().instances, [&](const auto& e) {
        return std::find(released.begin(), released.end(), e.first) != released.end();
    });
}

void UIFrame::TrySetData(const Ref<UIBase>& ui, const PanelData& data) {
    UIBase* panel = ui.Get();
    if (panel == nullptr) {
        return;
    }
    const engine::ClassInfo* info = PanelType::Of(*panel).info();
    // A panel class takes data by having a field named Data; one without it is left alone, with no
    // error.
    if (info->FindField("Data") == nullptr) {
        return;
    }
    // An empty record is passed on as well, so a caller that wants to keep the present one must
    // not call this, which is why Refresh checks first.
    info->SetValue(*panel, "Data", std::any(data));
}

PanelType UIFrame::CurrentType() {
    const auto& stack = TheState().panelStack;
    return stack.empty() ? PanelType() : stack.back().type;
}

Ref<UIBase> UIFrame::CurrentPanel() {
    // Can be empty although CurrentType is not: the stack still names the class after its instance
    // was destroyed.
    PanelType type = CurrentType();
    return type ? RootPanel(FindInstance(type)) : Ref<UIBase>();
}

// ---- stage walks ----

Task<> UIFrame::DoRefresh(PanelList panels) {
    // The list is held by value so that it lasts through the waits. Each panel is tested just
    // before its turn, so one switched off by an earlier refresh is passed over.
    for (size_t i = 0; i < panels.size(); ++i) {
        if (Skipped(panels, i)) {
            continue;
        }
        co_await Attempt([&] {
            if (!OnRefresh.empty()) {
                OnRefresh.Fire(*panels[i]);
            }
            // A hook handler may have destroyed the panel.
            return panels[i] ? UIFrameStages::Refresh(*panels[i]) : Task<>::Completed();
        });
    }
}

void UIFrame::DoBind(const PanelList& panels) {
    WalkStage(panels, false, OnBind, UIFrameStages::Bind);
}

void UIFrame::DoShow(const PanelList& panels) {
    WalkStage(panels, false, OnShow, UIFrameStages::Show);
}

void UIFrame::DoUnbind(const PanelList& panels) {
    WalkStage(panels, true, OnUnbind, UIFrameStages::Unbind);
}

void UIFrame::DoHide(const PanelList& panels) {
    WalkStage(panels, true, OnHide, UIFrameStages::Hide);
}

// ---- show ----

Task<Ref<UIBase>> UIFrame::Show(Ref<UIBase> ui, PanelData data) {
    // The reference must be live. This overload is no coroutine, so its misuse errors are thrown
    // at the call and not through the returned task.
    UIBase& panel = *ui;
    PanelType type = PanelType::Of(panel);
    if (type.Layer() != nullptr) {
        if (panel.parent) {
            throw std::logic_error("子UI不能使用UILayer属性");
        }
        // A layered panel is shown by class, so the instance that appears is the cached one,
        // whichever object was passed in.
        return ShowLayered(type, std::move(data));
    }
    return ShowNested(std::move(ui), std::move(data));
}

Task<Ref<UIBase>> UIFrame::Show(PanelType type, PanelData data) {
    if (type.Layer() == nullptr) {
        throw std::logic_error("请使用[UILayer]子类标记类，显示子UI请使用Show(UIBase ui)");
    }
    return ShowLayered(type, std::move(data));
}

Task<Ref<UIBase>> UIFrame::Show(const std::string& className, PanelData data) {
    const engine::ClassInfo* info = engine::ClassRegistry::Find(className);
    if (info == nullptr) {
        // An unknown name is logged and gives an empty result, whereas a known class without a
        // layer throws.
        engine::Log::Error("cannot show the panel " + className + ": this build has no such panel class");
        return Task<Ref<UIBase>>::FromResult(nullptr);
    }
    return Show(PanelType(info), std::move(data));
}

Task<Ref<UIBase>> UIFrame::ShowNested(Ref<UIBase> ui, PanelData data) {
    // A panel that is already switched on is returned as it is: the data is not set and no refresh
    // runs.
    if (ui->gameObject()->activeSelf()) {
        co_return ui;
    }
    // A record the panel does not take fails the show before its guard opens.
    if (!AttemptNow([&] { TrySetData(ui, data); })) {
        co_return nullptr;
    }
    StuckGuard guard;
    bool shown = co_await Attempt([&] { return ShowNestedSteps(ui); }, guard);
    co_return shown ? ui : Ref<UIBase>();
}

Task<> UIFrame::ShowNestedSteps(Ref<UIBase> ui) {
    PanelList parentTree = TreeOf(ui->parent);
    DoUnbind(parentTree);
    PanelList ownTree = TreeOf(ui);
    co_await DoRefresh(ownTree);
    ui->gameObject()->SetActive(true);
    // The parent's tree is unbound and bound again around the show so that the new panel joins in.
    // With parent P, child A on and child B being shown, unbind reaches A and P, bind reaches P, A
    // and B, and show reaches B alone.
    DoBind(ui->parent ? parentTree : ownTree);
    DoShow(ownTree);
}

Task<Ref<UIBase>> UIFrame::ShowLayered(PanelType type, PanelData data) {
    return IsFullScreen(type) ? ShowFullScreen(type, std::move(data)) : ShowWindow(type, std::move(data));
}

// Unbound by a full-screen show and not yet covered: bound again if the show fails.
struct UIFrame::CoveredPanel {
    PanelList tree;
    Ref<UIBase> panel;
};

Task<Ref<UIBase>> UIFrame::ShowFullScreen(PanelType type, PanelData data) {
    StuckGuard guard;
    CoveredPanel covered;
    std::optional<Ref<UIBase>> shown =
        co_await Attempt([&] { return ShowFullScreenSteps(type, data, covered); }, guard);
    // The old panel is bound again only while it is still current; if the stack has moved on, its
    // bindings stay off.
    if (!shown && covered.panel && CurrentPanel() == covered.panel) {
        DoBind(covered.tree);
    }
    co_return shown.value_or(nullptr);
}

Task<Ref<UIBase>> UIFrame::ShowFullScreenSteps(PanelType type, PanelData data, CoveredPanel& covered) {
    Ref<UIBase> current = CurrentPanel();
    // Showing the class that is already current changes nothing: the data is ignored and no stage
    // runs.
    if (current && CurrentType() == type) {
        co_return current;
    }
    if (current) {
        covered.tree = TreeOf(current);
        DoUnbind(covered.tree);
        covered.panel = current;
    }
    // The old panel is unbound by now but stays visible while the new one loads and refreshes, so
    // the screen is not empty in between.
    InstanceRef instance = co_await RequestInstance(type, data);
    Ref<UIBase> root = RootPanel(instance);
    PanelList newTree = TreeOf(root);
    // Sender names the full-screen class that was current and is set before the refresh, so the
    // panel can read it there. With no current panel it is left untouched.
    if (data && CurrentPanel()) {
        data->Sender = CurrentType();
    }
    co_await DoRefresh(newTree);
    // From here on the covered panel leaves the screen instead of staying current.
    covered.panel = nullptr;
    // The panel being covered is read again: another operation may have moved the stack.
    // The panel this show brings is never the one it covers.
    Ref<UIBase> leaving = CurrentPanel();
    if (leaving && !(leaving == root)) {
        PanelType leavingType = CurrentType();
        DoHide(covered.tree);
        leaving->gameObject()->SetActive(false);
        // Only the instance goes. The class and data stay on the stack, and HideCurrentSteps
        // requests a new instance from them on the way back.
        if (leaving->autoDestroy) {
            ReleaseInstance(leavingType);
        }
    }
    instance->SetActive(true);
    // Pushed before bind and show, so code in those stages already gets the new panel from
    // CurrentPanel.
    TheState().panelStack.push_back(PanelStackEntry{type, data});
    DoBind(newTree);
    DoShow(newTree);
    co_return root;
}

Task<Ref<UIBase>> UIFrame::ShowWindow(PanelType type, PanelData data) {
    StuckGuard guard;
    std::optional<Ref<UIBase>> shown = co_await Attempt([&] { return ShowWindowSteps(type, data); }, guard);
    co_return shown.value_or(nullptr);
}

Task<Ref<UIBase>> UIFrame::ShowWindowSteps(PanelType type, PanelData data) {
    InstanceRef instance = co_await RequestInstance(type, data);
    Ref<UIBase> root = RootPanel(instance);
    PanelList tree = TreeOf(root);
    if (data && CurrentPanel()) {
        data->Sender = CurrentType();
    }
    co_await DoRefresh(tree);
    instance->SetActive(true);
    // Puts the window after its siblings in the layer container. Windows are not pushed on the
    // stack and leave the current full-screen panel bound.
    instance->SetAsLastSibling();
    DoBind(tree);
    DoShow(tree);
    co_return root;
}

// ---- hide ----

Task<> UIFrame::Hide(bool forceDestroy) {
    return HideCurrent(forceDestroy);
}

Task<> UIFrame::Hide(PanelType type, bool forceDestroy) {
    const UILayer* layer = type.Layer();
    if (layer == nullptr) {
        throw std::logic_error(
            "隐藏UI失败，请使用[UILayer]子类标记类，隐藏子UI请使用UIFrame.Hide(UIBase ui)");
    }
    if (IsFullScreen(type)) {
        // A full-screen panel can be hidden by class only while it is on top of the stack; one
        // further down makes the call throw.
        if (CurrentPanel() && CurrentType() == type) {
            return HideCurrent(forceDestroy);
        }
        throw std::logic_error(type.QualifiedName() +
                               "不是当前正在显示的Panel，请使用UIFrame.Hide()来隐藏当前Panel");
    }
    HideWindow(type, forceDestroy);
    return Task<>::Completed();
}

Task<> UIFrame::Hide(Ref<UIBase> ui, bool forceDestroy) {
    UIBase& panel = *ui;
    PanelType type = PanelType::Of(panel);
    if (type.Layer() != nullptr) {
        return Hide(type, forceDestroy);
    }
    HideNested(ui);
    return Task<>::Completed();
}

Task<> UIFrame::HideCurrent(bool forceDestroy) {
    StuckGuard guard;
    co_await Attempt([&] { return HideCurrentSteps(forceDestroy); }, guard);
}

Task<> UIFrame::HideCurrentSteps(bool forceDestroy) {
    Ref<UIBase> leaving = CurrentPanel();
    if (!leaving) {
        co_return;
    }
    PanelType leavingType = CurrentType();
    PanelList leavingTree = TreeOf(leaving);
    auto& stack = TheState().panelStack;
    // Popped before the first stage, so during unbind CurrentType already names the panel below.
    // With A under B, hiding B unbinds B, refreshes A, switches off and hides B, then switches A
    // on, binds it and shows it.
    stack.pop_back();
    DoUnbind(leavingTree);
    if (stack.empty()) {
        // The root is switched off before its hide stage, which still reaches it because the first
        // entry of a walk is exempt from the switch test.
        leaving->gameObject()->SetActive(false);
        DoHide(leavingTree);
        if (forceDestroy || leaving->autoDestroy) {
            ReleaseInstance(leavingType);
        }
        co_return;
    }
    // Copied, since the stack may change during the waits below.
    PanelStackEntry back = stack.back();
    if (back.data) {
        // The returning panel gets its own earlier record back, with Sender now naming the class
        // that was just closed.
        back.data->Sender = leavingType;
    }
    InstanceRef instance = co_await RequestInstance(back.type, back.data);
    PanelList returningTree = TreeOf(RootPanel(instance));
    co_await DoRefresh(returningTree);
    // The leaving panel stays visible until the returning one has refreshed, and it may have been
    // destroyed during that wait, hence the new check.
    if (UIBase* gone = leaving.Get()) {
        gone->gameObject()->SetActive(false);
    }
    DoHide(leavingTree);
    if (forceDestroy || (leaving && leaving->autoDestroy)) {
        ReleaseInstance(leavingType);
    }
    instance->SetActive(true);
    instance->SetAsLastSibling();
    DoBind(returningTree);
    DoShow(returningTree);
}

void UIFrame::HideWindow(PanelType type, bool forceDestroy) {
    InstanceRef instance = FindInstance(type);
    if (!instance) {
        return;
    }
    Ref<UIBase> root = RootPanel(instance);
    PanelList tree = TreeOf(root);
    DoUnbind(tree);
    DoHide(tree);
    instance->SetActive(false);
    if (forceDestroy || (root && root->autoDestroy)) {
        ReleaseInstance(type);
    }
}

void UIFrame::HideNested(const Ref<UIBase>& ui) {
    if (!ui->gameObject()->activeSelf()) {
        return;
    }
    // Only the panel's own tree is unbound and hidden; the parent is not bound again, unlike in
    // ShowNestedSteps.
    PanelList tree = TreeOf(ui);
    DoUnbind(tree);
    DoHide(tree);
    ui->gameObject()->SetActive(false);
}

// ---- refresh and lookups ----

Task<> UIFrame::Refresh(Ref<UIBase> ui, PanelData data) {
    // A panel that is not visible is skipped altogether, so data passed for it is dropped.
    if (!ui || !ui->gameObject()->activeInHierarchy()) {
        co_return;
    }
    PanelList tree = TreeOf(ui);
    if (data) {
        TrySetData(ui, data);
        auto& stack = TheState().panelStack;
        if (!stack.empty() && IsFullScreen(PanelType::Of(*ui))) {
            // The top stack entry takes the new record too, so a later return to the panel hands
            // out this one and not the one it was shown with.
            stack.back().data = data;
        }
    }
    co_await DoRefresh(std::move(tree));
}

Task<> UIFrame::Refresh(PanelType type, PanelData data) {
    Ref<UIBase> root = Get(type);
    if (!root) {
        return Task<>::Completed();
    }
    return Refresh(root, std::move(data));
}

Task<> UIFrame::RefreshAll(TypePredicate predicate) {
    // The table may change during the waits, so a copy is walked. Refresh passes over panels that
    // are not visible, and the null data leaves their records in place.
    Table copy = TheState().instances;
    for (const auto& [type, instance] : copy) {
        if (predicate && !predicate(type)) {
            continue;
        }
        co_await Refresh(RootPanel(instance), nullptr);
    }
}

Ref<UIBase> UIFrame::Get(PanelType type) {
    return RootPanel(FindInstance(type));
}

bool UIFrame::TryGet(PanelType type, Ref<UIBase>& ui) {
    ui = Get(type);
    return static_cast<bool>(ui);
}

PanelSequence UIFrame::GetAll(TypePredicate predicate) {
    // Hands over a way to reach the table instead of a copy, so the sequence is not tied to the
    // table's contents at this call.
    return PanelSequence([]() -> const Table& { return TheState().instances; }, std::move(predicate));
}

// ---- bus, toasts, timers ----

void UIFrame::AddMessageListener(const std::string& eventName, MessageListener listener) {
    auto& dict = TheState().msgDict;
    auto it = dict.find(eventName);
    if (it == dict.end()) {
        it = dict.emplace(eventName, HookList<MessageListener>()).first;
        // A do-nothing listener opens the list of each new name. The name stays known after its
        // real listeners are removed, so a later removal does not throw.
        static const MessageListener nothing([](const std::any&) {});
        it->second.Add(nothing);
    }
    it->second.Add(std::move(listener));
}

void UIFrame::RemoveMessageListener(const std::string& eventName, const MessageListener& listener) {
    auto& dict = TheState().msgDict;
    auto it = dict.find(eventName);
    if (it == dict.end()) {
        throw std::out_of_range("UIFrame.RemoveMessageListener: no listener was ever added for \"" +
                                eventName + "\"");
    }
    it->second.Remove(listener);
}

void UIFrame::TriggerMessage(const std::string& eventName, const std::any& data) {
    auto& dict = TheState().msgDict;
    auto it = dict.find(eventName);
    if (it == dict.end()) {
        // A message that nobody ever listened for is dropped silently, while removing a listener
        // under such a name throws.
        return;
    }
    it->second.Fire(data);
}

void UIFrame::AppendToast(const std::string& toast) {
    OnReceiveToastMessage.Fire(toast);
}

void UIFrame::ShowRewardAnimation(int id, int amount, glm::vec3 position) {
    OnReceiveRewardAnimation.Fire(id, amount, position);
}

DsTimePtr UIFrame::CreateTimer(float delay, std::function<void()> callback, bool isLoop) {
    // This call ties the timer to no panel, so the died stage does not cancel it unless the panel
    // made it through its own CreateTimer.
    return TimerRegistry::Create(delay, std::move(callback), isLoop);
}

// ---- state ----

const std::vector<PanelStackEntry>& UIFrame::PanelStack() {
    return TheState().panelStack;
}

const std::vector<std::pair<PanelType, Ref<GameObject>>>& UIFrame::Instances() {
    return TheState().instances;
}

const std::vector<DsTimePtr>& UIFrame::Timers() {
    return TimerRegistry::Timers();
}

Ref<engine::RectTransform> UIFrame::LayerRoot() {
    return TheState().layerTransform;
}

void UIFrame::ResetState() {
    // Drops the records without destroying instances or running their died stages. The layer root
    // goes too, so Awake has to run again before a layered panel can be loaded.
    TheState() = State();
    HooksReset::Reset();
    TimerRegistry::Clear();
    AutoBindUITimer::Clear();
    AutoBinBtn::Clear();
    AutoBindMag::Clear();
}

}  // namespace stockroom
