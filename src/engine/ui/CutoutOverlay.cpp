/*
 * Covers a rect with one quad, or with four strips around a hole when an active marker gives one.
 * The drawing and the hit test both take the hole from HoleRect, so the gap on screen is also the
 * gap presses pass through.
 */
#include "engine/ui/CutoutOverlay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/MeshSink.h"

namespace engine {

std::optional<Rect> CutoutOverlay::HoleRectIn(const RectTransform& space) const {
    RectTransform* marker = hole_.Get();
    if (marker == nullptr || !marker->gameObject()->activeInHierarchy()) {
        return std::nullopt;
    }
    glm::vec3 corners[4];
    marker->GetWorldCorners(corners);
    // The bounds start inside out so the first corner sets both. Taking all four corners gives a
    // rotated marker its enclosing upright box.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (auto& w : corners) {
        glm::vec2 p(space.InverseTransformPoint(w));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Rect r = space.rect();
    // A marker wholly outside collapses here: in a rect from 0 to 100, one from 120 to 150 becomes
    // 100 to 100 and counts as no hole.
    lo = glm::clamp(lo, r.min(), r.max());
    hi = glm::clamp(hi, r.min(), r.max());
    if (hi.x <= lo.x || hi.y <= lo.y) {
        return std::nullopt;
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void CutoutOverlay::PopulateMesh(MeshSink& sink) {
    Rect r = transform().rect();
    sink.SetTexture(nullptr);
    auto hole = HoleRect();
    if (!hole) {
        sink.AddRect(r, {0, 0}, {1, 1});
        return;
    }
    const Rect& h = *hole;
    float right = r.x + r.width, top = r.y + r.height;
    float hr = h.x + h.width, ht = h.y + h.height;
    // The lower and upper strips take the full width and the side ones only the hole's height, so
    // none overlap and darken the dim twice.
    sink.AddRect({r.x, r.y, r.width, h.y - r.y}, {0, 0}, {1, 1});   // below
    sink.AddRect({r.x, ht, r.width, top - ht}, {0, 0}, {1, 1});     // above
    sink.AddRect({r.x, h.y, h.x - r.x, h.height}, {0, 0}, {1, 1});  // left
    sink.AddRect({hr, h.y, right - hr, h.height}, {0, 0}, {1, 1});  // right
}

bool CutoutOverlay::HitTest(glm::vec2 localPoint) const {
    if (!transform().rect().Contains(localPoint)) {
        return false;
    }
    auto hole = HoleRect();
    return !hole || !hole->Contains(localPoint);
}

ENGINE_REGISTER_CLASS(CutoutOverlay, "engine.CutoutOverlay") {
    c.Field("hole", &CutoutOverlay::hole_);
}

}  // namespace engine
