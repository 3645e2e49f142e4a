/*
 * Shows frames through an SDL renderer, by way of a texture that keeps its pixels where that is
 * possible. Make creates the renderer, and the constructor finds out whether it can draw to
 * textures and picks the drawer's mode to match. Each Present asks EnsureTarget for a texture of
 * the frame's size, draws and presents; `targets_` and the drawer's mode have to change together.
 */
#include "engine/render/AcceleratedPresenter.h"

#include "engine/render/SdlLibrary.h"

namespace engine {

std::unique_ptr<AcceleratedPresenter> AcceleratedPresenter::Make(SDL_Window* window, bool vsync,
                                                                 std::string& error) {
    // The -1 lets SDL take the first driver that supports the flags.
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (renderer == nullptr) {
        error = SdlLibrary::LastError();
        return nullptr;
    }
    return std::unique_ptr<AcceleratedPresenter>(new AcceleratedPresenter(renderer));
}

AcceleratedPresenter::AcceleratedPresenter(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // Settled before MakeDrawer, which reads it. A failed query counts as no support.
    targets_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    MakeDrawer();
}

AcceleratedPresenter::~AcceleratedPresenter() {
    // Everything made with the renderer goes before it: SDL_DestroyRenderer frees its remaining
    // textures, so destroying `target_` afterwards would touch freed memory.
    drawer_.reset();
    if (target_ != nullptr) {
        SDL_DestroyTexture(target_);
    }
    SDL_DestroyRenderer(renderer_);
}

std::string AcceleratedPresenter::rendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && info.name != nullptr ? info.name : "unknown";
}

bool AcceleratedPresenter::accelerated() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

std::string AcceleratedPresenter::glRenderer() const {
    // SDL's GL renderers leave their context current once made.
    if (!rendererName().starts_with("opengl") || SDL_GL_GetCurrentContext() == nullptr) {
        return "";
    }
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so the program need not link against a GL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

std::string AcceleratedPresenter::Describe() const {
    std::string gl = glRenderer();
    return "SDL's " + rendererName() + " renderer" + (gl.empty() ? "" : " on " + gl);
}

void AcceleratedPresenter::MakeDrawer() {
    drawer_ = std::make_unique<SdlDrawer>(
        renderer_, targets_ ? SdlDrawer::Target::KeepsPixels : SdlDrawer::Target::Undefined);
}

bool AcceleratedPresenter::EnsureTarget(glm::ivec2 size) {
    if (!targets_ || size.x <= 0 || size.y <= 0) {
        return false;
    }
    int w = 0;
    int h = 0;
    // The usual case: the texture already fits and its pixels are kept. A new size or a failed
    // query makes a new one.
    if (target_ != nullptr && SDL_QueryTexture(target_, nullptr, nullptr, &w, &h) == 0 && w == size.x &&
        h == size.y) {
        return true;
    }
    if (target_ != nullptr) {
        SDL_DestroyTexture(target_);
    }
    target_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (target_ == nullptr) {
        // Drawn straight to the back buffer, whole every frame, from now on.
        targets_ = false;
        MakeDrawer();
        return false;
    }
    // The copy must replace the back buffer's pixels; with blending, translucent parts would mix
    // with what was there.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    // A new texture's content is undefined, so the next draw has to cover all of it.
    drawer_->Invalidate();
    return true;
}

glm::ivec2 AcceleratedPresenter::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {w, h};
}

void AcceleratedPresenter::Present(const DrawList& frame) {
    if (EnsureTarget(frame.size())) {
        SDL_SetRenderTarget(renderer_, target_);
        drawer_->Draw(frame);
        // Back to the window's buffer, or the texture would be copied onto itself.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    } else {
        drawer_->Draw(frame);
    }
    SDL_RenderPresent(renderer_);
    glm::ivec2 out = OutputSize();
    // The whole output counts as shown even when little was redrawn, since the copy covers all of
    // it.
    shown_.assign(1, PixelRect{0, 0, out.x, out.y});
}

}  // namespace engine
