#pragma once

#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}  // namespace engine

namespace stockroom {

class UIBase;

// Wires each panel's UGUIButtonEvent methods to its buttons: resolved once when the panel is
// created, added to the buttons' click listeners while it is bound. A panel's buttons are those
// in its own subtree, not inside a panel nested in it; a declaration matches the first of them,
// breadth-first, whose whole object name equals its name, case aside. A declaration that names
// no button is kept with none and skipped.
class AutoBinBtn {
public:
    struct Binding {
        engine::Ref<engine::Button> button;
        engine::Delegate<void()> handler;
    };

    static void Enable();
    static void Disable();
    static void OnCreate(UIBase& panel);
    static void OnBind(UIBase& panel);
    static void OnUnbind(UIBase& panel);
    static void OnDied(UIBase& panel);

    // What was recorded for a panel; null before its creation and after its death.
    static const std::vector<Binding>* Find(const UIBase& panel);
    static void Clear();
};

}  // namespace stockroom
