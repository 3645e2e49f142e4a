#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/render/PixelImage.h"
#include "engine/render/PixelRect.h"

namespace engine {

// Widths of a sprite's unstretched edges for nine-patch drawing, in the sprite's pixels.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    bool operator==(const SpriteBorder&) const = default;
};

// A picture (or a region of one) that images draw. One pixel of a sprite is one reference unit at
// its native size.
class Sprite {
public:
    static constexpr std::string_view kAssetTypeName = "sprite";
    static bool AcceptsExtension(std::string_view ext);
    // PNG or JPEG bytes; throws std::runtime_error naming `address` when they cannot be decoded.
    static std::shared_ptr<Sprite> Decode(std::span<const std::byte> bytes, const std::string& address);
    // Reads and decodes a picture file; throws std::runtime_error when it cannot.
    static std::shared_ptr<Sprite> LoadFile(const std::string& path);

    explicit Sprite(std::shared_ptr<const PixelImage> texture, std::string name = {});
    // A region of `texture`; throws std::invalid_argument when it does not lie inside it.
    Sprite(std::shared_ptr<const PixelImage> texture, PixelRect region, std::string name = {});

    const std::shared_ptr<const PixelImage>& texture() const { return texture_; }
    const PixelRect& textureRect() const { return region_; }
    int width() const { return region_.width; }
    int height() const { return region_.height; }
    glm::vec2 size() const { return {region_.width, region_.height}; }
    const std::string& name() const { return name_; }

    const SpriteBorder& border() const { return border_; }
    // Throws std::invalid_argument for negative edges or edges wider than the sprite.
    void SetBorder(SpriteBorder border);

private:
    std::shared_ptr<const PixelImage> texture_;
    PixelRect region_;
    std::string name_;
    SpriteBorder border_;
};

}  // namespace engine
