#pragma once

#include <glm/vec2.hpp>

#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SdlDrawer.h"

namespace engine {

// How a window's frames reach its screen: one of SDL's renderers drawing into a texture
// (AcceleratedPresenter), or SDL's software renderer drawing into the window's own surface
// (SurfacePresenter). The window backend owns the window and its events; a presenter owns what
// draws into it.
class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    // The drawable size in pixels.
    virtual glm::ivec2 OutputSize() const = 0;
    virtual void Present(const DrawList& frame) = 0;
    // The last frame again, nothing in it changed (RenderBackend::SubmitUnchanged).
    virtual void PresentUnchanged(const DrawList& frame) { Present(frame); }
    // The window has a new size: the next frame is drawn and shown whole at it.
    virtual void Resized() = 0;
    // What the screen showed is gone (the window was uncovered, the driver lost its targets): the
    // next frame is drawn and shown whole.
    virtual void Lost() = 0;

    // Null while the window has nothing to draw into.
    virtual const SdlDrawer* drawer() const = 0;
    // The parts of the window the last frame put on the screen.
    virtual const std::vector<PixelRect>& lastShown() const = 0;
    // For the log: the renderer and what it draws with.
    virtual std::string Describe() const = 0;
};

}  // namespace engine
