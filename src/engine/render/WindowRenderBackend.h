#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/render/SdlDrawer.h"

namespace engine {

class InputModule;

struct WindowOptions {
    std::string title = "Stockroom";
    int width = 540;  // window size in screen points; a high-DPI screen gives more pixels
    int height = 960;
    bool vsync = true;
};

// A resizable, high-DPI aware window drawn with SDL's accelerated renderer (its software renderer
// where there is none; under a GL that rasterises on the processor the GL renderer still measures
// faster, see docs/rendering.md). Frames are drawn into a texture that
// keeps its pixels, so only what changed is drawn again (whole frames where the renderer has no
// target textures). It keeps the Screen's size equal to its drawable size in pixels and feeds
// mouse, touch and wheel events to an input module.
class WindowRenderBackend final : public RenderBackend {
public:
    // Throws std::runtime_error when no window can be opened.
    explicit WindowRenderBackend(WindowOptions options = {});
    ~WindowRenderBackend() override;
    WindowRenderBackend(const WindowRenderBackend&) = delete;
    WindowRenderBackend& operator=(const WindowRenderBackend&) = delete;

    glm::ivec2 OutputSize() const override;
    void Submit(const DrawList& frame) override;

    // Drains SDL's event queue: pointer events go to `input` (may be null), size changes to the
    // Screen. Returns false once the window has been asked to close.
    bool PumpEvents(InputModule* input);
    bool closeRequested() const { return closeRequested_; }
    const SdlDrawer& drawer() const { return *drawer_; }

private:
    glm::vec2 ToPixels(float x, float y) const;
    void SyncScreen();
    void MakeDrawer();
    // False when frames go straight to the back buffer.
    bool EnsureTarget(glm::ivec2 size);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool targets_ = false;
    std::unique_ptr<SdlDrawer> drawer_;
    bool closeRequested_ = false;
};

}  // namespace engine
