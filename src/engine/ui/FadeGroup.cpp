#include "engine/ui/FadeGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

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

}  // namespace engine
