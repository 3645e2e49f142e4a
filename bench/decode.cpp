// Decoding the largest picture the game opens with (the menu's 1080 × 2340 background) into the
// drawing format, against SDL_image's own decode of the same bytes.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "engine/render/Sprite.h"

using namespace engine;

namespace {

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
        SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}
BENCHMARK(BM_ImgLoadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
