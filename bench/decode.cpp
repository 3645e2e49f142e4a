// Decoding the largest picture the game opens with (the menu's 1080 × 2340 background) into the
// drawing format, against SDL_image's own decode of the same bytes; and encoding it as a
// screenshot is encoded, against SDL_image's PNG writer.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "engine/render/PngCodec.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

// Holds the PNG in memory, read from disk once, so that file access stays out of every timed loop.
// The benchmarks form two pairs over these bytes, decoding and encoding, and the label on the
// engine's side names its SDL_image counterpart. Both encoders start from pixels that Sprite
// decoded before timing began, so their loops measure the writing alone.
const std::vector<char>& MenuBackground() {
    static const std::vector<char> bytes = [] {
        std::ifstream in(STOCKROOM_ASSETS_DIR "/ui/menu_bg.png", std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_DecodeSprite(benchmark::State& state) {
    auto bytes = std::as_bytes(std::span<const char>(MenuBackground()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Sprite::Decode(bytes, "ui/menu_bg.png"));
    }
    state.SetLabel("vs BM_ImgLoadOnly");
}
BENCHMARK(BM_DecodeSprite)->Unit(benchmark::kMillisecond);

void BM_ImgLoadOnly(benchmark::State& state) {
    const auto& bytes = MenuBackground();
    for (auto _ : state) {
        // The final 1 makes IMG_Load_RW close the stream, so only the surface is left to free in
        // each iteration.
        SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_ImgLoadOnly)->Unit(benchmark::kMillisecond);

void BM_EncodeScreenshot(benchmark::State& state) {
    auto picture = Sprite::Decode(std::as_bytes(std::span<const char>(MenuBackground())), "ui/menu_bg.png");
    const PixelImage& image = *picture->texture();
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PngCodec::Encode(image.pixels().data(), image.width(), image.height(),
                                                  static_cast<size_t>(image.width()) * 4, error));
    }
    state.SetLabel("vs BM_ImgSavePngOnly");
}
BENCHMARK(BM_EncodeScreenshot)->Unit(benchmark::kMillisecond);

void BM_ImgSavePngOnly(benchmark::State& state) {
    auto picture = Sprite::Decode(std::as_bytes(std::span<const char>(MenuBackground())), "ui/menu_bg.png");
    const PixelImage& image = *picture->texture();
    // SDL borrows these pixels instead of copying them, so the picture must outlive the surface;
    // freeing the surface leaves them alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels().data()), image.width(),
                                           image.height(), 32, image.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    // A memory stream cannot grow, so the buffer must hold the whole PNG: 67,108,864 bytes here,
    // against 1080 × 2340 × 4 = 10,108,800 for the raw pixels. Allocating it once keeps that cost
    // untimed.
    std::vector<uint8_t> buffer(64u << 20);
    for (auto _ : state) {
        // A new stream starts at offset 0, so each iteration overwrites the last PNG.
        SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
        benchmark::DoNotOptimize(IMG_SavePNG_RW(surface, out, 1));
    }
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_ImgSavePngOnly)->Unit(benchmark::kMillisecond);

}  // namespace
