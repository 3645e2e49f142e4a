/*
 * Copies each submitted draw list over the one before and counts it, drawing nothing.
 */
#include "engine/render/NullRenderBackend.h"

#include "engine/render/Screen.h"

namespace engine {

glm::ivec2 NullRenderBackend::OutputSize() const {
    return {Screen::width(), Screen::height()};
}

void NullRenderBackend::Submit(const DrawList& frame) {
    last_ = frame;
    ++frames_;
}

}  // namespace engine
