#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/WindowPresenter.h"

namespace engine {

// Draws a window's frames with one of SDL's renderers (GL on a desktop, GL ES on a phone). The
// back buffer holds nothing certain after a present, so frames are drawn into a texture of the
// window's size that keeps its pixels, only what changed is drawn again, and the texture is copied
// to the back buffer before each present. A renderer without target textures, or a texture that
// cannot be made, draws every frame whole into the back buffer instead.
class AcceleratedPresenter final : public WindowPresenter {
public:
    // Null, with `error` saying why, when SDL has no accelerated renderer for the window (or none
    // of the one SDL_RENDER_DRIVER names).
    static std::unique_ptr<AcceleratedPresenter> Make(SDL_Window* window, bool vsync, std::string& error);
    ~AcceleratedPresenter() override;
    AcceleratedPresenter(const AcceleratedPresenter&) = delete;
    AcceleratedPresenter& operator=(const AcceleratedPresenter&) = delete;

    glm::ivec2 OutputSize() const override;
    void Present(const DrawList& frame) override;
    void Resized() override { drawer_->Invalidate(); }
    void Lost() override { drawer_->Invalidate(); }
    const SdlDrawer* drawer() const override { return drawer_.get(); }
    const std::vector<PixelRect>& lastShown() const override { return shown_; }
    std::string Describe() const override;

    // SDL's name of the renderer ("opengl", "opengles2", ...).
    std::string rendererName() const;
    bool accelerated() const;
    // GL's name of what rasterises (GL_RENDERER); empty for a renderer that is not GL.
    std::string glRenderer() const;

private:
    explicit AcceleratedPresenter(SDL_Renderer* renderer);
    void MakeDrawer();
    // False when frames go straight to the back buffer.
    bool EnsureTarget(glm::ivec2 size);

    SDL_Renderer* renderer_;
    SDL_Texture* target_ = nullptr;
    bool targets_ = false;
    std::unique_ptr<SdlDrawer> drawer_;
    std::vector<PixelRect> shown_;
};

}  // namespace engine
