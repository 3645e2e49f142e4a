#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutSizeSource.h"

namespace engine {
namespace {

template <class Get>
float Query(const GameObject& object, Get&& get) {
    int bestPriority = -1000000;
    float best = -1;
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        auto* source = dynamic_cast<LayoutSizeSource*>(c);
        if (source == nullptr) {
            continue;
        }
        if (auto* b = dynamic_cast<Behaviour*>(c); b != nullptr && !b->enabled()) {
            continue;
        }
        float v = get(*source);
        if (v < 0) {
            continue;
        }
        int p = source->LayoutPriority();
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority) {
            best = std::max(best, v);
        }
    }
    return std::max(best, 0.0f);
}

}  // namespace

float LayoutUtility::MinSize(const GameObject& object, int axis) {
    return Query(object, [axis](const LayoutSizeSource& s) { return s.MinSize(axis); });
}

float LayoutUtility::PreferredSize(const GameObject& object, int axis) {
    float preferred = Query(object, [axis](const LayoutSizeSource& s) { return s.PreferredSize(axis); });
    return std::max(preferred, MinSize(object, axis));
}

float LayoutUtility::FlexibleSize(const GameObject& object, int axis) {
    return Query(object, [axis](const LayoutSizeSource& s) { return s.FlexibleSize(axis); });
}

bool LayoutUtility::TakesPartInLayout(const GameObject& object) {
    if (!object.activeInHierarchy()) {
        return false;
    }
    for (auto* e : object.GetComponents<LayoutElement>()) {
        if (e->enabled() && e->ignoreLayout()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
