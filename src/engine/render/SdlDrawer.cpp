#include "engine/render/SdlDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/ChangeFinder.h"
#include "engine/render/LinearStretch.h"
#include "engine/render/SdlLibrary.h"
#include "engine/render/SoftBlend.h"
#include "engine/util/Log.h"

namespace engine {

static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, uv) == offsetof(SDL_Vertex, tex_coord));

namespace {

// Screens are at most this many pixels a side; triangles reaching further are cut to the target
// before SDL draws them.
constexpr int kMaxScreenSide = 8192;
constexpr int kFarPixels = ChangeFinder::kFarPixels;
// Scaled copies not drawn for this many frames are let go.
constexpr int64_t kScaledKeepFrames = 120;
// A scaled copy up to this share of the output is held for a second look before it is kept.
constexpr size_t kHeldScaledShare = 16;

// A screen coordinate as a whole pixel, saturated far off any screen so that a huge transform
// (a bone scaled a billion times) neither overflows an int nor any difference of two of them.
int ToPixel(float v) {
    constexpr float kFar = kFarPixels;
    if (!(v > -kFar)) {
        return -static_cast<int>(kFar);  // also NaN
    }
    return v < kFar ? static_cast<int>(std::lround(v)) : static_cast<int>(kFar);
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, int w, int h, int access) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
    if (t == nullptr) {
        Log::Error("texture of " + std::to_string(w) + " x " + std::to_string(h) +
                   " pixels cannot be made: " + SdlLibrary::LastError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Whether SoftBlend gives this SDL's very pixels on a surface of `format`: SDL's blitters have
// rounded differently from one version to the next, so a sample of its modulated blends and
// blended fills is compared with ours, once for each layout.
bool BlendsLikeSdl(Uint32 format, BlendTarget target) {
    constexpr int kW = 64;
    std::vector<uint32_t> src(kW);
    std::vector<uint32_t> dst(kW);
    for (uint32_t i = 0; i < kW; ++i) {
        uint32_t a = i == 0 ? 0 : (i == 1 ? 255 : i * 4);
        src[i] = (a << 24) | (i * 0x030507u & 0xFFFFFFu);
        dst[i] = 0xFF000000u | (~i * 0x0b0d11u & 0xFFFFFFu);
    }
    const Rgba8 mods[] = {{0, 0, 0, 90}, {255, 255, 255, 128}, {200, 100, 50, 255}};
    bool same = true;
    for (Rgba8 mod : mods) {
        std::vector<uint32_t> sdl = dst;
        std::vector<uint32_t> ours = dst;
        SDL_Surface* from =
            SDL_CreateRGBSurfaceWithFormatFrom(src.data(), kW, 1, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), kW, 1, 32, kW * 4, format);
        SDL_Renderer* fill = to != nullptr ? SDL_CreateSoftwareRenderer(to) : nullptr;
        bool made = from != nullptr && to != nullptr && fill != nullptr;
        if (made) {
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceColorMod(from, mod.r, mod.g, mod.b);
            SDL_SetSurfaceAlphaMod(from, mod.a);
            made = SDL_BlitSurface(from, nullptr, to, nullptr) == 0;
            SDL_SetRenderDrawBlendMode(fill, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(fill, mod.r, mod.g, mod.b, static_cast<Uint8>(mod.a / 2 + 1));
            SDL_Rect half{kW / 2, 0, kW / 2, 1};
            made = made && SDL_RenderFillRect(fill, &half) == 0 && SDL_RenderFlush(fill) == 0;
        }
        SDL_DestroyRenderer(fill);
        SDL_FreeSurface(to);
        SDL_FreeSurface(from);
        BlendModulated(src.data(), kW * 4, ours.data(), kW * 4, kW, 1, mod, target);
        BlendFill(ours.data() + kW / 2, kW * 4, kW / 2, 1,
                  Rgba8{mod.r, mod.g, mod.b, static_cast<uint8_t>(mod.a / 2 + 1)}, target);
        same = same && made && sdl == ours;
    }
    return same;
}

// Rows of `width` pixels, `pitch` bytes apart: whether every pixel is opaque, and the box that
// holds every pixel that is not wholly transparent.
SdlDrawer::Coverage Scan(const void* pixels, int width, int height, int pitch) {
    SdlDrawer::Coverage c;
    c.opaque = true;
    int x0 = width;
    int y0 = height;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(pixels) +
                                                            static_cast<size_t>(y) * pitch);
        uint32_t all = 0xFF000000u;
        uint32_t any = 0;
        for (int x = 0; x < width; ++x) {
            all &= row[x];
            any |= row[x];
        }
        c.opaque = c.opaque && (all & 0xFF000000u) == 0xFF000000u;
        if ((any & 0xFF000000u) == 0) {
            continue;
        }
        y0 = std::min(y0, y);
        y1 = y;
        int left = 0;
        while (left < x0 && (row[left] & 0xFF000000u) == 0) {
            ++left;
        }
        int right = width - 1;
        while (right > x1 && (row[right] & 0xFF000000u) == 0) {
            --right;
        }
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
    }
    c.visible = x1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    return c;
}

// Where one upright quad lands and which pixels of its picture it shows (the whole picture, or a
// nine-patch cell or part of a bar); false when it covers no pixel.
bool QuadPlace(const PixelImage* texture, const Vertex* c, SDL_Rect& dst, SDL_Rect& region) {
    int x0 = ToPixel(c[0].position.x);
    int y0 = ToPixel(c[0].position.y);
    int x1 = ToPixel(c[2].position.x);
    int y1 = ToPixel(c[2].position.y);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    dst = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    if (texture == nullptr) {
        return true;
    }
    bool whole = c[0].uv == glm::vec2(0, 0) && c[2].uv == glm::vec2(1, 1);
    int w = texture->width();
    int h = texture->height();
    region = SDL_Rect{0, 0, w, h};
    if (!whole) {
        int u0 = ToPixel(c[0].uv.x * w);
        int v0 = ToPixel(c[0].uv.y * h);
        int u1 = ToPixel(c[2].uv.x * w);
        int v1 = ToPixel(c[2].uv.y * h);
        if (u1 <= u0 || v1 <= v0) {
            return false;
        }
        region = SDL_Rect{u0, v0, u1 - u0, v1 - v0};
    }
    return true;
}

// What `target` shows of a rectangle drawn at `dst`, in the rectangle's own pixels.
PixelRect Shown(const SDL_Rect& dst, const PixelRect& target) {
    PixelRect shown = PixelRect{dst.x, dst.y, dst.w, dst.h}.Intersect(target);
    return {shown.x - dst.x, shown.y - dst.y, shown.width, shown.height};
}

// A copy pixel for pixel cut to `clip`, its source cut alike; false when nothing is left.
bool ClipCopy(SDL_Rect& from, SDL_Rect& dst, const PixelRect& clip) {
    PixelRect cut = PixelRect{dst.x, dst.y, dst.w, dst.h}.Intersect(clip);
    if (cut.empty()) {
        return false;
    }
    from = SDL_Rect{from.x + cut.x - dst.x, from.y + cut.y - dst.y, cut.width, cut.height};
    dst = SDL_Rect{cut.x, cut.y, cut.width, cut.height};
    return true;
}

// A vertex on its way through clipping, held in doubles so that one far off the screen still cuts
// its edge where it should.
struct ClipPoint {
    double x, y, u, v, r, g, b, a;
};

ClipPoint Between(const ClipPoint& p, const ClipPoint& q, double t) {
    auto at = [t](double a, double b) { return a + (b - a) * t; };
    return {at(p.x, q.x), at(p.y, q.y), at(p.u, q.u), at(p.v, q.v),
            at(p.r, q.r), at(p.g, q.g), at(p.b, q.b), at(p.a, q.a)};
}

// The triangles cut to `area` and laid out again as fans, their colours and places in the picture
// carried along. SDL copies two triangles that make an upright rectangle as a picture scaled whole
// into a temporary one first, however little of it shows; cut, they make at most the area.
void ClipTriangles(const SDL_Vertex* v, const int* idx, int count, const PixelRect& area,
                   std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    const double edges[4] = {static_cast<double>(area.x), static_cast<double>(area.y),
                             static_cast<double>(area.x + area.width),
                             static_cast<double>(area.y + area.height)};
    std::vector<ClipPoint> poly;
    std::vector<ClipPoint> next;
    for (int t = 0; t + 2 < count; t += 3) {
        poly.clear();
        for (int k = 0; k < 3; ++k) {
            const SDL_Vertex& s = v[idx[t + k]];
            poly.push_back({s.position.x, s.position.y, s.tex_coord.x, s.tex_coord.y,
                            static_cast<double>(s.color.r), static_cast<double>(s.color.g),
                            static_cast<double>(s.color.b), static_cast<double>(s.color.a)});
        }
        if (std::any_of(poly.begin(), poly.end(),
                        [](const ClipPoint& p) { return !std::isfinite(p.x) || !std::isfinite(p.y); })) {
            continue;
        }
        // Left, top, right, bottom: how far inside each edge a point lies.
        for (int e = 0; e < 4 && !poly.empty(); ++e) {
            auto inside = [&](const ClipPoint& p) {
                double d = e == 0   ? p.x - edges[0]
                           : e == 1 ? p.y - edges[1]
                           : e == 2 ? edges[2] - p.x
                                    : edges[3] - p.y;
                return d;
            };
            next.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const ClipPoint& p = poly[i];
                const ClipPoint& q = poly[(i + 1) % poly.size()];
                double dp = inside(p);
                double dq = inside(q);
                if (dp >= 0) {
                    next.push_back(p);
                }
                if ((dp >= 0) != (dq >= 0)) {
                    next.push_back(Between(p, q, dp / (dp - dq)));
                }
            }
            poly.swap(next);
        }
        if (poly.size() < 3) {
            continue;
        }
        // Each triangle with vertices of its own: SDL would copy two that share an edge and make an
        // upright rectangle from a part of the picture cut to whole pixels, losing what the cut shows.
        auto vertex = [](const ClipPoint& p) {
            auto byte = [](double c) { return static_cast<Uint8>(std::clamp(std::lround(c), 0l, 255l)); };
            return SDL_Vertex{{static_cast<float>(p.x), static_cast<float>(p.y)},
                              {byte(p.r), byte(p.g), byte(p.b), byte(p.a)},
                              {static_cast<float>(p.u), static_cast<float>(p.v)}};
        };
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            for (const ClipPoint* p : {&poly[0], &poly[i], &poly[i + 1]}) {
                indices.push_back(static_cast<int>(vertices.size()));
                vertices.push_back(vertex(*p));
            }
        }
    }
}

}  // namespace

SdlDrawer::SdlDrawer(SDL_Renderer* renderer, Target target, SDL_Surface* direct)
    : renderer_(renderer), direct_(direct), keepsPixels_(target == Target::KeepsPixels) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (software_ && direct_ != nullptr) {
        static const bool argb = BlendsLikeSdl(SDL_PIXELFORMAT_ARGB8888, BlendTarget::Argb8888);
        static const bool rgb = BlendsLikeSdl(SDL_PIXELFORMAT_RGB888, BlendTarget::Rgb888);
        if (direct_->format->format == SDL_PIXELFORMAT_ARGB8888 && argb) {
            ownBlend_ = BlendTarget::Argb8888;
        } else if (direct_->format->format == SDL_PIXELFORMAT_RGB888 && rgb) {
            ownBlend_ = BlendTarget::Rgb888;
        }
        if (!ownBlend_) {
            Log::Info("drawer: SDL's modulated blends are left to SDL on this surface (" +
                      std::string(SDL_GetPixelFormatName(direct_->format->format)) + ")");
        }
    }
}

SdlDrawer::~SdlDrawer() {
    for (auto& [id, c] : cache_) {
        Release(c);
    }
    for (auto& [key, c] : scaled_) {
        SDL_DestroyTexture(c.texture);
    }
}

size_t SdlDrawer::scaledTextureCount() const {
    return static_cast<size_t>(
        std::count_if(scaled_.begin(), scaled_.end(), [](const auto& s) { return s.second.kept; }));
}

size_t SdlDrawer::TextureBytes() const {
    size_t bytes = 0;
    for (const auto& [id, c] : cache_) {
        if (auto image = c.image.lock(); image && c.texture != nullptr) {
            bytes += static_cast<size_t>(image->width()) * image->height() * 4;
        }
    }
    for (const auto& [key, c] : scaled_) {
        bytes += ScaledBytes(key);
    }
    return bytes;
}

void SdlDrawer::Release(Cached& c) {
    if (c.texture != nullptr) {
        SDL_DestroyTexture(c.texture);
    }
    SDL_FreeSurface(c.surface);
}

SdlDrawer::Cached* SdlDrawer::Entry(const std::shared_ptr<const PixelImage>& image) {
    auto it = cache_.find(image->id());
    if (it != cache_.end()) {
        return &it->second;
    }
    if (image->width() <= 0 || image->height() <= 0) {
        return nullptr;
    }
    Coverage coverage = Scan(image->pixels().data(), image->width(), image->height(), image->width() * 4);
    uploadedThisFrame_ = true;
    return &cache_.emplace(image->id(), Cached{image, nullptr, nullptr, coverage}).first->second;
}

SdlDrawer::Found SdlDrawer::Upload(const std::shared_ptr<const PixelImage>& image) {
    Cached* c = Entry(image);
    if (c == nullptr) {
        return {};
    }
    if (c->texture == nullptr) {
        c->texture = MakeTexture(renderer_, image->width(), image->height(), SDL_TEXTUREACCESS_STATIC);
        if (c->texture == nullptr) {
            return {};
        }
        SDL_UpdateTexture(c->texture, nullptr, image->pixels().data(), image->width() * 4);
    }
    return {c->texture, c->coverage};
}

// What SDL's software renderer does for a copy pixel for pixel, straight from the picture's own
// pixels, so that the picture needs no texture holding a second copy of them.
bool SdlDrawer::BlitDirect(const std::shared_ptr<const PixelImage>& image, const SDL_Rect& from,
                           const SDL_Rect& dst, Rgba8 color, bool cover) {
    Cached* c = Entry(image);
    if (c == nullptr) {
        return false;
    }
    if (c->surface == nullptr) {
        c->surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->pixels().data()),
                                                        image->width(), image->height(), 32,
                                                        image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
        if (c->surface == nullptr) {
            return false;
        }
    }
    if (!cover && BlendOwn(image->pixels().data(), image->width() * 4, from, dst, color)) {
        return true;
    }
    SDL_RenderFlush(renderer_);  // fills queued before this copy land first
    SDL_SetSurfaceColorMod(c->surface, color.r, color.g, color.b);
    SDL_SetSurfaceAlphaMod(c->surface, color.a);
    SDL_SetSurfaceBlendMode(c->surface, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_Rect clip{clip_.x, clip_.y, clip_.width, clip_.height};
    SDL_SetClipRect(direct_, &clip);
    SDL_Rect source = from;
    SDL_Rect to = dst;
    return SDL_BlitSurface(c->surface, &source, direct_, &to) == 0;
}

// SDL blends a modulated copy one channel and one division at a time (a tinted shadow, a fading
// group), several times slower than a plain blend: such copies onto the drawer's own surface are
// blended here, to the very same pixels. A plain blend stays SDL's, whose own fast path it takes.
bool SdlDrawer::BlendOwn(const uint32_t* pixels, int pitch, const SDL_Rect& from, const SDL_Rect& dst,
                         Rgba8 color) {
    if (!ownBlend_ || color == Rgba8{} || from.w != dst.w || from.h != dst.h) {
        return false;
    }
    SDL_RenderFlush(renderer_);  // what is queued before this copy lands first
    if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) {
        return false;
    }
    const auto* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) +
                                                        static_cast<ptrdiff_t>(from.y) * pitch) +
                      from.x;
    auto* out = reinterpret_cast<uint32_t*>(static_cast<char*>(direct_->pixels) +
                                            static_cast<ptrdiff_t>(dst.y) * direct_->pitch) +
                dst.x;
    BlendModulated(src, pitch, out, direct_->pitch, dst.w, dst.h, color, *ownBlend_);
    if (SDL_MUSTLOCK(direct_)) {
        SDL_UnlockSurface(direct_);
    }
    return true;
}

// A fill with alpha, as SDL's software renderer blends it but several times faster (the tutorial's
// dim, a fading panel); `fill` is within the output and the clip.
bool SdlDrawer::FillOwn(const SDL_Rect& fill, Rgba8 color) {
    if (!ownBlend_) {
        return false;
    }
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(direct_) && SDL_LockSurface(direct_) != 0) {
        return false;
    }
    auto* out = reinterpret_cast<uint32_t*>(static_cast<char*>(direct_->pixels) +
                                            static_cast<ptrdiff_t>(fill.y) * direct_->pitch) +
                fill.x;
    BlendFill(out, direct_->pitch, fill.w, fill.h, color, *ownBlend_);
    if (SDL_MUSTLOCK(direct_)) {
        SDL_UnlockSurface(direct_);
    }
    return true;
}

// Every scaled draw is scaled first, also the ones that keep no copy: SDL scales a clipped copy
// from a clipped part of its source, which samples it differently, and a region drawn again must
// give the very pixels it gave before. `window` is the part of the scaled picture made: the whole,
// which SDL scales, or the part the target shows, which is made as SDL would make it in the whole.
SdlDrawer::Found SdlDrawer::ScaledTextureFor(const std::shared_ptr<const PixelImage>& image,
                                             const SDL_Rect& region, int width, int height,
                                             const PixelRect& window) {
    ScaledKey key{image->id(), region.x, region.y, region.w,     region.h,     width,
                  height,      window.x, window.y, window.width, window.height};
    // Only a size that holds from one frame to the next is worth keeping (not a scale tween); a
    // picture gliding at fractional places may swap between two sizes a pixel apart.
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.kept = it->second.kept || it->second.lastUsed < frame_;
        it->second.lastUsed = frame_;
        return {it->second.texture, it->second.coverage};
    }
    // A small copy is held for the next two frames, which the opening of a board or a panel asks
    // again, and kept if one of them does. A large one is made for this one copy, and kept when
    // its size was asked for in one of the last two frames: held, a few of them would take screens.
    bool held = ScaledBytes(key) <= outputBytes_ / kHeldScaledShare;
    bool steady = false;
    if (!held) {
        auto asked = requested_.find(key);
        steady = asked != requested_.end() && asked->second < frame_ && asked->second >= frame_ - 2;
        if (asked == requested_.end() || asked->second != frame_) {
            requested_[key] = frame_;
        }
    }
    SDL_Texture* t = MakeTexture(renderer_, window.width, window.height, SDL_TEXTUREACCESS_STREAMING);
    if (t == nullptr) {
        return {};
    }
    void* pixels = nullptr;
    int pitch = 0;
    Coverage coverage;
    bool made = false;
    bool whole = window == PixelRect{0, 0, width, height};
    if (!whole && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        StretchLinearWindow(image->pixels().data(), image->width() * 4,
                            PixelRect{region.x, region.y, region.w, region.h}, width, height, window,
                            static_cast<uint32_t*>(pixels), pitch);
        coverage = Scan(pixels, window.width, window.height, pitch);
        made = true;
        SDL_UnlockTexture(t);
    } else if (whole && SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image->pixels().data()),
                                                              image->width(), image->height(), 32,
                                                              image->width() * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        made = src != nullptr && dst != nullptr && SDL_SoftStretchLinear(src, &region, dst, nullptr) == 0;
        if (made) {
            coverage = Scan(pixels, width, height, pitch);
        }
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
        SDL_UnlockTexture(t);
    }
    if (!made) {
        SDL_DestroyTexture(t);
        return {};
    }
    if (!held && !steady) {
        return {t, coverage, true};
    }
    requested_.erase(key);
    scaled_.emplace(key, Scaled{image, t, frame_, coverage, steady});
    return {t, coverage};
}

// The rectangles that opaque items fill whole; only a frame that draws something needs them.
void SdlDrawer::FindCovers(const DrawList& frame) {
    const auto& batches = frame.batches();
    PixelRect screen{0, 0, frame.size().x, frame.size().y};
    changes_.ClearCovers();
    for (size_t index = 0; index < changes_.items().size(); ++index) {
        const DrawItem& item = frame.items()[index];
        const ChangeFinder::Item& s = changes_.items()[index];
        const DrawBatch& batch = batches[item.batch];
        if (!changes_.rectBatch(item.batch) || s.bounds.empty()) {
            continue;
        }
        const Vertex* v = frame.vertices().data() + item.firstVertex;
        const Cached* picture = batch.texture ? Entry(batch.texture) : nullptr;
        if (batch.texture && picture == nullptr) {
            continue;
        }
        Found base = picture != nullptr ? Found{nullptr, picture->coverage} : Found{};
        for (size_t q = 0; q < item.vertexCount / 4; ++q) {
            const Vertex* c = v + q * 4;
            SDL_Rect dst;
            SDL_Rect region;
            if (c[0].color.a != 255 || !QuadPlace(batch.texture.get(), c, dst, region)) {
                continue;
            }
            if (batch.texture && !CopiesOpaque(batch.texture, base, region, dst, screen)) {
                continue;
            }
            changes_.AddCover(index, s.bounds.Intersect(PixelRect{dst.x, dst.y, dst.w, dst.h}));
        }
    }
}

bool SdlDrawer::RegionOpaque(const PixelImage& image, const Coverage& whole, const SDL_Rect& region) {
    if (whole.opaque) {
        return true;
    }
    ScaledKey key{image.id(), region.x, region.y, region.w, region.h, 0, 0, 0, 0, 0, 0};
    auto it = regionOpaque_.find(key);
    if (it == regionOpaque_.end()) {
        PixelRect inside = PixelRect{region.x, region.y, region.w, region.h}.Intersect(
            PixelRect{0, 0, image.width(), image.height()});
        bool opaque = inside == PixelRect{region.x, region.y, region.w, region.h} &&
                      Scan(image.pixels().data() + static_cast<size_t>(inside.y) * image.width() + inside.x,
                           inside.width, inside.height, image.width() * 4)
                          .opaque;
        it = regionOpaque_.emplace(key, opaque).first;
    }
    return it->second;
}

// Whether copying this region of the picture to `dst` leaves only opaque pixels: judged from
// the copy already scaled to that size, or else from the picture.
bool SdlDrawer::CopiesOpaque(const std::shared_ptr<const PixelImage>& image, const Found& base,
                             const SDL_Rect& region, const SDL_Rect& dst, const PixelRect& target) {
    if (dst.w == region.w && dst.h == region.h) {
        return RegionOpaque(*image, base.coverage, region);
    }
    PixelRect window = Shown(dst, target);
    auto it = scaled_.find(ScaledKey{image->id(), region.x, region.y, region.w, region.h, dst.w, dst.h,
                                     window.x, window.y, window.width, window.height});
    return base.coverage.opaque || (it != scaled_.end() && it->second.coverage.opaque);
}

void SdlDrawer::SetClip(const PixelRect& clip) {
    if (clip == clip_) {
        return;
    }
    SDL_Rect r{clip.x, clip.y, clip.width, clip.height};
    SDL_RenderSetClipRect(renderer_, &r);
    clip_ = clip;
}

void SdlDrawer::DrawRegion(const DrawList& frame, const PixelRect& area) {
    // Start at the topmost opaque rectangle that fills the whole area: nothing below it shows.
    bool covered = false;
    size_t first = changes_.StartRegion(area, covered);
    if (!covered) {
        Rgba8 clear = Rgba8::From(frame.clearColor());
        SetClip(area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        SDL_Rect r{area.x, area.y, area.width, area.height};
        SDL_RenderFillRect(renderer_, &r);
    }
    const auto& items = frame.items();
    constexpr size_t kNone = std::numeric_limits<size_t>::max();
    size_t run = kNone;  // consecutive items of one batch drawn as triangles in one call
    size_t runEnd = 0;
    PixelRect runClip;
    auto flush = [&] {
        if (run != kNone) {
            SetClip(runClip);
            DrawTriangles(frame, run, runEnd);
            run = kNone;
        }
    };
    for (size_t i = first; i < changes_.items().size(); ++i) {
        if (changes_.Hidden(i, area)) {
            continue;
        }
        ++drawnItems_;
        const DrawItem& item = items[i];
        PixelRect clip = item.clip ? area.Intersect(*item.clip) : area;
        if (changes_.rectBatch(item.batch)) {
            flush();
            SetClip(clip);
            DrawRects(frame, item);
            continue;
        }
        if (run != kNone && items[runEnd].batch == item.batch && runEnd + 1 == i) {
            runEnd = i;
            continue;
        }
        flush();
        run = i;
        runEnd = i;
        runClip = clip;
    }
    flush();
}

void SdlDrawer::DrawRects(const DrawList& frame, const DrawItem& item) {
    const DrawBatch& batch = frame.batches()[item.batch];
    const Cached* picture = batch.texture ? Entry(batch.texture) : nullptr;
    if (batch.texture && picture == nullptr) {
        return;
    }
    Found base = picture != nullptr ? Found{nullptr, picture->coverage} : Found{};
    const Vertex* v = frame.vertices().data() + item.firstVertex;
    PixelRect target{0, 0, frame.size().x, frame.size().y};
    for (size_t q = 0; q < item.vertexCount / 4; ++q) {
        const Vertex* c = v + q * 4;
        SDL_Rect dst;
        SDL_Rect region;
        if (!QuadPlace(batch.texture.get(), c, dst, region)) {
            continue;
        }
        if (!batch.texture) {
            PixelRect fill = PixelRect{dst.x, dst.y, dst.w, dst.h}.Intersect(clip_);
            if (fill.empty()) {
                continue;
            }
            dst = SDL_Rect{fill.x, fill.y, fill.width, fill.height};
            // Opaque colour needs no blending, which costs the software renderer dearly.
            Rgba8 col = c[0].color;
            if (col.a < 255 && FillOwn(dst, col)) {
                continue;
            }
            SDL_SetRenderDrawBlendMode(renderer_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
            SDL_RenderFillRect(renderer_, &dst);
            continue;
        }
        // Neighbouring cells share their rounded edges, so they meet without a seam, which the
        // software triangle path does not promise.
        Found t = base;
        bool fromPicture = true;
        SDL_Rect from = region;  // in the texture drawn
        if (dst.w != region.w || dst.h != region.h) {
            PixelRect window = Shown(dst, target);
            if (window.empty()) {
                continue;
            }
            if (Found scaled = ScaledTextureFor(batch.texture, region, dst.w, dst.h, window);
                scaled.texture != nullptr) {
                t = scaled;
                fromPicture = false;
                from = SDL_Rect{0, 0, window.width, window.height};
                dst = SDL_Rect{dst.x + window.x, dst.y + window.y, window.width, window.height};
            } else if (window != PixelRect{0, 0, dst.w, dst.h}) {
                continue;  // SDL would scale the whole of it into a temporary picture first
            }
        }
        // An opaque picture at full alpha covers what is below: a plain copy, the same pixels as a
        // blend at a fraction of its cost (backgrounds, panels).
        bool pixelForPixel = from.w == dst.w && from.h == dst.h;
        bool cover = c[0].color.a == 255 &&
                     (t.coverage.opaque ||
                      (pixelForPixel && fromPicture && RegionOpaque(*batch.texture, t.coverage, from)));
        if (pixelForPixel && !cover) {
            // Blending a wholly transparent pixel leaves the one below as it was: copy only the
            // box of the picture that shows.
            PixelRect shown = PixelRect{from.x, from.y, from.w, from.h}.Intersect(t.coverage.visible);
            dst = SDL_Rect{dst.x + shown.x - from.x, dst.y + shown.y - from.y, shown.width, shown.height};
            from = SDL_Rect{shown.x, shown.y, shown.width, shown.height};
        }
        if (dst.w <= 0 || dst.h <= 0 || (pixelForPixel && !ClipCopy(from, dst, clip_))) {
            continue;
        }
        if (fromPicture && pixelForPixel && direct_ != nullptr &&
            BlitDirect(batch.texture, from, dst, c[0].color, cover)) {
            continue;
        }
        if (fromPicture) {
            t.texture = Upload(batch.texture).texture;
        }
        if (t.texture != nullptr && !cover && pixelForPixel && ownBlend_ && !(c[0].color == Rgba8{})) {
            // A scaled copy of the software renderer is a surface whose pixels a lock hands over.
            void* pixels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(t.texture, nullptr, &pixels, &pitch) == 0) {
                bool drawn = BlendOwn(static_cast<const uint32_t*>(pixels), pitch, from, dst, c[0].color);
                SDL_UnlockTexture(t.texture);
                if (drawn) {
                    if (t.temporary) {
                        SDL_DestroyTexture(t.texture);
                    }
                    continue;
                }
            }
        }
        if (t.texture != nullptr) {
            SDL_SetTextureBlendMode(t.texture, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t.texture, c[0].color.r, c[0].color.g, c[0].color.b);
            SDL_SetTextureAlphaMod(t.texture, c[0].color.a);
            SDL_RenderCopy(renderer_, t.texture, &from, &dst);
        }
        if (t.temporary) {
            SDL_DestroyTexture(t.texture);
        }
    }
}

void SdlDrawer::DrawTriangles(const DrawList& frame, size_t firstItem, size_t lastItem) {
    const DrawItem& first = frame.items()[firstItem];
    const DrawItem& last = frame.items()[lastItem];
    const DrawBatch& batch = frame.batches()[first.batch];
    SDL_Texture* texture = nullptr;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (batch.texture) {
        texture = Upload(batch.texture).texture;
        if (texture == nullptr) {
            return;
        }
        // The vertices carry the colour; what an earlier copy left on the texture must not tint it.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    const auto* sv = reinterpret_cast<const SDL_Vertex*>(frame.vertices().data() + batch.firstVertex);
    const int* idx = frame.indices().data() + first.firstIndex;
    auto count = static_cast<int>(last.firstIndex + last.indexCount - first.firstIndex);
    PixelRect extent = ChangeFinder::Extent(frame.vertices().data() + first.firstVertex,
                                            last.firstVertex + last.vertexCount - first.firstVertex);
    if (software_ && (extent.width > kMaxScreenSide || extent.height > kMaxScreenSide)) {
        clippedVertices_.clear();
        clippedIndices_.clear();
        ClipTriangles(sv, idx, count, PixelRect{0, 0, frame.size().x, frame.size().y}, clippedVertices_,
                      clippedIndices_);
        if (!clippedIndices_.empty() &&
            SDL_RenderGeometry(renderer_, texture, clippedVertices_.data(),
                               static_cast<int>(clippedVertices_.size()), clippedIndices_.data(),
                               static_cast<int>(clippedIndices_.size())) != 0) {
            Log::Error("drawing failed: " + SdlLibrary::LastError());
        }
        return;
    }
    if (SDL_RenderGeometryRaw(renderer_, texture, &sv->position.x, sizeof(SDL_Vertex), &sv->color,
                              sizeof(SDL_Vertex), texture != nullptr ? &sv->tex_coord.x : nullptr,
                              sizeof(SDL_Vertex), static_cast<int>(batch.vertexCount), idx, count,
                              sizeof(int)) != 0) {
        Log::Error("drawing failed: " + SdlLibrary::LastError());
    }
}

// Copies of pictures that are gone, copies not drawn for a while, copies made for a size not asked
// for again within two frames, and past a screen's worth of kept copies the least recently drawn
// (a still screen draws nothing again, so what a later change needs is made then).
void SdlDrawer::DropStaleScaled(size_t budget) {
    bool sweep = frame_ % 30 == 0;
    if (sweep) {
        std::erase_if(requested_, [this](const auto& r) { return r.second < frame_ - 2; });
    }
    size_t kept = 0;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        const Scaled& c = it->second;
        bool stale = c.kept ? sweep && (c.image.expired() || frame_ - c.lastUsed > kScaledKeepFrames)
                            : c.lastUsed < frame_ - 1 || (sweep && c.image.expired());
        if (stale) {
            SDL_DestroyTexture(c.texture);
            it = scaled_.erase(it);
            continue;
        }
        kept += c.kept ? ScaledBytes(it->first) : 0;
        ++it;
    }
    if (kept <= budget) {
        return;
    }
    std::vector<std::pair<int64_t, ScaledKey>> idle;
    for (const auto& [key, c] : scaled_) {
        if (c.kept && c.lastUsed < frame_) {
            idle.emplace_back(c.lastUsed, key);
        }
    }
    std::sort(idle.begin(), idle.end());
    for (size_t i = 0; i < idle.size() && kept > budget; ++i) {
        auto it = scaled_.find(idle[i].second);
        kept -= ScaledBytes(it->first);
        SDL_DestroyTexture(it->second.texture);
        scaled_.erase(it);
    }
}

void SdlDrawer::DropDeadTextures() {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.image.expired()) {
            Release(it->second);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(regionOpaque_, [this](const auto& r) { return !cache_.contains(std::get<0>(r.first)); });
}

void SdlDrawer::Draw(const DrawList& frame) {
    ++frame_;
    outputBytes_ = static_cast<size_t>(std::max(0, frame.size().x)) * std::max(0, frame.size().y) * 4;
    changes_.Describe(frame, software_);
    changes_.FindChanges(frame, !keepsPixels_);
    if (!changes_.region().empty()) {
        FindCovers(frame);
    }
    clip_ = PixelRect{-1, -1, -1, -1};
    drawnItems_ = 0;
    for (const PixelRect& area : changes_.region().rects()) {
        DrawRegion(frame, area);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    changes_.Finish();
    if (uploadedThisFrame_) {
        DropDeadTextures();
        uploadedThisFrame_ = false;
    }
    DropStaleScaled(outputBytes_);
}

}  // namespace engine
