#pragma once

#include <SDL.h>

#include <memory>
#include <unordered_map>

#include "engine/render/DrawList.h"

namespace engine {

// Draws draw lists with an SDL renderer (window or software). Pictures are uploaded as textures on
// first use and kept while their picture lives.
class SdlDrawer {
public:
    explicit SdlDrawer(SDL_Renderer* renderer);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void Draw(const DrawList& frame);
    size_t cachedTextureCount() const { return cache_.size(); }

private:
    struct Cached {
        std::weak_ptr<const PixelImage> image;
        SDL_Texture* texture = nullptr;
    };

    SDL_Texture* TextureFor(const std::shared_ptr<const PixelImage>& image);
    void DropDeadTextures();

    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Cached> cache_;
    bool uploadedThisFrame_ = false;
};

}  // namespace engine
