#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "engine/render/DrawList.h"

namespace engine {

// Draws draw lists with an SDL renderer (window or software). Pictures are uploaded as textures on
// first use and kept while their picture lives. On the software renderer, where scaling while
// blending is slow, rectangles are drawn as fills and copies, and a picture or a region of one (a
// nine-patch cell) drawn as a plain rectangle at the same size two frames running gets a copy scaled to
// that size, so later frames copy it pixel for pixel.
class SdlDrawer {
public:
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void Draw(const DrawList& frame);
    size_t cachedTextureCount() const { return cache_.size(); }
    size_t scaledTextureCount() const { return scaled_.size(); }

private:
    struct Cached {
        std::weak_ptr<const PixelImage> image;
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel: copied without blending when drawn at full alpha
    };

    // Picture id, its region (x, y, width, height), then the drawn width and height.
    using ScaledKey = std::tuple<uint64_t, int, int, int, int, int, int>;
    struct Scaled {
        std::weak_ptr<const PixelImage> image;
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
        bool opaque = false;
    };
    struct Found {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };

    SDL_Texture* TextureFor(const std::shared_ptr<const PixelImage>& image) { return Upload(image).texture; }
    Found Upload(const std::shared_ptr<const PixelImage>& image);
    Found ScaledTextureFor(const std::shared_ptr<const PixelImage>& image, const SDL_Rect& region, int width,
                           int height);
    // Draws a batch of upright rectangles (of one colour, or each a whole picture) as fills and
    // copies, which the software renderer does far faster than triangles; false for anything else.
    bool DrawAsRects(const DrawBatch& batch, const Vertex* v, const int* idx);
    void DropDeadTextures();
    void DropStaleScaled();

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::unordered_map<uint64_t, Cached> cache_;
    std::map<ScaledKey, Scaled> scaled_;
    std::map<ScaledKey, int64_t> requested_;  // sizes asked for without a scaled copy, by frame
    int64_t frame_ = 0;
    bool uploadedThisFrame_ = false;
};

}  // namespace engine
