/*
 * Starts timers for a panel's UITimerAttribute methods at bind and cancels them at unbind. Two
 * maps share the panel's instance id as key: the bindings, worked out once in OnCreate and reused
 * at every bind, and the handles of the timers started from them. OnUnbind empties only the
 * second, so the next OnBind can start a fresh set. OnDied removes both entries.
 */
#include "panels/AutoBindUITimer.h"

#include <cstdint>
#include <unordered_map>

#include "engine/serial/ClassInfo.h"
#include "engine/util/EngineContext.h"
#include "panels/HooksReset.h"
#include "panels/PanelHandlers.h"
#include "panels/PanelType.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"
#include "panels/UITimerAttribute.h"

namespace stockroom {
namespace {

// Kept for the run: a new world starts with no records.
struct Records {
    std::unordered_map<uint64_t, std::vector<AutoBindUITimer::Binding>> binds;
    std::unordered_map<uint64_t, std::vector<DsTimePtr>> timers;
};

std::unordered_map<uint64_t, std::vector<AutoBindUITimer::Binding>>& Binds() {
    HooksReset::Claim();
    return engine::EngineContext::Current().Slot<Records>().binds;
}

std::unordered_map<uint64_t, std::vector<DsTimePtr>>& Timers() {
    HooksReset::Claim();
    return engine::EngineContext::Current().Slot<Records>().timers;
}

}  // namespace

void AutoBindUITimer::Enable() {
    PanelHandlers::Subscribe(true, "AutoBindUITimer", &OnCreate, &OnBind, &OnUnbind, &OnDied);
}

void AutoBindUITimer::Disable() {
    PanelHandlers::Subscribe(false, "AutoBindUITimer", &OnCreate, &OnBind, &OnUnbind, &OnDied);
}

void AutoBindUITimer::OnCreate(UIBase& panel) {
    std::vector<Binding> list;
    const engine::ClassInfo& info = *PanelType::Of(panel).info();
    for (const auto& [method, declaration] : info.MethodsWith<UITimerAttribute>()) {
        // A timer has nothing to pass, so a marked method that takes parameters is left out.
        if (method->parameterCount() == 0) {
            list.push_back(
                Binding{declaration->Delay(), PanelHandlers::Action(panel, *method), declaration->IsLoop()});
        }
    }
    // The list is built aside and installed whole, so a failure while reading the methods leaves
    // an earlier record in place.
    Binds()[panel.InstanceId()] = std::move(list);
    // Indexing also creates the entry, so FindTimers gives an empty list, not null, from here
    // until the panel dies or Clear runs.
    Timers()[panel.InstanceId()].clear();
}

void AutoBindUITimer::OnBind(UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    if (it == Binds().end()) {
        return;
    }
    // The bindings are copied: a timer that fails to start leaves the panel's records as they are.
    std::vector<Binding> bindings = it->second;
    for (const Binding& b : bindings) {
        DsTimePtr timer = UIFrame::CreateTimer(b.delay, b.handler, b.isLoop);
        // Each handle is stored before the next timer is made. If the second of three fails to
        // start, the first is already here for OnUnbind to cancel, and the third is not tried.
        Timers()[panel.InstanceId()].push_back(std::move(timer));
    }
}

void AutoBindUITimer::OnUnbind(UIBase& panel) {
    auto it = Timers().find(panel.InstanceId());
    if (it == Timers().end()) {
        return;
    }
    for (const DsTimePtr& timer : it->second) {
        // Cancelling only sets a flag, so it does no harm to a one-shot timer that has already
        // fired.
        timer->Cancel();
    }
    // Cancelled records are of no further use; the list would otherwise grow with every show.
    it->second.clear();
}

void AutoBindUITimer::OnDied(UIBase& panel) {
    Binds().erase(panel.InstanceId());
    // Dropping handles does not stop a timer, because the records are shared; OnUnbind must have
    // cancelled them before this.
    Timers().erase(panel.InstanceId());
}

const std::vector<AutoBindUITimer::Binding>* AutoBindUITimer::Find(const UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    return it == Binds().end() ? nullptr : &it->second;
}

const std::vector<DsTimePtr>* AutoBindUITimer::FindTimers(const UIBase& panel) {
    auto it = Timers().find(panel.InstanceId());
    return it == Timers().end() ? nullptr : &it->second;
}

void AutoBindUITimer::Clear() {
    Binds().clear();
    Timers().clear();
}

}  // namespace stockroom
