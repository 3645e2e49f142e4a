#pragma once

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/WindowPresenter.h"
#include "engine/render/WindowRendererChoice.h"
#include "engine/render/WindowVisibility.h"

namespace engine {

class PointerInput;

struct WindowOptions {
    std::string title = "Stockroom";
    int width = 540;  // window size in screen points; a high-DPI screen gives more pixels
    int height = 960;
    bool vsync = true;  // SDL_RENDER_VSYNC, when set, has the last word
    WindowRenderer renderer = WindowRenderer::Auto;
    // A PNG for the title bar and the task switcher; none when empty. One that cannot be read is
    // reported and the window opens without it.
    std::filesystem::path icon;
};

// A resizable, high-DPI aware window. Its frames are drawn by a presenter chosen before any GL is
// loaded (WindowRendererChoice, docs/rendering.md): SDL's accelerated renderer where there is a
// GPU, else SDL's software renderer straight into the window's surface; an accelerated renderer
// that turns out to rasterise on the processor is left for the surface. Either way only what
// changed is drawn again. It keeps the Screen's size equal to its drawable size in pixels and
// feeds mouse, touch, wheel and key events to the input.
class WindowRenderBackend final : public RenderBackend {
public:
    // Throws std::runtime_error when no window can be opened.
    explicit WindowRenderBackend(WindowOptions options = {});
    ~WindowRenderBackend() override;
    WindowRenderBackend(const WindowRenderBackend&) = delete;
    WindowRenderBackend& operator=(const WindowRenderBackend&) = delete;

    glm::ivec2 OutputSize() const override;
    void Submit(const DrawList& frame) override;
    void SubmitUnchanged(const DrawList& frame) override;

    // Drains SDL's event queue: pointer events go to `input` (may be null), size changes to the
    // Screen. Returns false once the window has been asked to close.
    bool PumpEvents(PointerInput* input);
    bool closeRequested() const { return closeRequested_; }
    // The smallest the window may be made, in screen points.
    static constexpr int kMinimumWidth = 360;
    static constexpr int kMinimumHeight = 640;
    // F11 and Alt+Enter switch between the window and the desktop's full screen.
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    // Told, during PumpEvents, each time the window becomes seen or unseen (WindowVisibility).
    void SetVisibilityHandler(std::function<void(bool visible)> handler) {
        onVisibility_ = std::move(handler);
    }
    bool visible() const { return visibility_.visible(); }
    // Whether the window was given its icon (WindowOptions::icon).
    bool hasIcon() const { return hasIcon_; }

    // Queue what the window system would send, for the next PumpEvents to take as it takes theirs:
    // a window event (SDL_WINDOWEVENT_FOCUS_LOST, ...), a key's press and release.
    void PushWindowEvent(SDL_WindowEventID event);
    void PushKey(SDL_Scancode scancode);

    // Gl or Surface, as chosen.
    WindowRenderer renderer() const { return renderer_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Null while the window has nothing to draw into.
    const SdlDrawer* drawer() const { return presenter_->drawer(); }
    // The parts of the window the last frame put on the screen.
    const std::vector<PixelRect>& lastShown() const { return presenter_->lastShown(); }

private:
    void OpenWindow(const WindowOptions& options);
    void SetIcon(const std::filesystem::path& icon);
    void CloseWindow();
    // Draws with SDL's accelerated renderer; false (with `reason` saying why) when there is none, or
    // when `checkRasteriser` and it rasterises on the processor.
    bool TryAccelerated(bool checkRasteriser, bool vsync, std::string& reason);
    glm::vec2 ToPixels(float x, float y) const;
    void SyncScreen();

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPresenter> presenter_;
    WindowRenderer renderer_ = WindowRenderer::Surface;
    bool closeRequested_ = false;
    // The finger that is down, the only one taken until it is lifted.
    std::optional<SDL_FingerID> finger_;
    bool fullscreen_ = false;
    bool hasIcon_ = false;
    WindowVisibility visibility_;
    std::function<void(bool)> onVisibility_;
};

}  // namespace engine
