#include "engine/ui/Graphic.h"

#include "engine/core/RectTransform.h"

namespace engine {

bool Graphic::HitTest(glm::vec2 localPoint) const {
    return transform().rect().Contains(localPoint);
}

}  // namespace engine
