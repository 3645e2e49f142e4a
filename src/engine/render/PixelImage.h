#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

// An immutable picture in memory: rows top to bottom, one 32-bit pixel each, packed as
// 0xAARRGGBB (the layout SDL calls ARGB8888, which its software blitters handle fastest).
// Renderers upload it once and find their copy again by id, so a changed picture is a new image.
class PixelImage {
public:
    PixelImage(int width, int height, std::vector<uint32_t> pixels);
    // A picture of one colour.
    PixelImage(int width, int height, Color fill);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    uint64_t id() const { return id_; }
    Rgba8 Pixel(int x, int y) const;

    static uint32_t Pack(Rgba8 c) {
        return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
    }
    static Rgba8 Unpack(uint32_t p) {
        return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
    }

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
    uint64_t id_;
};

}  // namespace engine
