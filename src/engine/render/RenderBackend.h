#pragma once

#include <glm/vec2.hpp>

#include "engine/render/DrawList.h"

namespace engine {

// Where frames go: a window, an offscreen picture, or nowhere (unit tests).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The size of the next frame in pixels.
    virtual glm::ivec2 OutputSize() const = 0;
    // Draws one frame and shows or keeps it.
    virtual void Submit(const DrawList& frame) = 0;
    // The same frame as the last Submit's, nothing in it changed: a target that still holds it
    // need not look at it again (what a window or a picture shows stays).
    virtual void SubmitUnchanged(const DrawList& frame) { Submit(frame); }
};

}  // namespace engine
