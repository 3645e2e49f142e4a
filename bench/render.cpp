// The offscreen software render of one 1080 × 1920 frame with 300 sprites and 50 texts, the
// busiest screen the game shows (a full board with its bars and labels): drawn whole, unchanged,
// and with every text changing.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RenderPass.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Builds one fixed board scene and times how long its frames take under different conditions.
// BoardScene makes the objects, and a RenderPass over its world turns them into a draw list for a
// backend. The offscreen backend draws that list whole, unchanged or with new texts, while the
// null backend leaves only the building of it. The raw SDL benchmark takes its rectangles from the
// same list, so its time can be set against the whole redraw. Most of them render once before the
// loop, to keep first-time work out of the figures.
constexpr int kSprites = 300;
constexpr int kTexts = 50;
constexpr int kKinds = 21;

// A 100 × 100 good with a soft round edge, one colour per kind.
std::shared_ptr<Sprite> GoodSprite(int kind) {
    // The centre lies between pixels at 49.5, which keeps the disc symmetric over 0 to 99. Alpha
    // is full below a distance of 46 and falls to zero at 50: a distance of 48 gives (50 - 48) / 4
    // = 0.5. The multipliers spread the colours, wrapping at 255, so kind 7 has red 259 % 255 = 4.
    std::vector<uint32_t> pixels(100 * 100);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            float dx = x - 49.5f, dy = y - 49.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = d < 46 ? 1.0f : d < 50 ? (50 - d) / 4 : 0.0f;
            pixels[y * 100 + x] = PixelImage::Pack(Rgba8::From(
                {(kind * 37 % 255) / 255.0f, (kind * 91 % 255) / 255.0f, (kind * 53 % 255) / 255.0f, a}));
        }
    }
    return std::make_shared<Sprite>(std::make_shared<PixelImage>(100, 100, std::move(pixels)));
}

// The world owns the objects, and texts only borrows pointers to the labels, so they are good for
// as long as the scene lives.
struct BoardScene {
    BoardScene() {
        Screen::SetSize(1080, 1920);
        auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
        auto* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>()->SetWorldCamera(camera);
        auto* bg = GameObject::Create("bg", canvasObject)->AddComponent<Image>();
        // Anchors at opposite corners with no extra size stretch the background over the whole
        // canvas. It has no sprite, only a colour, which BM_RawSdlSameFrame repeats as its clear
        // colour; change both together.
        bg->transform().SetAnchors({0, 0}, {1, 1});
        bg->transform().SetSizeDelta({0, 0});
        bg->SetColor(Color::FromBytes(30, 60, 90));
        std::vector<std::shared_ptr<Sprite>> kinds;
        for (int k = 0; k < kKinds; ++k) {
            kinds.push_back(GoodSprite(k));
        }
        // Six columns of goods in rows, as on the board.
        for (int i = 0; i < kSprites; ++i) {
            auto* good = GameObject::Create("good", canvasObject)->AddComponent<Image>();
            good->SetSprite(kinds[i % kKinds]);
            good->SetNativeSize();
            // The integer division picks the row: good 299 is in column 5, row 49, at (300, -625).
            // Rows are 25 apart but the pictures are 100 high, so goods overlap and much of the
            // board is blended several times.
            good->transform().SetAnchoredPosition({-300 + (i % 6) * 120.0f, 600 - (i / 6) * 25.0f});
        }
        // The font comes from a fixed system path, so the machine running this needs DejaVu Sans
        // installed there.
        auto font = Font::LoadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        for (int i = 0; i < kTexts; ++i) {
            auto* label = GameObject::Create("label", canvasObject)->AddComponent<Text>();
            label->SetFont(font);
            label->SetFontSize(28);
            label->transform().SetSizeDelta({340, 40});
            // Labels alternate between two columns, each 24 lower than the last. Within a column
            // they are 48 apart and 40 high, so their boxes don't overlap.
            label->transform().SetAnchoredPosition({-180 + (i % 2) * 360.0f, 600 - i * 24.0f});
            label->SetText("Level " + std::to_string(i + 1) + " <b>$" + std::to_string(10 * i) + "</b>");
            texts.push_back(label);
        }
    }
    World world;
    std::vector<Text*> texts;
};

// Steady frames drawn whole: pictures and text already uploaded, as after a change that reaches
// all of the screen.
void BM_OffscreenFrame(benchmark::State& state) {
    BoardScene scene;
    // Everything turns off the reuse of unchanged areas; without it this scene, which never
    // changes, would measure the same as BM_OffscreenFrameUnchanged.
    OffscreenRenderBackend backend(OffscreenRenderBackend::Redraw::Everything);
    RenderPass pass(scene.world, backend);
    pass.RenderNow();
    for (auto _ : state) {
        pass.RenderNow();
    }
    state.counters["draw calls"] = static_cast<double>(pass.lastFrame().batches().size());
    state.SetLabel("vs BM_RawSdlSameFrame");
}
BENCHMARK(BM_OffscreenFrame)->Unit(benchmark::kMillisecond);

// The same frames with nothing changed, as the offscreen picture draws them: nothing is drawn.
void BM_OffscreenFrameUnchanged(benchmark::State& state) {
    BoardScene scene;
    OffscreenRenderBackend backend;
    RenderPass pass(scene.world, backend);
    pass.RenderNow();
    for (auto _ : state) {
        pass.RenderNow();
    }
    // Shows whether the last frame really was left alone, which the time by itself can't prove.
    state.counters["redrawn rects"] = static_cast<double>(backend.drawer()->lastRedrawn().size());
}
BENCHMARK(BM_OffscreenFrameUnchanged)->Unit(benchmark::kMillisecond);

// The floor for the frame drawn whole: plain SDL drawing the same rectangles of the same pictures, each
// already scaled to the size it is drawn at, with nothing in between.
void BM_RawSdlSameFrame(benchmark::State& state) {
    BoardScene scene;
    // The null backend is enough here, as only the draw list is wanted. The pass must outlive the
    // loop below that reads frame, which is a reference into it.
    NullRenderBackend null;
    RenderPass pass(scene.world, null);
    pass.RenderNow();
    const DrawList& frame = pass.lastFrame();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect dst;
        Rgba8 color;
    };
    std::vector<Copy> copies;
    // Keyed by picture, source region and drawn size, but not position, so goods of one kind drawn
    // at one size share a texture. The map owns the textures; copies only points to them.
    std::map<std::tuple<const PixelImage*, int, int, int, int, int, int>, SDL_Texture*> made;
    for (const DrawBatch& batch : frame.batches()) {
        // Batches without a texture, such as the plain background, are left out; the clear in the
        // timed loop stands in for it.
        if (!batch.texture) {
            continue;
        }
        const PixelImage& image = *batch.texture;
        // This surface wraps the image's own pixels without copying them, hence the const_cast.
        // They are only read, and the surface is freed before the next batch.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels().data()),
                                                              image.width(), image.height(), 32,
                                                              image.width() * 4, SDL_PIXELFORMAT_ARGB8888);
        // Each quad has four vertices, with 0 and 2 at opposite corners, so those two give the
        // whole rectangle.
        for (size_t q = 0; q < batch.vertexCount / 4; ++q) {
            const Vertex* c = frame.vertices().data() + batch.firstVertex + q * 4;
            SDL_Rect region{static_cast<int>(std::lround(c[0].uv.x * image.width())),
                            static_cast<int>(std::lround(c[0].uv.y * image.height())), 0, 0};
            region.w = static_cast<int>(std::lround(c[2].uv.x * image.width())) - region.x;
            region.h = static_cast<int>(std::lround(c[2].uv.y * image.height())) - region.y;
            SDL_Rect dst{static_cast<int>(std::lround(c[0].position.x)),
                         static_cast<int>(std::lround(c[0].position.y)), 0, 0};
            // Sizes are differences of rounded edges, so neighbours that share an edge still meet.
            // Edges at 10.4 and 20.6 become 10 and 21, a width of 11, where rounding 10.2 would
            // give 10.
            dst.w = static_cast<int>(std::lround(c[2].position.x)) - dst.x;
            dst.h = static_cast<int>(std::lround(c[2].position.y)) - dst.y;
            // Quads that round to nothing have no pixels to copy and could not get a surface of
            // their own.
            if (region.w <= 0 || region.h <= 0 || dst.w <= 0 || dst.h <= 0) {
                continue;
            }
            auto key = std::tuple(&image, region.x, region.y, region.w, region.h, dst.w, dst.h);
            // A new key starts as null, and assigning through the reference stores the texture in
            // the map.
            SDL_Texture*& texture = made[key];
            if (texture == nullptr) {
                SDL_Surface* sized =
                    SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 32, SDL_PIXELFORMAT_ARGB8888);
                // Scaling happens here, once and untimed, so that the timed copies are one to one.
                SDL_SoftStretchLinear(src, &region, sized, nullptr);
                texture = SDL_CreateTextureFromSurface(renderer, sized);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_FreeSurface(sized);
            }
            copies.push_back({texture, dst, c[0].color});
        }
        SDL_FreeSurface(src);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
        SDL_RenderClear(renderer);
        for (const Copy& copy : copies) {
            // Colour and alpha belong to the texture, and several copies may share one, so both
            // are set again before each copy.
            SDL_SetTextureColorMod(copy.texture, copy.color.r, copy.color.g, copy.color.b);
            SDL_SetTextureAlphaMod(copy.texture, copy.color.a);
            SDL_RenderCopy(renderer, copy.texture, nullptr, &copy.dst);
        }
        // SDL may queue draw commands; the flush makes the drawing happen inside the timed round.
        SDL_RenderFlush(renderer);
    }
    // Textures go before the renderer that made them, and the surface last, because the renderer
    // draws into it.
    for (auto& [key, texture] : made) {
        SDL_DestroyTexture(texture);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    state.counters["copies"] = static_cast<double>(copies.size());
}
BENCHMARK(BM_RawSdlSameFrame)->Unit(benchmark::kMillisecond);

// Building the frame alone, with nothing drawn.
void BM_BuildFrameOnly(benchmark::State& state) {
    BoardScene scene;
    NullRenderBackend backend;
    RenderPass pass(scene.world, backend);
    // Work done only for the first frame is spent here, outside the timing.
    pass.RenderNow();
    for (auto _ : state) {
        pass.RenderNow();
    }
}
BENCHMARK(BM_BuildFrameOnly)->Unit(benchmark::kMillisecond);

// Every text changes every frame (counters counting up): laid out, rasterised and uploaded again.
void BM_OffscreenFrameAllTextsChanging(benchmark::State& state) {
    BoardScene scene;
    OffscreenRenderBackend backend;
    RenderPass pass(scene.world, backend);
    int n = 0;
    for (auto _ : state) {
        // Counting up first gives every label a string it did not have before: in round 3 all read
        // "Level 3 <b>$30</b>".
        ++n;
        for (Text* t : scene.texts) {
            t->SetText("Level " + std::to_string(n) + " <b>$" + std::to_string(n * 10) + "</b>");
        }
        pass.RenderNow();
    }
}
BENCHMARK(BM_OffscreenFrameAllTextsChanging)->Unit(benchmark::kMillisecond);

}  // namespace
