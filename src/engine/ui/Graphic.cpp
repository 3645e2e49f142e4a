/*
 * Gives graphics their default hit test, the whole local rect, and registers the colour and the
 * press switch. The tint is not registered, so it remains a runtime state.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/RectTransform.h"
#include "engine/render/ColorSerialTraits.h"
#include "engine/serial/ClassBuilder.h"

namespace engine {

bool Graphic::HitTest(glm::vec2 localPoint) const {
    return transform().rect().Contains(localPoint);
}

ENGINE_REGISTER_CLASS(Graphic, "engine.Graphic") {
    // SetColor is virtual, so a colour set through this property also reaches a subclass's
    // override.
    c.Property("color", &Graphic::color, &Graphic::SetColor);
    c.Field("raycastTarget", &Graphic::raycastTarget_);
}

}  // namespace engine
