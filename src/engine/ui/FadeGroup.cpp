/*
 * Holds a subtree's fade settings and answers whether buttons in it may react. The answer comes
 * from a walk up the parents that ends at the first refusal, at a group that ignores its parents,
 * or at the root, where the answer is yes.
 */
#include "engine/ui/FadeGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/ComponentKind.h"

namespace engine {

FadeGroup::~FadeGroup() = default;

void FadeGroup::SetAlpha(float a) {
    ViewChanges::Set(alpha_, std::clamp(a, 0.0f, 1.0f));
}

bool FadeGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        bool stop = false;
        // Buttons ask this of every object above them every frame: no failing cast per component.
        for (size_t i = 0; i < o->componentCount(); ++i) {
            Component* c = o->GetComponentAt(i);
            if ((ComponentKind::Of(*c) & ComponentKind::kFadeGroup) == 0) {
                continue;
            }
            auto* g = static_cast<FadeGroup*>(c);
            // A disabled group has no say at all: its ignoreParentGroups does not stop the walk
            // either.
            if (!g->enabled()) {
                continue;
            }
            if (!g->interactable()) {
                return false;
            }
            // Only noted here, so that another group on the same object can still refuse before
            // the walk ends.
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
