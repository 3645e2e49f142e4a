#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"

namespace stockroom {

class UIBase;

// Wires each panel's UIMessage methods (one parameter: the message's data) to the manager's
// bus while the panel is bound.
class AutoBindMag {
public:
    struct Binding {
        std::string name;
        engine::Delegate<void(const std::any&)> handler;
    };

    static void Enable();
    static void Disable();
    static void OnCreate(UIBase& panel);
    static void OnBind(UIBase& panel);
    static void OnUnbind(UIBase& panel);
    static void OnDied(UIBase& panel);

    static const std::vector<Binding>* Find(const UIBase& panel);
    static void Clear();
};

}  // namespace stockroom
