#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/async/CancellationToken.h"
#include "engine/render/PixelImage.h"

namespace engine {

// The layout the game's art is saved in, 8-bit RGBA without interlacing, read with zlib straight
// into the drawing format. A large picture is inflated on a second thread while this one undoes
// the rows' filters behind it, so the decode takes about as long as inflating alone, where libpng
// takes the sum of the two. The pixels are those libpng gives.
class PlainPngReader {
public:
    // Null when the bytes are not of that layout, or are damaged in any way: libpng reads such a
    // file, and names what is wrong with it. Throws OperationCanceledError once `cancel` is
    // cancelled, looked at before every row. May run on any thread.
    static std::shared_ptr<PixelImage> Read(std::span<const std::byte> bytes,
                                            const CancellationToken& cancel);

    // Pictures with fewer pixels are read on one thread: a second would cost more than it saves.
    static constexpr size_t kTwoThreadPixels = 256 * 1024;
};

}  // namespace engine
