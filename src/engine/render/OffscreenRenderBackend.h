#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SdlDrawer.h"

namespace engine {

// Draws frames with SDL's software renderer into a picture in memory, with no display at all;
// the last frame can be read back or saved as PNG. Its output follows the screen's size. The
// picture keeps its pixels from frame to frame, so a frame draws only what changed since the last.
class OffscreenRenderBackend final : public RenderBackend {
public:
    enum class Redraw {
        Changes,     // what changed since the last frame
        Everything,  // every frame whole (to check the other against)
    };

    explicit OffscreenRenderBackend(Redraw redraw = Redraw::Changes);
    ~OffscreenRenderBackend() override;
    OffscreenRenderBackend(const OffscreenRenderBackend&) = delete;
    OffscreenRenderBackend& operator=(const OffscreenRenderBackend&) = delete;

    glm::ivec2 OutputSize() const override;
    void Submit(const DrawList& frame) override;
    void SubmitUnchanged(const DrawList& frame) override;
    // The rectangles the last frame drew again; none for a frame submitted unchanged.
    const std::vector<PixelRect>& lastRedrawn() const;

    // The last frame; an empty picture before the first.
    std::shared_ptr<PixelImage> Capture() const;
    // False (with a logged error naming the path) when nothing was drawn yet or the file cannot be
    // written.
    bool SavePng(const std::string& path) const;
    // The last frame as a PNG file's bytes; empty, with `error` saying why, when there is none.
    std::vector<uint8_t> EncodePng(std::string& error) const;
    // Null before the first frame.
    const SdlDrawer* drawer() const { return drawer_.get(); }

private:
    void EnsureSize(glm::ivec2 size);
    void Release();

    Redraw redraw_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
    bool keptLast_ = false;  // the last frame was submitted unchanged and not drawn
};

}  // namespace engine
