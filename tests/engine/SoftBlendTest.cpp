#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/SoftBlend.h"

using namespace engine;

namespace {

constexpr int kW = 37;  // not a multiple of the four pixels blended at once
constexpr int kH = 23;

std::vector<uint32_t> Noise(uint32_t seed, bool edgeAlphas) {
    std::vector<uint32_t> p(static_cast<size_t>(kW) * kH);
    for (size_t i = 0; i < p.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        p[i] = seed;
        // Runs of wholly transparent and wholly opaque pixels, as a picture's borders and middle.
        if (edgeAlphas && (i / 5) % 3 == 0) {
            p[i] &= 0x00FFFFFFu;
        } else if (edgeAlphas && (i / 7) % 4 == 1) {
            p[i] |= 0xFF000000u;
        }
    }
    return p;
}

struct Target {
    Uint32 format;
    BlendTarget blend;
    const char* name;
};
const Target kTargets[] = {{SDL_PIXELFORMAT_ARGB8888, BlendTarget::Argb8888, "ARGB8888"},
                           {SDL_PIXELFORMAT_RGB888, BlendTarget::Rgb888, "RGB888"}};

std::string Name(Rgba8 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

// Every modulation SDL hands to its per-channel blitter (a colour, an alpha or both; the plain
// blend of an unmodulated copy is SDL's own fast path and is left to it) gives SDL's very pixels.
// Parts of several widths go eight and four pixels at a time where the processor can, with a few
// left over.
TEST(RenderSoftBlend, ModulatedCopiesGiveSdlsPixels) {
    const Rgba8 mods[] = {{0, 0, 0, 90},      {255, 255, 255, 128}, {200, 100, 50, 255}, {10, 20, 30, 0},
                          {255, 255, 255, 1}, {0, 0, 0, 255},       {254, 255, 255, 254}};
    std::vector<uint32_t> src = Noise(7, true);
    for (int w : {kW - 3, 15, 3}) {
        for (const Target& t : kTargets) {
            for (Rgba8 mod : mods) {
                SCOPED_TRACE(std::string(t.name) + " " + Name(mod) + " " + std::to_string(w) + " wide");
                std::vector<uint32_t> sdl = Noise(99, false);
                std::vector<uint32_t> ours = sdl;
                SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), kW, kH, 32, kW * 4,
                                                                       SDL_PIXELFORMAT_ARGB8888);
                SDL_Surface* to =
                    SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), kW, kH, 32, kW * 4, t.format);
                ASSERT_NE(from, nullptr);
                ASSERT_NE(to, nullptr);
                SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceColorMod(from, mod.r, mod.g, mod.b);
                SDL_SetSurfaceAlphaMod(from, mod.a);
                // A part of the picture onto another place, as the drawer cuts copies to their clip.
                SDL_Rect part{2, 1, w, kH - 2};
                SDL_Rect at{1, 0, w, kH - 2};
                ASSERT_EQ(SDL_BlitSurface(from, &part, to, &at), 0) << SDL_GetError();
                SDL_FreeSurface(from);
                SDL_FreeSurface(to);
                BlendModulated(src.data() + kW + 2, kW * 4, ours.data() + 1, kW * 4, w, kH - 2, mod, t.blend);
                for (size_t i = 0; i < sdl.size(); ++i) {
                    ASSERT_EQ(ours[i], sdl[i]) << "pixel " << i % kW << ", " << i / kW;
                }
            }
        }
    }
}

TEST(RenderSoftBlend, FillsGiveTheSoftwareRenderersPixels) {
    const Rgba8 colors[] = {{0, 0, 0, 160}, {255, 255, 255, 1}, {12, 200, 99, 254}, {80, 40, 20, 0}};
    for (int w : {kW - 5, 15}) {
        for (const Target& t : kTargets) {
            for (Rgba8 c : colors) {
                SCOPED_TRACE(std::string(t.name) + " " + Name(c) + " " + std::to_string(w) + " wide");
                std::vector<uint32_t> sdl = Noise(5, false);
                std::vector<uint32_t> ours = sdl;
                SDL_Surface* surface =
                    SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), kW, kH, 32, kW * 4, t.format);
                ASSERT_NE(surface, nullptr);
                SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
                ASSERT_NE(renderer, nullptr) << SDL_GetError();
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
                SDL_Rect r{3, 2, w, kH - 4};
                SDL_RenderFillRect(renderer, &r);
                SDL_RenderFlush(renderer);
                SDL_DestroyRenderer(renderer);
                SDL_FreeSurface(surface);
                BlendFill(ours.data() + 2 * kW + 3, kW * 4, w, kH - 4, c, t.blend);
                for (size_t i = 0; i < sdl.size(); ++i) {
                    ASSERT_EQ(ours[i], sdl[i]) << "pixel " << i % kW << ", " << i / kW;
                }
            }
        }
    }
}

}  // namespace
