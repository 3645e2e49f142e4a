/*
 * Connects the click of the Button on the same object to a method found by name. Awake adds a
 * listener, OnDestroy takes it off again, and a click runs Fire, which resolves the target, looks
 * the method up in the target's class info and invokes it. Since the lookup happens at click time,
 * a change to the target, method or argument counts from the next click. A step that fails is
 * logged and ends that click.
 */
#include "engine/ui/ClickBinding.h"

#include <any>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/ClassRegistry.h"
#include "engine/ui/Button.h"
#include "engine/util/Log.h"

namespace engine {

void ClickBinding::Awake() {
    Button* button = gameObject()->GetComponent<Button>();
    if (button == nullptr) {
        Log::Error("ClickBinding on '" + gameObject()->Path() + "' has no Button beside it");
        return;
    }
    button->onClick().AddListener({this, &ClickBinding::Fire});
    // Stays false when no Button was found, so OnDestroy then has no listener to take off.
    bound_ = true;
}

void ClickBinding::OnDestroy() {
    if (bound_) {
        if (Button* button = gameObject()->GetComponent<Button>()) {
            button->onClick().RemoveListener({this, &ClickBinding::Fire});
        }
    }
}

void ClickBinding::Fire() {
    Component* receiver = target.Get();
    if (receiver == nullptr) {
        Log::Error("ClickBinding on '" + gameObject()->Path() + "': its target is not set or is gone");
        return;
    }
    const ClassInfo* info = ClassRegistry::Of(*receiver);
    const MethodInfo* m = info != nullptr ? info->FindMethod(method) : nullptr;
    if (m == nullptr) {
        // Two cases end here: the target's class has no class info, or it has no such method.
        // Hence info is tested again before its name is used.
        Log::Error("ClickBinding on '" + gameObject()->Path() + "': " + (info ? info->name() : "the target") +
                   " declares no method '" + method + "'");
        return;
    }
    if (m->parameterCount() == 0) {
        m->Invoke(*receiver);
    } else if (m->parameterType() == typeid(int)) {
        // The any must hold exactly an int, the type just compared with the method's parameter
        // type.
        m->Invoke(*receiver, std::any(argument));
    } else {
        Log::Error("ClickBinding on '" + gameObject()->Path() + "': " + info->name() + "." + method +
                   " takes neither nothing nor an int");
    }
}

ENGINE_REGISTER_CLASS(ClickBinding, "engine.ClickBinding") {
    c.Field("target", &ClickBinding::target);
    c.Field("method", &ClickBinding::method);
    c.Field("argument", &ClickBinding::argument);
}

}  // namespace engine
