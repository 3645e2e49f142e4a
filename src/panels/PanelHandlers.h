#pragma once

#include <any>
#include <string>

#include "engine/core/Delegate.h"

namespace engine {
class MethodInfo;
}  // namespace engine

namespace stockroom {

class UIBase;

// Declared panel methods bound to one panel, as handlers that compare equal for the same method
// on the same panel and do nothing once the panel is gone.
class PanelHandlers {
public:
    static engine::Delegate<void()> Action(UIBase& panel, const engine::MethodInfo& method);
    static engine::Delegate<void(const std::any&)> Listener(UIBase& panel, const engine::MethodInfo& method);

    // Adds (or removes) a binder's four handlers on the manager's hooks of the same names, keyed
    // by the binder's name so that removal finds them.
    using Stage = void (*)(UIBase&);
    static void Subscribe(bool on, const std::string& binder, Stage onCreate, Stage onBind, Stage onUnbind,
                          Stage onDied);
};

}  // namespace stockroom
