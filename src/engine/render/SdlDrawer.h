#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/render/ChangeFinder.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftBlend.h"

namespace engine {

// Draws draw lists with an SDL renderer (window, software or a target texture). Pictures are
// uploaded as textures on first use and kept while their picture lives. On the software renderer,
// where scaling while blending is slow, rectangles are drawn as fills and copies, and a picture or a
// region of one (a nine-patch cell) drawn as a plain rectangle at another size is first scaled to
// that size, whole or, when it reaches past the target, only the part the target shows (with the
// very pixels the whole would have there); a size drawn two frames running keeps its scaled copy, so
// later frames copy it pixel for pixel. Every copy reaches SDL clipped to the target, so that SDL
// never scales a picture into a temporary as large as the picture is drawn.
//
// When the target keeps its pixels from one frame to the next, only what changed is drawn
// (ChangeFinder works out where from the draw lists; the drawer tells it which rectangles are
// opaque): each rectangle is drawn again whole, from the topmost opaque rectangle that covers it,
// passing over what a later opaque rectangle hides. A frame where nothing changed draws nothing.
// Modulated copies and blended fills onto the drawer's own surface are blended by SoftBlend.
class SdlDrawer {
public:
    enum class Target {
        KeepsPixels,  // an offscreen picture or a target texture: redraw only what changed
        Undefined,    // a back buffer after a present: draw every frame whole
    };

    // `direct`: the surface a software renderer draws into, when the caller owns it; pictures
    // copied pixel for pixel are then blitted from their own pixels, with no texture holding a
    // second copy of them.
    SdlDrawer(SDL_Renderer* renderer, Target target, SDL_Surface* direct = nullptr);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    void Draw(const DrawList& frame);
    // The target lost its pixels (made anew, reset by the driver): the next frame is drawn whole.
    void Invalidate() { changes_.Invalidate(); }

    // Pictures known to the drawer (with a texture or drawn from their own pixels).
    size_t cachedTextureCount() const { return cache_.size(); }
    // Scaled copies kept for sizes drawn in more than one frame.
    size_t scaledTextureCount() const;
    // Bytes of pixels in the textures and scaled copies the drawer holds.
    size_t TextureBytes() const;
    // What the last frame drew: none when nothing changed, the whole output when drawn whole.
    const std::vector<PixelRect>& lastRedrawn() const { return changes_.region().rects(); }
    // Items the last frame drew, counted once for each rectangle they were drawn in.
    size_t lastDrawnItems() const { return drawnItems_; }

    // What a picture's pixels hide and show.
    struct Coverage {
        bool opaque = false;  // every pixel: copied without blending when drawn at full alpha
        PixelRect visible;    // holds every pixel that is not wholly transparent
    };

private:
    struct Cached {
        std::weak_ptr<const PixelImage> image;
        SDL_Texture* texture = nullptr;  // made when first drawn through the renderer
        SDL_Surface* surface = nullptr;  // over the picture's pixels, for direct copies
        Coverage coverage;
    };

    // Picture id, its region (x, y, width, height), the drawn width and height, then the part of
    // that size the copy holds (x, y, width, height: the whole, or what the target shows of it).
    using ScaledKey = std::tuple<uint64_t, int, int, int, int, int, int, int, int, int, int>;
    struct Scaled {
        std::weak_ptr<const PixelImage> image;
        SDL_Texture* texture = nullptr;
        int64_t lastUsed = 0;
        Coverage coverage;
        bool kept = false;  // asked for again in a later frame than the one that made it
    };
    using ScaledMap = std::map<ScaledKey, Scaled>;
    struct Found {
        SDL_Texture* texture = nullptr;
        Coverage coverage;
        bool temporary = false;  // made for this one copy
    };

    Cached* Entry(const std::shared_ptr<const PixelImage>& image);
    Found Upload(const std::shared_ptr<const PixelImage>& image);
    bool BlitDirect(const std::shared_ptr<const PixelImage>& image, const SDL_Rect& from, const SDL_Rect& dst,
                    Rgba8 color, bool cover);
    bool BlendOwn(const uint32_t* pixels, int pitch, const SDL_Rect& from, const SDL_Rect& dst, Rgba8 color);
    bool FillOwn(const SDL_Rect& fill, Rgba8 color);
    void Release(Cached& c);
    bool RegionOpaque(const PixelImage& image, const Coverage& whole, const SDL_Rect& region);
    bool CopiesOpaque(const std::shared_ptr<const PixelImage>& image, const Found& base,
                      const SDL_Rect& region, const SDL_Rect& dst, const PixelRect& target);
    Found ScaledTextureFor(const std::shared_ptr<const PixelImage>& image, const SDL_Rect& region, int width,
                           int height, const PixelRect& window);
    // Tells the change finder the rectangles that opaque items fill whole.
    void FindCovers(const DrawList& frame);
    void DrawRegion(const DrawList& frame, const PixelRect& area);
    void DrawRects(const DrawList& frame, const DrawItem& item);
    void DrawTriangles(const DrawList& frame, size_t firstItem, size_t lastItem);
    void SetClip(const PixelRect& clip);
    void DropDeadTextures();
    void DropStaleScaled(size_t budget);
    static size_t ScaledBytes(const ScaledKey& key) {
        return static_cast<size_t>(std::get<9>(key)) * std::get<10>(key) * 4;
    }

    SDL_Renderer* renderer_;
    SDL_Surface* direct_;
    bool software_ = false;
    bool keepsPixels_ = false;
    std::optional<BlendTarget> ownBlend_;  // the direct surface's layout, when the drawer blends into it
    std::unordered_map<uint64_t, Cached> cache_;
    ScaledMap scaled_;
    std::map<ScaledKey, int64_t> requested_;  // large sizes asked for without a scaled copy, by frame
    size_t outputBytes_ = 0;
    std::map<ScaledKey, bool> regionOpaque_;  // regions of pictures (drawn sizes 0)
    int64_t frame_ = 0;
    bool uploadedThisFrame_ = false;

    ChangeFinder changes_;
    PixelRect clip_;
    size_t drawnItems_ = 0;
    std::vector<SDL_Vertex> clippedVertices_;  // triangles cut to the target, when they reach far past it
    std::vector<int> clippedIndices_;
};

}  // namespace engine
