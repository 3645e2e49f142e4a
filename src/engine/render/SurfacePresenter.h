#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/WindowPresenter.h"

namespace engine {

// Draws a window's frames on the processor, with SDL's software renderer straight into the
// window's own surface (shared memory with the X server where it has it), and loads no GL at all.
// The surface keeps its pixels from frame to frame, so only what changed is drawn, and only the
// rectangles a frame drew are sent to the screen: a frame where nothing changed sends nothing.
// A new window size gets a fresh surface, drawn and sent whole. With `paced`, frames are spaced to
// the display's refresh rate, as a renderer with vsync would.
class SurfacePresenter final : public WindowPresenter {
public:
    // Throws std::runtime_error when the window has no surface to draw into.
    SurfacePresenter(SDL_Window* window, bool paced);
    ~SurfacePresenter() override;
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;

    glm::ivec2 OutputSize() const override;
    void Present(const DrawList& frame) override;
    // Sends nothing and draws nothing while the surface still holds the frame; paced all the same.
    void PresentUnchanged(const DrawList& frame) override;
    void Resized() override { stale_ = true; }
    void Lost() override;
    const SdlDrawer* drawer() const override { return drawer_.get(); }
    const std::vector<PixelRect>& lastShown() const override { return shown_; }
    std::string Describe() const override;

private:
    // Draws into the window's current surface from now on; false when it has none.
    bool Attach();
    void Detach();
    void Pace();

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    std::vector<PixelRect> shown_;
    std::vector<SDL_Rect> updates_;
    bool stale_ = false;    // the surface may be gone: get the window's current one first
    bool lost_ = true;      // the surface does not hold the last frame whole
    bool failing_ = false;  // already logged
    bool paced_;
    std::chrono::steady_clock::duration period_{};
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace engine
