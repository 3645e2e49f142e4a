#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/LinearStretch.h"

using namespace engine;

namespace {

// Each part of a scaled picture made alone is, pixel for pixel, that part of SDL's own scaling of
// the whole: up and down, by odd factors, from a region inside a larger picture, at the edges
// where SDL repeats the edge pixel, and from a picture one pixel thin.
TEST(RenderStretch, AWindowHasThePixelsOfTheWholeScaledBySdl) {
    struct Case {
        int srcW, srcH;
        PixelRect region;
        int width, height;
    };
    const Case cases[] = {
        {8, 8, {0, 0, 8, 8}, 29, 17},    {40, 30, {3, 5, 31, 19}, 97, 64}, {64, 48, {0, 0, 64, 48}, 23, 11},
        {5, 7, {0, 0, 5, 7}, 1000, 3},   {33, 2, {0, 0, 33, 2}, 66, 301},  {2, 9, {0, 0, 2, 9}, 511, 700},
        {16, 16, {4, 4, 8, 8}, 8, 2000},
    };
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<uint32_t> src(static_cast<size_t>(c.srcW) * c.srcH);
        for (uint32_t& p : src) {
            seed = seed * 1664525u + 1013904223u;
            p = seed;
        }
        std::vector<uint32_t> all(static_cast<size_t>(c.width) * c.height);
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), c.srcW, c.srcH, 32, c.srcW * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(all.data(), c.width, c.height, 32, c.width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect region{c.region.x, c.region.y, c.region.width, c.region.height};
        ASSERT_EQ(SDL_SoftStretchLinear(from, &region, to, nullptr), 0) << SDL_GetError();
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
        for (PixelRect window : {PixelRect{0, 0, c.width, c.height}, PixelRect{1, 0, c.width - 2, 1},
                                 PixelRect{c.width / 3, c.height / 2, c.width / 2, c.height - c.height / 2},
                                 PixelRect{c.width - 1, c.height - 1, 1, 1}}) {
            SCOPED_TRACE(std::to_string(window.x) + ", " + std::to_string(window.y));
            std::vector<uint32_t> part(static_cast<size_t>(window.width) * window.height + 1, 0xDEADBEEF);
            StretchLinearWindow(src.data(), c.srcW * 4, c.region, c.width, c.height, window, part.data(),
                                window.width * 4);
            for (int y = 0; y < window.height; ++y) {
                for (int x = 0; x < window.width; ++x) {
                    ASSERT_EQ(part[static_cast<size_t>(y) * window.width + x],
                              all[static_cast<size_t>(window.y + y) * c.width + window.x + x])
                        << x << ", " << y;
                }
            }
            EXPECT_EQ(part.back(), 0xDEADBEEF);  // nothing written past the window
        }
    }
}

}  // namespace
