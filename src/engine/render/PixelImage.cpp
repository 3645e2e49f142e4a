/*
 * Holds a picture's pixels under an id drawn from one counter for the whole process. Both
 * constructors end in the same check, which throws when the pixels do not match the sides.
 */
#include "engine/render/PixelImage.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

// Atomic, so pictures built on different threads still get different ids.
std::atomic<uint64_t> nextImageId{1};

}  // namespace

PixelImage::PixelImage(int width, int height, std::vector<uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)), id_(nextImageId++) {
    if (width < 0 || height < 0 ||
        pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
        throw std::invalid_argument("picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " pixels given " + std::to_string(pixels_.size()) + " pixels");
    }
}

// Negative sides count as 0 for the allocation, then reach the check above unchanged and throw
// there.
PixelImage::PixelImage(int width, int height, Color fill)
    : PixelImage(width, height,
                 std::vector<uint32_t>(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0),
                                       Pack(Rgba8::From(fill)))) {}

Rgba8 PixelImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return {0, 0, 0, 0};
    }
    return Unpack(pixels_[static_cast<size_t>(y) * width_ + x]);
}

}  // namespace engine
