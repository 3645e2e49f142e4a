#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/async/CancellationToken.h"
#include "engine/render/PixelImage.h"
#include "engine/render/PixelRect.h"

namespace engine {

class AssetCatalogue;

// Widths of a sprite's unstretched edges for nine-patch drawing, in the sprite's pixels.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    bool operator==(const SpriteBorder&) const = default;
};

// A picture (or a region of one) that images draw. Its native size in reference units is its size
// in pixels divided by its pixels per unit (1 unless set: art drawn for a 1080-pixel-wide screen
// uses 1.44).
class Sprite {
public:
    static constexpr std::string_view kAssetTypeName = "sprite";
    static bool AcceptsExtension(std::string_view ext);
    // PNG or JPEG bytes; throws std::runtime_error naming `address` when they cannot be decoded.
    static std::shared_ptr<Sprite> Decode(std::span<const std::byte> bytes, const std::string& address);
    // The same, stopping with OperationCanceledError once `cancel` is cancelled: a PNG between two
    // of its rows, a JPEG before it starts. May run on any thread.
    static std::shared_ptr<Sprite> Decode(std::span<const std::byte> bytes, const std::string& address,
                                          const CancellationToken& cancel);
    // Reads and decodes a picture file; throws std::runtime_error when it cannot.
    static std::shared_ptr<Sprite> LoadFile(const std::string& path);
    // Called by the catalogue after Decode: an optional file beside the picture, its address plus
    // ".json", gives what a picture file cannot hold:
    //   {"border": [left, top, right, bottom], "pixelsPerUnit": 1.44}   (both keys optional)
    // Throws std::runtime_error when that file is not of this form.
    void Resolve(AssetCatalogue& catalogue);
    // Applies settings of that form; throws std::runtime_error naming what is wrong.
    void ApplySettings(std::string_view json);

    explicit Sprite(std::shared_ptr<const PixelImage> texture, std::string name = {});
    // A region of `texture`; throws std::invalid_argument when it does not lie inside it.
    Sprite(std::shared_ptr<const PixelImage> texture, PixelRect region, std::string name = {});

    const std::shared_ptr<const PixelImage>& texture() const { return texture_; }
    const PixelRect& textureRect() const { return region_; }
    int width() const { return region_.width; }
    int height() const { return region_.height; }
    // In pixels.
    glm::vec2 size() const { return {region_.width, region_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Far wider than any art needs, and narrow enough that every size drawn from a picture of up
    // to 8192 pixels a side stays finite (a pixels per unit of 1e-45 made them infinite).
    static constexpr float kMinPixelsPerUnit = 0.01f;
    static constexpr float kMaxPixelsPerUnit = 100;
    // Throws std::invalid_argument outside kMinPixelsPerUnit..kMaxPixelsPerUnit.
    void SetPixelsPerUnit(float ppu);
    // In reference units.
    glm::vec2 nativeSize() const { return size() / pixelsPerUnit_; }
    const std::string& name() const { return name_; }
    // The catalogue address it was decoded from; empty for pictures made or read otherwise.
    const std::string& address() const { return address_; }

    const SpriteBorder& border() const { return border_; }
    // Throws std::invalid_argument for negative edges or edges wider than the sprite.
    void SetBorder(SpriteBorder border);

private:
    std::shared_ptr<const PixelImage> texture_;
    PixelRect region_;
    std::string name_;
    std::string address_;
    SpriteBorder border_;
    float pixelsPerUnit_ = 1;
};

}  // namespace engine
