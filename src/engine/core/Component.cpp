/*
 * Forwards a component's transform and name to its owning object, and carries out its immediate
 * destruction. The destroy callback runs first, then the owner drops the pointer that keeps the
 * component alive.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/util/Log.h"

namespace engine {

RectTransform& Component::transform() const {
    return owner_->transform();
}

const std::string& Component::name() const {
    return owner_->name();
}

void Component::DestroyNow() {
    if (dynamic_cast<RectTransform*>(this) != nullptr) {
        Log::Error("a RectTransform cannot be destroyed apart from its object");
        return;
    }
    // HandleDestroying can run user code that deletes this component, so the handle is tested
    // before any member is read again.
    Ref<Component> self(this);
    HandleDestroying();
    if (self && owner_ != nullptr) {
        owner_->DetachComponent(this);
    }
}

}  // namespace engine
