#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// Draws the SkeletonAnimation on the same object in its current pose, inside the canvas like any
// other graphic: each visible slot's sprite at its native size, centred on its bone, in the
// object's local space. It catches no presses unless switched to.
class SkeletonGraphic final : public Graphic {
    ENGINE_CLASS(SkeletonGraphic, Graphic)
public:
    SkeletonGraphic();
    void PopulateMesh(MeshSink& sink) override;
};

}  // namespace engine
