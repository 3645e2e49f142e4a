/*
 * Works out what the fade groups and rect masks on one object do to the state handed down from its
 * ancestors. UiWalker::Node calls Apply before it visits the object's graphics and passes the
 * result to the children by value, so a change reaches the subtree but not the siblings.
 */
#include "engine/ui/UiWalker.h"

#include <algorithm>

#include "engine/ui/FadeGroup.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {

Rect BoundsInCanvas(const RectTransform& t, const glm::mat4& m) {
    Rect r = t.rect();
    glm::vec2 corners[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    // Transforming all four corners gives the upright box round a rotated rect: a 10 by 10 square
    // turned 45 degrees becomes about 14.1 by 14.1.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& c : corners) {
        glm::vec2 p = glm::vec2(m * glm::vec4(c, 0, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x);
    float y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width);
    float y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not meet give size zero, not a negative one: x spans 0 to 10 and 20 to 30
    // yield x 20, width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void UiWalker::Apply(const GameObject& object, const glm::mat4& m, UiNodeState& state) {
    for (size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        uint16_t kind = ComponentKind::Of(*c);
        if ((kind & (ComponentKind::kFadeGroup | ComponentKind::kRectMask)) == 0) {
            continue;
        }
        if (auto* g = (kind & ComponentKind::kFadeGroup) != 0 ? static_cast<FadeGroup*>(c) : nullptr;
            g != nullptr && g->enabled()) {
            if (g->ignoreParentGroups()) {
                state.alpha = g->alpha();
                state.interactable = g->interactable();
                state.blocksRaycasts = g->blocksRaycasts();
            } else {
                // Alphas multiply, so 0.5 inside 0.5 gives 0.25, and a false flag stays false
                // further down unless a group ignores its parents.
                state.alpha *= g->alpha();
                state.interactable = state.interactable && g->interactable();
                state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
            }
        } else if (auto* mask = (kind & ComponentKind::kRectMask) != 0 ? static_cast<RectMask*>(c) : nullptr;
                   mask != nullptr && mask->enabled()) {
            Rect bounds = BoundsInCanvas(object.transform(), m);
            state.clip = state.clip ? Intersect(*state.clip, bounds) : bounds;
        }
    }
}

}  // namespace engine
