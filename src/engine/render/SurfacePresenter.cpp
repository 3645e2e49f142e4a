#include "engine/render/SurfacePresenter.h"

#include <stdexcept>
#include <thread>

#include "engine/render/SdlLibrary.h"
#include "engine/util/Log.h"

namespace engine {

SurfacePresenter::SurfacePresenter(SDL_Window* window, bool paced) : window_(window), paced_(paced) {
    // Before the first surface of the process: otherwise SDL backs window surfaces with a GL
    // texture on X11, which is the very GL this path is here to leave out.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    if (!Attach()) {
        throw std::runtime_error("the window has no surface to draw into: " + SdlLibrary::LastError());
    }
    SDL_DisplayMode mode;
    int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    period_ = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hz));
}

SurfacePresenter::~SurfacePresenter() {
    Detach();
}

bool SurfacePresenter::Attach() {
    Detach();
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ != nullptr) {
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
    }
    if (renderer_ == nullptr) {
        surface_ = nullptr;
        return false;
    }
    // A new surface holds nothing of the last frame: the drawer starts with a whole one.
    drawer_ = std::make_unique<SdlDrawer>(renderer_, SdlDrawer::Target::KeepsPixels, surface_);
    stale_ = false;
    return true;
}

void SurfacePresenter::Detach() {
    drawer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    // The window owns its surface.
    surface_ = nullptr;
}

void SurfacePresenter::Lost() {
    if (drawer_ != nullptr) {
        drawer_->Invalidate();
    }
    lost_ = true;
}

glm::ivec2 SurfacePresenter::OutputSize() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {w, h};
}

std::string SurfacePresenter::Describe() const {
    std::string format = surface_ != nullptr ? SDL_GetPixelFormatName(surface_->format->format) : "none";
    return "SDL's software renderer into the window's surface (" + format + ")";
}

void SurfacePresenter::Present(const DrawList& frame) {
    shown_.clear();
    if ((stale_ || SDL_GetWindowSurface(window_) != surface_) && !Attach()) {
        if (!failing_) {
            Log::Error("window: no surface to draw into: " + SdlLibrary::LastError());
            failing_ = true;
        }
        return;
    }
    drawer_->Draw(frame);
    lost_ = false;
    PixelRect bounds{0, 0, surface_->w, surface_->h};
    updates_.clear();
    for (const PixelRect& r : drawer_->lastRedrawn()) {
        PixelRect clipped = r.Intersect(bounds);
        if (!clipped.empty()) {
            shown_.push_back(clipped);
            updates_.push_back({clipped.x, clipped.y, clipped.width, clipped.height});
        }
    }
    if (!updates_.empty()) {
        if (SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size())) != 0) {
            // Most likely resized under us: the next frame gets the new surface and is sent whole.
            if (!failing_) {
                Log::Warning("window: frame not shown: " + SdlLibrary::LastError());
                failing_ = true;
            }
            shown_.clear();
            stale_ = true;
            lost_ = true;
        } else {
            failing_ = false;
        }
    }
    if (paced_) {
        Pace();
    }
}

void SurfacePresenter::PresentUnchanged(const DrawList& frame) {
    if (lost_ || stale_ || SDL_GetWindowSurface(window_) != surface_) {
        Present(frame);
        return;
    }
    shown_.clear();
    if (paced_) {
        Pace();
    }
}

void SurfacePresenter::Pace() {
    auto now = std::chrono::steady_clock::now();
    next_ += period_;
    if (next_ < now) {
        // Behind: start again from now rather than rush frames out to catch up.
        next_ = now;
    } else {
        std::this_thread::sleep_until(next_);
    }
}

}  // namespace engine
