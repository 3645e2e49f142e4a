#pragma once

#include <cstdint>

#include "engine/render/Color.h"

namespace engine {

// Blends of SDL's software renderer done here, pixel for pixel as SDL 2 does them but several times
// faster: SDL blends a copy with a colour or alpha modulation, and a fill with alpha, one channel
// and one division at a time. Sources are ARGB8888; pitches are in bytes.
enum class BlendTarget {
    Argb8888,  // keeps the blended alpha (offscreen pictures)
    Rgb888,    // the alpha byte is left zero, as SDL writes it (window surfaces)
};

// SDL_BlitSurface of `src` onto `dst` with SDL_BLENDMODE_BLEND and the surface colour and alpha
// modulation `mod`: each source channel becomes c * mod / 255, colour is multiplied by that alpha,
// and dst = src + (255 - alpha) * dst / 255, every division rounded down.
void BlendModulated(const uint32_t* src, int srcPitch, uint32_t* dst, int dstPitch, int width, int height,
                    Rgba8 mod, BlendTarget target);

// SDL_RenderFillRect with SDL_BLENDMODE_BLEND on a software renderer: the same blend from one colour.
void BlendFill(uint32_t* dst, int dstPitch, int width, int height, Rgba8 color, BlendTarget target);

}  // namespace engine
