/*
 * Converts through Canvas::ScreenToCanvas; a delta is the difference of two converted points, so a
 * constant offset cancels out.
 */
#include "engine/input/PointerEventData.h"

#include "engine/ui/Canvas.h"

namespace engine {

glm::vec2 PointerEventData::CanvasPosition() const {
    return Canvas::ScreenToCanvas(position);
}

glm::vec2 PointerEventData::CanvasDelta() const {
    return Canvas::ScreenToCanvas(position) - Canvas::ScreenToCanvas(position - delta);
}

}  // namespace engine
