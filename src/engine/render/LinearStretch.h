#pragma once

#include <cstdint>

#include "engine/render/PixelRect.h"

namespace engine {

// Scales `region` of a picture (rows `srcPitch` bytes apart, 32-bit pixels) to `width` x `height`
// with SDL's linear stretch, but makes only `window` of the scaled picture (within it, in its
// pixels): every pixel there is the very pixel SDL_SoftStretchLinear gives when it scales the
// whole. A picture scaled far past the screen is made no larger than the part that shows.
void StretchLinearWindow(const uint32_t* src, int srcPitch, const PixelRect& region, int width, int height,
                         const PixelRect& window, uint32_t* out, int outPitch);

}  // namespace engine
