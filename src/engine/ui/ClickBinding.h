#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/serial/Reflect.h"

namespace engine {

// A click wired in a scene or prefab: when the Button on the same object is clicked, it calls the
// declared method named `method` on the `target` component (a method its class registered with
// c.Method): a parameterless one, or one taking an int, which receives `argument` (the index of
// one of several buttons bound to the same method, say). Lets scenes bind buttons to scene
// controllers without code.
class ClickBinding final : public Behaviour {
    ENGINE_CLASS(ClickBinding, Behaviour)
public:
    Ref<Component> target;
    std::string method;
    int argument = 0;

    void Awake() override;
    void OnDestroy() override;
    void Fire();

private:
    bool bound_ = false;
};

}  // namespace engine
