#include "engine/render/SdlDrawer.h"

#include <cstddef>
#include <string>

#include "engine/render/SdlLibrary.h"
#include "engine/util/Log.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlDrawer::~SdlDrawer() {
    for (auto& [id, c] : cache_) {
        SDL_DestroyTexture(c.texture);
    }
}

SDL_Texture* SdlDrawer::TextureFor(const std::shared_ptr<const PixelImage>& image) {
    auto it = cache_.find(image->id());
    if (it != cache_.end()) {
        return it->second.texture;
    }
    if (image->width() <= 0 || image->height() <= 0) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       image->width(), image->height());
    if (t == nullptr) {
        Log::Error("texture of " + std::to_string(image->width()) + " x " + std::to_string(image->height()) +
                   " pixels cannot be made: " + SdlLibrary::LastError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, image->pixels().data(), image->width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    cache_.emplace(image->id(), Cached{image, t});
    uploadedThisFrame_ = true;
    return t;
}

void SdlDrawer::DropDeadTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.image.expired()) {
            SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlDrawer::Draw(const DrawList& frame) {
    Rgba8 clear = Rgba8::From(frame.clearColor());
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);

    const auto& vertices = frame.vertices();
    const auto& indices = frame.indices();
    bool clipped = false;
    for (const auto& batch : frame.batches()) {
        if (batch.indexCount == 0) {
            continue;
        }
        if (batch.clip) {
            if (batch.clip->empty()) {
                continue;
            }
            SDL_Rect r{batch.clip->x, batch.clip->y, batch.clip->width, batch.clip->height};
            SDL_RenderSetClipRect(renderer_, &r);
            clipped = true;
        } else if (clipped) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            clipped = false;
        }
        SDL_Texture* texture = nullptr;
        if (batch.texture) {
            texture = TextureFor(batch.texture);
            if (texture == nullptr) {
                continue;
            }
        }
        const Vertex* v = vertices.data() + batch.firstVertex;
        const int* idx = indices.data() + batch.firstIndex;
        const SDL_Vertex* sv = reinterpret_cast<const SDL_Vertex*>(v);
        if (SDL_RenderGeometryRaw(renderer_, texture, &sv->position.x, sizeof(SDL_Vertex), &sv->color,
                                  sizeof(SDL_Vertex), texture != nullptr ? &sv->tex_coord.x : nullptr,
                                  sizeof(SDL_Vertex), static_cast<int>(batch.vertexCount), idx,
                                  static_cast<int>(batch.indexCount), sizeof(int)) != 0) {
            Log::Error("drawing failed: " + SdlLibrary::LastError());
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (uploadedThisFrame_) {
        DropDeadTextures();
        uploadedThisFrame_ = false;
    }
}

}  // namespace engine
