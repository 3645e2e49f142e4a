#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/async/CancellationToken.h"
#include "engine/render/PixelImage.h"

namespace engine {

// PNG files read into and written from the drawing format (PixelImage's 0xAARRGGBB) with libpng,
// with no surface or conversion in between.
class PngCodec {
public:
    static bool IsPng(std::span<const std::byte> bytes);

    // Every PNG layout libpng reads (palette, grey, 16 bits, transparency chunks, interlaced) as
    // straight 8-bit colour and alpha; no gamma is applied. Null with `error` set to libpng's
    // reason when the file is damaged. `cancel` is looked at before every row, so a decode nobody
    // needs any more stops within a row; it then throws OperationCanceledError. May run on any
    // thread.
    static std::shared_ptr<PixelImage> Decode(std::span<const std::byte> bytes, std::string& error,
                                              const CancellationToken& cancel = CancellationToken::None());

    // An 8-bit RGBA PNG of `height` rows of `width` pixels, `pitch` bytes apart. Empty with `error`
    // set when libpng refuses.
    static std::vector<uint8_t> Encode(const uint32_t* pixels, int width, int height, size_t pitch,
                                       std::string& error);
};

}  // namespace engine
