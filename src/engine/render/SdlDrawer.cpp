#include "engine/render/SdlDrawer.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "engine/render/SdlLibrary.h"
#include "engine/util/Log.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Screens are at most this many pixels a side; a scaled copy beyond it is never made.
constexpr int kMaxScreenSide = 8192;
// Far off any screen.
constexpr int kFarPixels = 1 << 16;

// A screen coordinate as a whole pixel, saturated far off any screen so that a huge transform
// (a bone scaled a billion times) neither overflows an int nor any difference of two of them.
int ToPixel(float v) {
    constexpr float kFar = kFarPixels;
    if (!(v > -kFar)) {
        return -static_cast<int>(kFar);  // also NaN
    }
    return v < kFar ? static_cast<int>(std::lround(v)) : static_cast<int>(kFar);
}

// Scaled copies not drawn for this many frames are let go.
constexpr int64_t kScaledKeepFrames = 120;

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h, const void* pixels, int pitch) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (t == nullptr) {
        Log::Error("texture of " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels cannot be made: " + SdlLibrary::LastError());
        return nullptr;
    }
    SDL_UpdateTexture(t, nullptr, pixels, pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Rows of `width` pixels, `pitch` bytes apart.
bool AllOpaque(const void* pixels, int width, int height, int pitch) {
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(pixels) +
                                                            static_cast<size_t>(y) * pitch);
        uint32_t all = 0xFF000000u;
        for (int x = 0; x < width; ++x) {
            all &= row[x];
        }
        if ((all & 0xFF000000u) != 0xFF000000u) {
            return false;
        }
    }
    return true;
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlDrawer::~SdlDrawer() {
    for (auto& [id, c] : cache_) {
        SDL_DestroyTexture(c.texture);
    }
    for (auto& [key, c] : scaled_) {
        SDL_DestroyTexture(c.texture);
    }
}

SdlDrawer::Found SdlDrawer::Upload(const std::shared_ptr<const PixelImage>& image) {
    auto it = cache_.find(image->id());
    if (it != cache_.end()) {
        return {it->second.texture, it->second.opaque};
    }
    if (image->width() <= 0 || image->height() <= 0) {
        return {};
    }
    SDL_Texture* t =
        MakeTexture(renderer_, image->width(), image->height(), image->pixels().data(), image->width() * 4);
    if (t == nullptr) {
        return {};
    }
    bool opaque = AllOpaque(image->pixels().data(), image->width(), image->height(), image->width() * 4);
    cache_.emplace(image->id(), Cached{image, t, opaque});
    uploadedThisFrame_ = true;
    return {t, opaque};
}

SdlDrawer::Found SdlDrawer::ScaledTextureFor(const std::shared_ptr<const PixelImage>& image,
                                             const SDL_Rect& region, int width, int height) {
    ScaledKey key{image->id(), region.x, region.y, region.w, region.h, width, height};
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        return {it->second.texture, it->second.opaque};
    }
    // Only a size that holds from one frame to the next is worth a copy (not a scale tween).
    auto asked = requested_.find(key);
    bool steady = asked != requested_.end() && asked->second == frame_ - 1;
    requested_[key] = frame_;
    if (!steady) {
        return {};
    }
    requested_.erase(key);
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->pixels().data()), image->width(),
                                           image->height(), 32, image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = nullptr;
    bool opaque = false;
    if (src != nullptr && dst != nullptr && SDL_SoftStretchLinear(src, &region, dst, nullptr) == 0) {
        SDL_LockSurface(dst);
        t = MakeTexture(renderer_, width, height, dst->pixels, dst->pitch);
        opaque = AllOpaque(dst->pixels, width, height, dst->pitch);
        SDL_UnlockSurface(dst);
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    if (t != nullptr) {
        scaled_.emplace(key, Scaled{image, t, frame_, opaque});
    }
    return {t, opaque};
}

bool SdlDrawer::DrawAsRects(const DrawBatch& batch, const Vertex* v, const int* idx) {
    if (batch.indexCount % 6 != 0 || batch.vertexCount != batch.indexCount / 6 * 4) {
        return false;
    }
    // Every quad as MeshSink lays rectangles out: top-left, top-right, bottom-right, bottom-left,
    // over an upright region of the picture, in one colour.
    for (size_t q = 0; q < batch.indexCount / 6; ++q) {
        const int* i = idx + q * 6;
        int k = static_cast<int>(q * 4);
        if (i[0] != k || i[1] != k + 1 || i[2] != k + 2 || i[3] != k || i[4] != k + 2 || i[5] != k + 3) {
            return false;
        }
        const Vertex* c = v + k;
        bool upright = c[0].position.y == c[1].position.y && c[2].position.y == c[3].position.y &&
                       c[0].position.x == c[3].position.x && c[1].position.x == c[2].position.x &&
                       c[1].position.x > c[0].position.x && c[3].position.y > c[0].position.y;
        // The picture's region must be upright too (a nine-patch cell, a partly filled bar).
        bool uprightUv =
            !batch.texture || (c[0].uv.y == c[1].uv.y && c[2].uv.y == c[3].uv.y && c[0].uv.x == c[3].uv.x &&
                               c[1].uv.x == c[2].uv.x && c[1].uv.x > c[0].uv.x && c[3].uv.y > c[0].uv.y);
        bool oneColour = c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color;
        if (!upright || !uprightUv || !oneColour) {
            return false;
        }
    }
    Found base = batch.texture ? Upload(batch.texture) : Found{};
    if (batch.texture && base.texture == nullptr) {
        return true;
    }
    for (size_t q = 0; q < batch.indexCount / 6; ++q) {
        const Vertex* c = v + q * 4;
        int x0 = ToPixel(c[0].position.x);
        int y0 = ToPixel(c[0].position.y);
        int x1 = ToPixel(c[2].position.x);
        int y1 = ToPixel(c[2].position.y);
        if (x1 <= x0 || y1 <= y0) {
            continue;
        }
        SDL_Rect dst{x0, y0, x1 - x0, y1 - y0};
        if (!batch.texture) {
            // Opaque colour needs no blending, which costs the software renderer dearly.
            Rgba8 col = c[0].color;
            SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRect(renderer_, &dst);
            continue;
        }
        // The picture's pixel region: the whole picture, or a nine-patch cell or part of a bar.
        // Neighbouring cells share their rounded edges, so they meet without a seam, which the
        // software triangle path does not promise.
        bool whole = c[0].uv == glm::vec2(0, 0) && c[2].uv == glm::vec2(1, 1);
        int w = batch.texture->width();
        int h = batch.texture->height();
        SDL_Rect region{0, 0, w, h};
        if (!whole) {
            int u0 = ToPixel(c[0].uv.x * w);
            int v0 = ToPixel(c[0].uv.y * h);
            int u1 = ToPixel(c[2].uv.x * w);
            int v1 = ToPixel(c[2].uv.y * h);
            if (u1 <= u0 || v1 <= v0) {
                continue;
            }
            region = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
        }
        Found t = base;
        const SDL_Rect* src = whole ? nullptr : &region;
        if ((dst.w != region.w || dst.h != region.h) && dst.w <= kMaxScreenSide && dst.h <= kMaxScreenSide) {
            if (Found scaled = ScaledTextureFor(batch.texture, region, dst.w, dst.h);
                scaled.texture != nullptr) {
                t = scaled;
                src = nullptr;
            }
        }
        // An opaque picture at full alpha covers what is below: a plain copy, the same pixels as a
        // blend at a fraction of its cost (backgrounds, panels).
        bool cover = t.opaque && c[0].color.a == 255;
        SDL_SetTextureBlendMode(t.texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(t.texture, c[0].color.r, c[0].color.g, c[0].color.b);
        SDL_SetTextureAlphaMod(t.texture, c[0].color.a);
        SDL_RenderCopy(renderer_, t.texture, src, &dst);
    }
    return true;
}

void SdlDrawer::DropStaleScaled() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.image.expired() || frame_ - it->second.lastUsed > kScaledKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(requested_, [this](const auto& r) { return r.second < frame_ - 1; });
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
    ++frame_;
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
        const Vertex* v = vertices.data() + batch.firstVertex;
        const int* idx = indices.data() + batch.firstIndex;
        if (software_ && DrawAsRects(batch, v, idx)) {
            continue;
        }
        SDL_Texture* texture = nullptr;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        if (batch.texture) {
            texture = TextureFor(batch.texture);
            if (texture == nullptr) {
                continue;
            }
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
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
    if (frame_ % 30 == 0) {
        DropStaleScaled();
    }
}

}  // namespace engine
