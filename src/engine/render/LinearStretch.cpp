#include "engine/render/LinearStretch.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// SDL's stretch works in 16.16 fixed point and weighs neighbours in sevenths of a bit.
constexpr int kPrecision = 7;
constexpr uint32_t kFracOne = 1u << kPrecision;

// Where one scaled pixel samples along one axis: the two source pixels and the weight of the
// second, in 1/128.
struct Sample {
    int first = 0;
    int second = 0;
    uint32_t frac = 0;
};

// SDL's sampling of `srcCount` pixels stretched to `dstCount`, for the scaled pixels `from` to
// `from + count`: its step, its start rounded as it rounds it, and its padding at either end, where
// the edge pixel is repeated.
std::vector<Sample> Samples(int srcCount, int dstCount, int from, int count) {
    auto step =
        static_cast<int64_t>((static_cast<uint32_t>(srcCount) << 16) / static_cast<uint32_t>(dstCount));
    int64_t start = ((step * 0x8000 + 0x8000) >> 16) - 0x8000;
    std::vector<Sample> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int64_t fp = start + (from + i) * step;
        Sample& s = samples[static_cast<size_t>(i)];
        if (fp < 0) {
            s = Sample{0, 0, 0};
        } else if ((fp >> 16) > srcCount - 2) {
            s = Sample{srcCount - 1, srcCount - 1, 0};
        } else {
            auto index = static_cast<int>(fp >> 16);
            s = Sample{index, index + 1, static_cast<uint32_t>(fp >> (16 - kPrecision)) & (kFracOne - 1)};
        }
    }
    return samples;
}

// One byte of each of the four neighbours (top left, top right, bottom left, bottom right) weighed
// down each column, then across, in 1/128. SDL's plain code rounds down after each step; its SSE2
// and NEON code keep the first step's sum whole and round once.
uint32_t Blend(const uint32_t (&n)[4], int shift, uint32_t fracW, uint32_t fracH, bool roundTwice) {
    auto byte = [shift](uint32_t p) { return (p >> shift) & 0xFFu; };
    uint32_t left = (kFracOne - fracH) * byte(n[0]) + fracH * byte(n[2]);
    uint32_t right = (kFracOne - fracH) * byte(n[1]) + fracH * byte(n[3]);
    if (roundTwice) {
        return ((kFracOne - fracW) * (left >> kPrecision) + fracW * (right >> kPrecision)) >> kPrecision;
    }
    return ((kFracOne - fracW) * left + fracW * right) >> (2 * kPrecision);
}

void Stretch(const uint32_t* src, int srcPitch, const PixelRect& region, int width, int height,
             const PixelRect& window, uint32_t* out, int outPitch, bool roundTwice) {
    std::vector<Sample> columns = Samples(region.width, width, window.x, window.width);
    std::vector<Sample> rows = Samples(region.height, height, window.y, window.height);
    auto row = [&](int y) {
        return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(src) +
                                                 static_cast<size_t>(region.y + y) * srcPitch) +
               region.x;
    };
    for (int y = 0; y < window.height; ++y) {
        const Sample& r = rows[static_cast<size_t>(y)];
        const uint32_t* top = row(r.first);
        const uint32_t* bottom = row(r.second);
        auto* dst =
            reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(out) + static_cast<size_t>(y) * outPitch);
        for (int x = 0; x < window.width; ++x) {
            const Sample& c = columns[static_cast<size_t>(x)];
            const uint32_t n[4] = {top[c.first], top[c.second], bottom[c.first], bottom[c.second]};
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                pixel |= Blend(n, shift, c.frac, r.frac, roundTwice) << shift;
            }
            dst[x] = pixel;
        }
    }
}

// Which of its two roundings this SDL uses here (it picks by the processor): asked once, on a
// small picture where the two differ.
bool SdlRoundsTwice() {
    constexpr int kW = 7;
    constexpr int kH = 5;
    uint32_t src[4] = {0x01FF7F03u, 0xFE00817Du, 0x7F3C01FFu, 0x02C3FE00u};
    uint32_t sdl[kW * kH] = {};
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(src, 2, 2, 32, 8, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(sdl, kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
    bool stretched =
        from != nullptr && to != nullptr && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
    SDL_FreeSurface(from);
    SDL_FreeSurface(to);
    if (!stretched) {
        return false;
    }
    uint32_t twice[kW * kH] = {};
    Stretch(src, 8, PixelRect{0, 0, 2, 2}, kW, kH, PixelRect{0, 0, kW, kH}, twice, kW * 4, true);
    return std::equal(std::begin(sdl), std::end(sdl), std::begin(twice));
}

}  // namespace

void StretchLinearWindow(const uint32_t* src, int srcPitch, const PixelRect& region, int width, int height,
                         const PixelRect& window, uint32_t* out, int outPitch) {
    static const bool roundTwice = SdlRoundsTwice();
    Stretch(src, srcPitch, region, width, height, window, out, outPitch, roundTwice);
}

}  // namespace engine
