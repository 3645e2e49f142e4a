#pragma once

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// What handlers learn about a pointer (a mouse or one finger). Positions are screen pixels,
// origin top-left, y down (Canvas::ScreenToCanvas gives root-canvas units, y up).
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0, 0};
    glm::vec2 pressPosition{0, 0};
    glm::vec2 delta{0, 0};        // since the pointer's previous event
    glm::vec2 scrollDelta{0, 0};  // wheel notches; y > 0 away from the user
    Ref<GameObject> hitObject;    // what the pointer was over when this event was sent
    bool dragging = false;
};

}  // namespace engine
