/*
 * Connects a panel's UIMessage methods to the message bus while the panel is bound. OnCreate looks
 * the methods up through the class's reflection data and stores name and handler pairs under the
 * panel's instance id. OnBind and OnUnbind replay that stored list to add and remove listeners,
 * and OnDied drops it. The stages run from the manager's hooks once Enable has subscribed them.
 */
#include "panels/AutoBindMag.h"

#include <cstdint>
#include <unordered_map>

#include "engine/serial/ClassInfo.h"
#include "engine/util/EngineContext.h"
#include "panels/HooksReset.h"
#include "panels/PanelHandlers.h"
#include "panels/PanelType.h"
#include "panels/UIBase.h"
#include "panels/UIFrame.h"
#include "panels/UIMessage.h"

namespace stockroom {
namespace {

// Kept for the run: a new world starts with no records.
struct Records {
    std::unordered_map<uint64_t, std::vector<AutoBindMag::Binding>> binds;
};

std::unordered_map<uint64_t, std::vector<AutoBindMag::Binding>>& Binds() {
    HooksReset::Claim();
    return engine::EngineContext::Current().Slot<Records>().binds;
}

}  // namespace

void AutoBindMag::Enable() {
    PanelHandlers::Subscribe(true, "AutoBindMag", &OnCreate, &OnBind, &OnUnbind, &OnDied);
}

void AutoBindMag::Disable() {
    PanelHandlers::Subscribe(false, "AutoBindMag", &OnCreate, &OnBind, &OnUnbind, &OnDied);
}

void AutoBindMag::OnCreate(UIBase& panel) {
    std::vector<Binding>& list = Binds()[panel.InstanceId()];
    // A repeated create for the same id starts from an empty list, so no method is recorded twice.
    list.clear();
    const engine::ClassInfo& info = *PanelType::Of(panel).info();
    for (const auto& [method, declaration] : info.MethodsWith<UIMessage>()) {
        // A marked method with any other parameter count is skipped without an error.
        if (method->parameterCount() == 1) {
            list.push_back(Binding{declaration->Name(), PanelHandlers::Listener(panel, *method)});
        }
    }
}

void AutoBindMag::OnBind(UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    if (it == Binds().end()) {
        return;
    }
    for (const Binding& b : it->second) {
        UIFrame::AddMessageListener(b.name, b.handler);
    }
}

void AutoBindMag::OnUnbind(UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    if (it == Binds().end()) {
        return;
    }
    for (const Binding& b : it->second) {
        // Removal works by handler equality, so the list must be the one OnBind went through.
        UIFrame::RemoveMessageListener(b.name, b.handler);
    }
}

void AutoBindMag::OnDied(UIBase& panel) {
    // This takes nothing off the bus: OnUnbind does that and needs this record, so it has to run
    // first.
    Binds().erase(panel.InstanceId());
}

// Null when the panel has no record; otherwise the pointer goes into the live map and ends with
// the record.
const std::vector<AutoBindMag::Binding>* AutoBindMag::Find(const UIBase& panel) {
    auto it = Binds().find(panel.InstanceId());
    return it == Binds().end() ? nullptr : &it->second;
}

void AutoBindMag::Clear() {
    Binds().clear();
}

}  // namespace stockroom
