/*
 * Answers what size an object wants by asking the enabled size sources among its components. The
 * three size calls differ in the value they pass to Query, which settles disagreements;
 * TakesPartInLayout is separate and decides whether a group counts the object at all.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutSizeSource.h"

namespace engine {
namespace {

// A layout element (priority 1) preferring 80 beats a layout group (priority 0) preferring 120 on
// the same object, in either component order.
template <class Get>
float Query(const GameObject& object, Get&& get) {
    int bestPriority = -1000000;
    float best = -1;
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        uint16_t kind = ComponentKind::Of(*c);
        if ((kind & ComponentKind::kLayoutSizeSource) == 0) {
            continue;
        }
        if ((kind & ComponentKind::kBehaviour) != 0 && !static_cast<Behaviour*>(c)->enabled()) {
            continue;
        }
        // A side base: only a cast finds it, and this one succeeds.
        auto* source = dynamic_cast<LayoutSizeSource*>(c);
        float v = get(*source);
        // Skipped before the priority is looked at, so an unset value does not block a lower
        // priority: with the element at -1, the group's 120 stands.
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
    // The two values may come from different components, say minimum 100 from an element and
    // preferred 60 from a group; the result is then 100. LayoutGroup relies on this order when it
    // clamps between them.
    return std::max(preferred, MinSize(object, axis));
}

float LayoutUtility::FlexibleSize(const GameObject& object, int axis) {
    return Query(object, [axis](const LayoutSizeSource& s) { return s.FlexibleSize(axis); });
}

bool LayoutUtility::TakesPartInLayout(const GameObject& object) {
    if (!object.activeInHierarchy()) {
        return false;
    }
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        if ((ComponentKind::Of(*c) & ComponentKind::kLayoutElement) == 0) {
            continue;
        }
        // A disabled element has no say, so its object stays in the layout.
        if (auto* e = static_cast<LayoutElement*>(c); e->enabled() && e->ignoreLayout()) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
