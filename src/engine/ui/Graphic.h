#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/render/Color.h"
#include "engine/serial/Reflect.h"

namespace engine {

class MeshSink;

// Anything a canvas draws: a colour, a switch for whether it catches pointer presses, and the
// geometry it makes in its own rect's space.
class Graphic : public Behaviour {
    ENGINE_CLASS(Graphic, Behaviour)
public:
    Color color() const { return color_; }
    virtual void SetColor(Color c) { ViewChanges::Set(color_, c); }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { SetColor(color_.WithAlpha(a)); }

    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { ViewChanges::Set(raycastTarget_, on); }

    // A look laid over the colour without changing it (a pressed or disabled button).
    Color tint() const { return tint_; }
    void SetTint(Color c) { ViewChanges::Set(tint_, c); }

    // The colour vertices are drawn with, before fade groups.
    virtual Color DrawColor() const { return color_ * tint_; }
    // Geometry in the object's local rect space; the sink maps it to output pixels.
    virtual void PopulateMesh(MeshSink& sink) = 0;
    // Whether a point in local space hits this graphic: inside its rect unless a subclass filters.
    virtual bool HitTest(glm::vec2 localPoint) const;

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace engine
