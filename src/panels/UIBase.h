#pragma once

#include <functional>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"
#include "panels/DsTime.h"

namespace stockroom {

// A panel: a screen, or a piece of one that is shown and hidden on its own. The panel manager
// (UIFrame) drives its seven stages through the Inner… entry points, each right after the
// manager's hook of the same name; subclasses override the stages. One panel per object.
class UIBase : public engine::Behaviour {
    ENGINE_CLASS(UIBase, engine::Behaviour)
public:
    // When the panel leaves the screen its instance is destroyed; only an instance's root counts.
    bool autoDestroy = true;
    // The nearest panel above this one, and the panels whose parent this is, in the breadth-first
    // order of the instance that made them. The manager keeps both.
    engine::Ref<UIBase> parent;
    std::vector<engine::Ref<UIBase>> children;

    // Cancels the timers this panel made through its own CreateTimer and forgets them.
    void CancelAllTimer();
    const std::vector<DsTimePtr>& ownTimers() const { return timers_; }

protected:
    UIBase() = default;

    // Once per instance, after it is made switched off, handed its data and linked.
    virtual engine::Task<> OnCreate();
    // Before every show, and on an explicit refresh.
    virtual engine::Task<> OnRefresh();
    // Going live: after the object is switched on for a show.
    virtual void OnBind() {}
    // Stopping being live: at the start of a hide, or when covered by another full-screen panel.
    virtual void OnUnbind() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    // The instance is being destroyed.
    virtual void OnDied() {}

    engine::Task<> InnerOnCreate() { return OnCreate(); }
    engine::Task<> InnerOnRefresh() { return OnRefresh(); }
    void InnerOnBind() { OnBind(); }
    void InnerOnUnbind() { OnUnbind(); }
    void InnerOnShow() { OnShow(); }
    void InnerOnHide() { OnHide(); }
    void InnerOnDied() { OnDied(); }

    // A timer from UIFrame::CreateTimer that CancelAllTimer also reaches.
    DsTimePtr CreateTimer(float delay, std::function<void()> callback, bool isLoop);

private:
    friend class UIFrameStages;
    std::vector<DsTimePtr> timers_;
};

}  // namespace stockroom
