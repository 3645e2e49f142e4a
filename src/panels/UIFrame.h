#pragma once

#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "panels/CommponentData.h"
#include "panels/DsTime.h"
#include "panels/HookList.h"
#include "panels/PanelAsset.h"
#include "panels/PanelSequence.h"
#include "panels/PanelType.h"
#include "panels/UIBase.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace stockroom {

class UILayer;

// One entry of the full-screen stack: the class shown and the record it was shown with.
struct PanelStackEntry {
    PanelType type;
    PanelData data;
};

// The panel manager. The component, on the user-interface root of the main scene, brings the
// canvas and the layer root, sets itself up when it wakes, runs the timer pass every frame and
// disables the binders when destroyed. Everything else is reached through static calls and kept
// for the run, in its world's context: the instance table (one cached instance per layered panel
// class), the full-screen stack, the layer containers, the message bus, the timers and the
// binders' records. The hooks and StuckTime keep their static names and are put back when the
// world that used the manager goes, so that the next world starts with a fresh manager.
//
// Three kinds of panel, by the layer declared on the class: full-screen panels (PanelLayer), one
// current at a time with the covered ones on PanelStack; windows (any other layer), any number
// above the full-screen panels; nested panels (no layer), shown and hidden in place inside
// another panel's instance.
class UIFrame final : public engine::Behaviour {
    ENGINE_CLASS(UIFrame, engine::Behaviour)
public:
    using PanelHandler = engine::Delegate<void(UIBase&)>;
    using AssetRequestHandler = engine::Delegate<engine::Task<PanelAsset>(PanelType)>;
    using TypeHandler = engine::Delegate<void(PanelType)>;
    using Action = engine::Delegate<void()>;
    using ToastHandler = engine::Delegate<void(const std::string&)>;
    using RewardAnimationHandler = engine::Delegate<void(int, int, glm::vec3)>;
    using MessageListener = engine::Delegate<void(const std::any&)>;
    using TypePredicate = std::function<bool(PanelType)>;

    // Set in the scene: the canvas (with a world camera) and the layer root.
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RectTransform> layers;

    // Fails with "UIFrame初始化失败，请设置Canvas", "…请给Canvas设置worldCamera" or "…请设置layers";
    // otherwise stretches the layer root over its parent and enables the three binders.
    void Awake() override;
    // The timer pass.
    void Update() override;
    // Disables the binders; the run's state stays until its world goes.
    void OnDestroy() override;

    // How long a show or hide may take before OnStuckStart fires.
    static inline float StuckTime = 1.0f;

    // Hooks. Lifecycle hooks fire for each panel right before its own stage of the same name.
    static inline HookList<Action> OnStuckStart;
    static inline HookList<Action> OnStuckEnd;
    // Supplies the asset of a class with no cached instance; the last handler's task is awaited.
    static inline HookList<AssetRequestHandler> OnAssetRequest;
    // After a class's instance has been handed to destruction.
    static inline HookList<TypeHandler> OnAssetRelease;
    static inline HookList<PanelHandler> OnCreate;
    static inline HookList<PanelHandler> OnRefresh;
    static inline HookList<PanelHandler> OnBind;
    static inline HookList<PanelHandler> OnUnbind;
    static inline HookList<PanelHandler> OnShow;
    static inline HookList<PanelHandler> OnHide;
    static inline HookList<PanelHandler> OnDied;
    static inline HookList<ToastHandler> OnReceiveToastMessage;
    static inline HookList<RewardAnimationHandler> OnReceiveRewardAnimation;

    // Layers and containers.
    static const UILayer* GetLayer(PanelType type);
    static const UILayer* GetLayer(const UIBase& ui);
    // The container of the class's layer once it has been made; none otherwise.
    static engine::Ref<engine::GameObject> GetLayerTransform(PanelType type);

    // Instances. Instantiate makes an instance of `asset` under `parent`, switched off, hands
    // `data` to its root panel, links its panels into the panel tree and runs their create
    // stages; a nested panel (no layer) is then refreshed, switched on, bound and shown at once.
    static engine::Task<engine::Ref<engine::GameObject>> Instantiate(PanelAsset asset,
                                                                     engine::Ref<engine::GameObject> parent,
                                                                     PanelData data);
    // Run the died stages of an instance's panels and destroy it at the end of the frame, or now.
    static void Destroy(engine::Ref<engine::GameObject> instance);
    static void DestroyImmediate(engine::Ref<engine::GameObject> instance);
    // Destroys every cached instance that is not on screen.
    static void Release();

    // Show. Misuse fails at the call: a layered panel with a parent ("子UI不能使用UILayer属性"),
    // a class without a layer ("请使用[UILayer]子类标记类，显示子UI请使用Show(UIBase ui)"). A failure
    // after the show has started is logged and the show yields none.
    static engine::Task<engine::Ref<UIBase>> Show(engine::Ref<UIBase> ui, PanelData data = nullptr);
    static engine::Task<engine::Ref<UIBase>> Show(PanelType type, PanelData data = nullptr);
    // By the class's short name, for code below the layer that holds the class. A name this build
    // has no class for is a failed show: logged, and the show yields none.
    static engine::Task<engine::Ref<UIBase>> Show(const std::string& className, PanelData data = nullptr);
    // Misuse comes through the result.
    template <class T>
    static engine::Task<engine::Ref<T>> Show(PanelData data = nullptr) {
        engine::Ref<UIBase> shown = co_await Show(PanelType::Of<T>(), std::move(data));
        co_return shown.template As<T>();
    }

    // Hide. Hiding a full-screen class that is not current fails with the class's qualified name
    // followed by "不是当前正在显示的Panel，请使用UIFrame.Hide()来隐藏当前Panel"; hiding a class
    // without a layer fails with "隐藏UI失败，请使用[UILayer]子类标记类，隐藏子UI请使用UIFrame.Hide(UIBase
    // ui)". The current full-screen panel, bringing back the one below it.
    static engine::Task<> Hide(bool forceDestroy = false);
    static engine::Task<> Hide(PanelType type, bool forceDestroy = false);
    template <class T>
    static engine::Task<> Hide(bool forceDestroy = false) {
        return Hide(PanelType::Of<T>(), forceDestroy);
    }
    static engine::Task<> Hide(engine::Ref<UIBase> ui, bool forceDestroy = false);
    // A panel given by pointer (Hide(this)) would otherwise turn into Hide(bool).
    template <class T>
    requires std::is_base_of_v<UIBase, T>
    static engine::Task<> Hide(T* ui, bool forceDestroy = false) {
        return Hide(engine::Ref<UIBase>(ui), forceDestroy);
    }

    // Refresh. Hands `data` over (when given) and runs the refresh walk over a panel on screen.
    static engine::Task<> Refresh(engine::Ref<UIBase> ui, PanelData data = nullptr);
    static engine::Task<> Refresh(PanelType type, PanelData data = nullptr);
    template <class T>
    static engine::Task<> Refresh(PanelData data = nullptr) {
        return Refresh(PanelType::Of<T>(), std::move(data));
    }
    // Every cached panel whose class passes `predicate` (all without one), without records.
    static engine::Task<> RefreshAll(TypePredicate predicate = nullptr);

    // Lookups in the instance table; they never request an asset.
    static engine::Ref<UIBase> Get(PanelType type);
    template <class T>
    static engine::Ref<T> Get() {
        return Get(PanelType::Of<T>()).template As<T>();
    }
    static bool TryGet(PanelType type, engine::Ref<UIBase>& ui);
    template <class T>
    static bool TryGet(engine::Ref<T>& ui) {
        ui = Get<T>();
        return static_cast<bool>(ui);
    }
    // Lazy: the table is read when the sequence is enumerated.
    static PanelSequence GetAll(TypePredicate predicate = nullptr);

    // Message bus.
    static void AddMessageListener(const std::string& eventName, MessageListener listener);
    // Fails with std::out_of_range for a name no listener was ever added for.
    static void RemoveMessageListener(const std::string& eventName, const MessageListener& listener);
    static void TriggerMessage(const std::string& eventName, const std::any& data = {});

    static void AppendToast(const std::string& toast);
    static void ShowRewardAnimation(int id, int amount, glm::vec3 position);

    // Refuses a delay of 0 or less with "delay必须大于0".
    static DsTimePtr CreateTimer(float delay, std::function<void()> callback, bool isLoop);

    // Read-only views of the run's state.
    static const std::vector<PanelStackEntry>& PanelStack();
    static const std::vector<std::pair<PanelType, engine::Ref<engine::GameObject>>>& Instances();
    static const std::vector<DsTimePtr>& Timers();
    static engine::Ref<engine::RectTransform> LayerRoot();

    // Forgets every table, the stack, the hooks, the bus, the timers and the binders' records,
    // and puts StuckTime back to 1 s: the state of a run that never used the manager. A world's
    // end does this by itself; this is for starting afresh within one world.
    static void ResetState();

private:
    using PanelList = std::vector<engine::Ref<UIBase>>;
    using InstanceRef = engine::Ref<engine::GameObject>;

    static engine::Ref<engine::GameObject> GetOrCreateLayerTransform(PanelType type);
    static engine::Task<InstanceRef> RequestInstance(PanelType type, PanelData data);
    static engine::Task<InstanceRef> LoadInstance(PanelType type, PanelData data);
    static void ReleaseInstance(PanelType type);
    static engine::Ref<UIBase> GetParent(const engine::Ref<UIBase>& ui);
    static void TrySetData(const engine::Ref<UIBase>& ui, const PanelData& data);
    static engine::Ref<UIBase> CurrentPanel();

    static engine::Task<> DoRefresh(PanelList panels);
    static void DoBind(const PanelList& panels);
    static void DoUnbind(const PanelList& panels);
    static void DoShow(const PanelList& panels);
    static void DoHide(const PanelList& panels);

    struct CoveredPanel;

    // A show, and a hide of the current full-screen panel, opens its stuck guard and runs its
    // steps (the ...Steps functions) as one attempt: a failure of the steps is logged, and a show
    // then yields none.
    static engine::Task<engine::Ref<UIBase>> ShowNested(engine::Ref<UIBase> ui, PanelData data);
    static engine::Task<> ShowNestedSteps(engine::Ref<UIBase> ui);
    static engine::Task<engine::Ref<UIBase>> ShowLayered(PanelType type, PanelData data);
    static engine::Task<engine::Ref<UIBase>> ShowFullScreen(PanelType type, PanelData data);
    static engine::Task<engine::Ref<UIBase>> ShowFullScreenSteps(PanelType type, PanelData data,
                                                                 CoveredPanel& covered);
    static engine::Task<engine::Ref<UIBase>> ShowWindow(PanelType type, PanelData data);
    static engine::Task<engine::Ref<UIBase>> ShowWindowSteps(PanelType type, PanelData data);
    static engine::Task<> HideCurrent(bool forceDestroy);
    static engine::Task<> HideCurrentSteps(bool forceDestroy);
    static void HideWindow(PanelType type, bool forceDestroy);
    static void HideNested(const engine::Ref<UIBase>& ui);

    static PanelList InstancePanels(const InstanceRef& instance);
    static void RunDied(const InstanceRef& instance);
    static engine::Ref<UIBase> RootPanel(const InstanceRef& instance);
    static InstanceRef FindInstance(PanelType type);
    static PanelType CurrentType();
    static bool IsFullScreen(PanelType type);
};

}  // namespace stockroom
