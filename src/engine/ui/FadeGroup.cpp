#include "engine/ui/FadeGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"

namespace engine {

FadeGroup::~FadeGroup() = default;

void FadeGroup::SetAlpha(float a) {
    alpha_ = std::clamp(a, 0.0f, 1.0f);
}

bool FadeGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<FadeGroup>()) {
            if (!g->enabled()) {
                continue;
            }
            if (!g->interactable()) {
                return false;
            }
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) {
            return true;
        }
    }
    return true;
}

ENGINE_REGISTER_CLASS(FadeGroup, "engine.FadeGroup") {
    c.Property("alpha", &FadeGroup::alpha, &FadeGroup::SetAlpha);
    c.Field("interactable", &FadeGroup::interactable_);
    c.Field("blocksRaycasts", &FadeGroup::blocksRaycasts_);
    c.Field("ignoreParentGroups", &FadeGroup::ignoreParentGroups_);
}

}  // namespace engine
