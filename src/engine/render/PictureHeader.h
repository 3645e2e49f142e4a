#pragma once

#include <cstddef>
#include <optional>
#include <span>

namespace engine {

// The size a PNG or JPEG file declares, read from its header without decoding it, so a picture
// too large to hold can be refused before it costs any memory.
class PictureHeader {
public:
    // The largest width and height a picture may have.
    static constexpr int kMaxSide = 8192;

    int width = 0;
    int height = 0;

    // Null when the bytes are neither a PNG nor a JPEG with a readable size.
    static std::optional<PictureHeader> Read(std::span<const std::byte> bytes);
};

}  // namespace engine
