/*
 * Default behaviour for panels: the create and refresh stages finish at once, so a subclass
 * overrides just what it needs, and timers made through CreateTimer are remembered in timers_ so
 * that CancelAllTimer can cancel them together later.
 */
#include "panels/UIBase.h"

#include <utility>

#include "engine/serial/ClassBuilder.h"
#include "panels/TimerRegistry.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(UIBase, "stockroom.UIBase") {
    c.Field("autoDestroy", &UIBase::autoDestroy);
}

engine::Task<> UIBase::OnCreate() {
    return engine::Task<>::Completed();
}

engine::Task<> UIBase::OnRefresh() {
    return engine::Task<>::Completed();
}

void UIBase::CancelAllTimer() {
    for (const DsTimePtr& timer : timers_) {
        timer->Cancel();
    }
    timers_.clear();
}

DsTimePtr UIBase::CreateTimer(float delay, std::function<void()> callback, bool isLoop) {
    DsTimePtr timer = TimerRegistry::Create(delay, std::move(callback), isLoop);
    timers_.push_back(timer);
    return timer;
}

}  // namespace stockroom
