#pragma once

#include <optional>

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/ViewChanges.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A dimming layer over its rect (usually the whole screen) with a rectangular hole that follows a
// marker's rect. Presses outside the hole are caught by the overlay; presses inside it pass to
// whatever lies beneath. With no marker, or a marker that is not active, there is no hole and the
// overlay catches everything.
class CutoutOverlay : public Graphic {
    ENGINE_CLASS(CutoutOverlay, Graphic)
public:
    CutoutOverlay() { SetColor({0, 0, 0, 0.7f}); }

    Ref<RectTransform> hole() const { return hole_; }
    void SetHole(RectTransform* marker) {
        hole_ = marker;
        ViewChanges::Note();
    }

    // The hole in this object's local space, clipped to its rect; nothing when there is none.
    std::optional<Rect> HoleRect() const { return HoleRectIn(transform()); }
    // The same in the local space of `space`, clipped to its rect (another cover the dim extends to).
    std::optional<Rect> HoleRectIn(const RectTransform& space) const;

    void PopulateMesh(MeshSink& sink) override;
    bool HitTest(glm::vec2 localPoint) const override;

private:
    Ref<RectTransform> hole_;
};

}  // namespace engine
