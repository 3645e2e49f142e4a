/*
 * Draws and hit-tests a cover whose two jobs are decided separately. Drawing depends on the
 * tutorial dim alone, while presses are caught for a shown window or for the dim. Both look up the
 * current state on each call and measure the dim's hole in this cover's own coordinates, so what
 * is drawn open is also what lets presses through when no window is up.
 */
#include "services/TopBarShield.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/MeshSink.h"
#include "panels/UIFrame.h"
#include "panels/WindowLayer.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(TopBarShield, "stockroom.TopBarShield") {}

const engine::CutoutOverlay* TopBarShield::ActiveDim() {
    const engine::CutoutOverlay* dim = Dim.Get();
    return dim != nullptr && dim->enabled() && dim->gameObject()->activeInHierarchy() ? dim : nullptr;
}

engine::Color TopBarShield::DrawColor() const {
    const engine::CutoutOverlay* dim = ActiveDim();
    return dim != nullptr ? dim->DrawColor() : Graphic::DrawColor();
}

void TopBarShield::PopulateMesh(engine::MeshSink& sink) {
    const engine::CutoutOverlay* dim = ActiveDim();
    if (dim == nullptr) {
        // Nothing is drawn without a dim, yet HitTest can still catch presses.
        return;
    }
    engine::Rect r = transform().rect();
    sink.SetTexture(nullptr);
    auto hole = dim->HoleRectIn(transform());
    if (!hole) {
        sink.AddRect(r, {0, 0}, {1, 1});
        return;
    }
    // Four strips frame the hole without overlapping, so a translucent colour is not laid down
    // twice. With a 100 by 20 cover at (0, 0) and a 10 by 10 hole at (40, 5), they measure 100 by
    // 5 below and above, 40 by 10 left and 50 by 10 right.
    const engine::Rect& h = *hole;
    float right = r.x + r.width, top = r.y + r.height;
    float hr = h.x + h.width, ht = h.y + h.height;
    sink.AddRect({r.x, r.y, r.width, h.y - r.y}, {0, 0}, {1, 1});   // below
    sink.AddRect({r.x, ht, r.width, top - ht}, {0, 0}, {1, 1});     // above
    sink.AddRect({r.x, h.y, h.x - r.x, h.height}, {0, 0}, {1, 1});  // left
    sink.AddRect({hr, h.y, right - hr, h.height}, {0, 0}, {1, 1});  // right
}

bool TopBarShield::HitTest(glm::vec2 localPoint) const {
    // Asked at the press itself, so a window shown or hidden earlier in the same frame counts.
    if (!transform().rect().Contains(localPoint)) {
        return false;
    }
    // Checked before the hole: a shown window blocks the whole bar.
    if (WindowShown()) {
        return true;
    }
    const engine::CutoutOverlay* dim = ActiveDim();
    if (dim == nullptr) {
        return false;
    }
    auto hole = dim->HoleRectIn(transform());
    return !hole || !hole->Contains(localPoint);
}

bool TopBarShield::WindowShown() {
    for (const auto& [type, instance] : UIFrame::Instances()) {
        if (instance && instance->activeInHierarchy() &&
            dynamic_cast<const WindowLayer*>(UIFrame::GetLayer(type)) != nullptr) {
            return true;
        }
    }
    return false;
}

}  // namespace stockroom
