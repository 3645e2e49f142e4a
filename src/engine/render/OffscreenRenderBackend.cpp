/*
 * Owns a memory surface, a software renderer drawing into it and a drawer working through both,
 * and replaces all three together when a frame's size differs from the surface's. Submit makes
 * sure they fit and draws; SubmitUnchanged skips the drawing when the surface already holds the
 * frame. Capture and EncodePng read whatever the surface holds at that moment, and SavePng writes
 * the encoded bytes to a file.
 */
#include "engine/render/OffscreenRenderBackend.h"

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/PngCodec.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlLibrary.h"
#include "engine/util/Log.h"

namespace engine {

OffscreenRenderBackend::OffscreenRenderBackend(Redraw redraw) : redraw_(redraw) {}

OffscreenRenderBackend::~OffscreenRenderBackend() {
    Release();
}

// Goes from user to used: the drawer holds the renderer and the surface, and the renderer draws
// into the surface. Pointers are nulled, so a second call does nothing.
void OffscreenRenderBackend::Release() {
    drawer_.reset();
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_ != nullptr) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
}

// The screen's current size, which can differ from the surface's until the next frame is
// submitted.
glm::ivec2 OffscreenRenderBackend::OutputSize() const {
    return {Screen::width(), Screen::height()};
}

void OffscreenRenderBackend::EnsureSize(glm::ivec2 size) {
    if (surface_ != nullptr && surface_->w == size.x && surface_->h == size.y) {
        return;
    }
    Release();
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) {
        throw std::runtime_error("offscreen picture of " + std::to_string(size.x) + " x " +
                                 std::to_string(size.y) +
                                 " pixels cannot be made: " + SdlLibrary::LastError());
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) {
        // Copied before Release, whose SDL calls could replace the last error. Release then leaves
        // no surface behind, so the next Submit starts afresh.
        std::string error = SdlLibrary::LastError();
        Release();
        throw std::runtime_error("software renderer cannot start: " + error);
    }
    // KeepsPixels holds because the surface is reused between frames. A new surface gets a new
    // drawer, so nothing remembered about the old pixels is applied to it.
    drawer_ = std::make_unique<SdlDrawer>(
        renderer_, redraw_ == Redraw::Changes ? SdlDrawer::Target::KeepsPixels : SdlDrawer::Target::Undefined,
        surface_);
}

void OffscreenRenderBackend::Submit(const DrawList& frame) {
    EnsureSize(frame.size());
    drawer_->Draw(frame);
    keptLast_ = false;
}

void OffscreenRenderBackend::SubmitUnchanged(const DrawList& frame) {
    // The picture keeps its pixels: it already holds the frame, unless it is new or resized, or
    // drawn whole every frame by choice.
    if (redraw_ == Redraw::Everything || drawer_ == nullptr || surface_ == nullptr ||
        surface_->w != frame.size().x || surface_->h != frame.size().y) {
        Submit(frame);
        return;
    }
    // Makes lastRedrawn report nothing, though the drawer still holds the list from its last real
    // draw.
    keptLast_ = true;
}

const std::vector<PixelRect>& OffscreenRenderBackend::lastRedrawn() const {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<PixelRect> kNone;
    return keptLast_ || drawer_ == nullptr ? kNone : drawer_->lastRedrawn();
}

std::shared_ptr<PixelImage> OffscreenRenderBackend::Capture() const {
    if (surface_ == nullptr) {
        return std::make_shared<PixelImage>(0, 0, std::vector<uint32_t>{});
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(surface_->w) * surface_->h);
    SDL_LockSurface(surface_);
    for (int y = 0; y < surface_->h; ++y) {
        // Copied row by row because a surface row may be padded: at width 3, row 2 starts at pixel
        // 6 of the copy but at byte 2 * pitch of the surface.
        std::memcpy(pixels.data() + static_cast<size_t>(y) * surface_->w,
                    static_cast<const char*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch,
                    static_cast<size_t>(surface_->w) * 4);
    }
    SDL_UnlockSurface(surface_);
    return std::make_shared<PixelImage>(surface_->w, surface_->h, std::move(pixels));
}

std::vector<uint8_t> OffscreenRenderBackend::EncodePng(std::string& error) const {
    if (surface_ == nullptr) {
        error = "no frame has been drawn";
        return {};
    }
    SDL_LockSurface(surface_);
    // Encodes straight from the surface, passing the pitch so that row padding is stepped over.
    std::vector<uint8_t> png = PngCodec::Encode(static_cast<const uint32_t*>(surface_->pixels), surface_->w,
                                                surface_->h, static_cast<size_t>(surface_->pitch), error);
    SDL_UnlockSurface(surface_);
    return png;
}

bool OffscreenRenderBackend::SavePng(const std::string& path) const {
    if (surface_ == nullptr) {
        Log::Error("screenshot '" + path + "' not written: no frame has been drawn");
        return false;
    }
    // The system would take a path with a NUL as its part before it.
    if (path.empty() || path.find('\0') != std::string::npos) {
        Log::Error("screenshot path is empty or holds a NUL byte; not written");
        return false;
    }
    std::error_code error;
    // When the path cannot be examined, exists gives false instead of throwing, and the write
    // below reports the trouble.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        Log::Error("screenshot '" + path + "' not written: it is not a regular file");
        return false;
    }
    // Encoded in memory first, so that only whole pictures reach the file.
    std::string refused;
    std::vector<uint8_t> png = EncodePng(refused);
    if (png.empty()) {
        Log::Error("screenshot '" + path + "' not written: " + refused);
        return false;
    }
    try {
        Files::Write(path, png, Files::Sync::Relaxed);
    } catch (const std::exception& e) {
        Log::Error("screenshot '" + path + "' not written: " + e.what());
        return false;
    }
    return true;
}

}  // namespace engine
