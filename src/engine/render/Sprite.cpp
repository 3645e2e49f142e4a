#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/SdlLibrary.h"

namespace engine {

bool Sprite::AcceptsExtension(std::string_view ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

namespace {

// A PNG straight into the drawing format, with no surface in between: libpng writes B, G, R, A
// bytes, which is 0xAARRGGBB in a little-endian word. Null for anything libpng's simple reader
// refuses, which then goes through SDL_image.
std::shared_ptr<PixelImage> DecodePng(std::span<const std::byte> bytes) {
    static_assert(std::endian::native == std::endian::little);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return nullptr;
    }
    return std::make_shared<PixelImage>(static_cast<int>(image.width), static_cast<int>(image.height),
                                        std::move(pixels));
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Decode(std::span<const std::byte> bytes, const std::string& address) {
    if (bytes.empty()) {
        throw std::runtime_error("sprite '" + address + "' is an empty file");
    }
    // The declared size is checked first: decoding is what would cost the memory.
    auto header = PictureHeader::Read(bytes);
    if (!header) {
        throw std::runtime_error("sprite '" + address +
                                 "' is not a readable PNG or JPEG: no size in its header");
    }
    if (header->width > PictureHeader::kMaxSide || header->height > PictureHeader::kMaxSide) {
        throw std::runtime_error("sprite '" + address + "' is " + std::to_string(header->width) + " x " +
                                 std::to_string(header->height) + " pixels, more than " +
                                 std::to_string(PictureHeader::kMaxSide) + " a side");
    }
    if (png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, std::min<size_t>(bytes.size(), 8)) ==
        0) {
        if (auto image = DecodePng(bytes)) {
            auto sprite = std::make_shared<Sprite>(std::move(image), address);
            sprite->address_ = address;
            return sprite;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        throw std::runtime_error("sprite '" + address + "' cannot be read: " + SdlLibrary::LastError());
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (loaded == nullptr) {
        throw std::runtime_error("sprite '" + address + "' is not a readable PNG or JPEG: " + IMG_GetError());
    }
    // PNGs with alpha come as RGBA bytes; their channels are swapped in place, which costs far less
    // than a converted copy. Anything else is converted by SDL.
    SDL_Surface* argb = loaded;
    if (loaded->format->format == SDL_PIXELFORMAT_ABGR8888) {
        SDL_LockSurface(loaded);
        for (int y = 0; y < loaded->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(loaded->pixels) +
                                                    static_cast<size_t>(y) * loaded->pitch);
            for (int x = 0; x < loaded->w; ++x) {
                uint32_t p = row[x];
                row[x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
            }
        }
        SDL_UnlockSurface(loaded);
    } else if (loaded->format->format != SDL_PIXELFORMAT_ARGB8888) {
        argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        if (argb == nullptr) {
            throw std::runtime_error("sprite '" + address +
                                     "' cannot be converted: " + SdlLibrary::LastError());
        }
    }
    // Copied row by row into storage that is never zero-filled first.
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_UnlockSurface(argb);
    int w = argb->w;
    int h = argb->h;
    SDL_FreeSurface(argb);
    auto sprite = std::make_shared<Sprite>(std::make_shared<PixelImage>(w, h, std::move(pixels)), address);
    sprite->address_ = address;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("sprite file '" + path + "' cannot be opened");
    }
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sprite = Decode(std::as_bytes(std::span<const char>(raw)), path);
    sprite->address_.clear();
    return sprite;
}

Sprite::Sprite(std::shared_ptr<const PixelImage> texture, std::string name)
    : Sprite(texture, PixelRect{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0},
             std::move(name)) {}

Sprite::Sprite(std::shared_ptr<const PixelImage> texture, PixelRect region, std::string name)
    : texture_(std::move(texture)), region_(region), name_(std::move(name)) {
    if (!texture_) {
        throw std::invalid_argument("sprite '" + name_ + "' has no picture");
    }
    PixelRect whole{0, 0, texture_->width(), texture_->height()};
    if (region.width < 0 || region.height < 0 || whole.Intersect(region) != region) {
        throw std::invalid_argument("sprite '" + name_ + "' region lies outside its picture");
    }
}

void Sprite::SetBorder(SpriteBorder border) {
    if (border.left < 0 || border.right < 0 || border.top < 0 || border.bottom < 0 ||
        border.left + border.right > width() || border.top + border.bottom > height()) {
        throw std::invalid_argument("sprite '" + name_ + "' border does not fit its " +
                                    std::to_string(width()) + " x " + std::to_string(height()) + " pixels");
    }
    border_ = border;
}

}  // namespace engine

namespace engine {

void Sprite::SetPixelsPerUnit(float ppu) {
    if (!(ppu >= kMinPixelsPerUnit && ppu <= kMaxPixelsPerUnit)) {
        throw std::invalid_argument("sprite '" + name_ + "' pixels per unit must be from 0.01 to 100");
    }
    pixelsPerUnit_ = ppu;
}

void Sprite::Resolve(AssetCatalogue& catalogue) {
    std::string settings = address_ + ".json";
    if (address_.empty() || !catalogue.Contains(settings)) {
        return;
    }
    ApplySettings(catalogue.LoadNow<TextAsset>(settings)->text());
}

void Sprite::ApplySettings(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    std::string where = "sprite settings of '" + name_ + "'";
    if (!j.is_object()) {
        throw std::runtime_error(where + " are not a JSON object");
    }
    // Everything is checked before anything changes.
    SpriteBorder border = border_;
    float ppu = pixelsPerUnit_;
    for (auto& [key, value] : j.items()) {
        if (key == "border") {
            if (!value.is_array() || value.size() != 4 ||
                !std::all_of(value.begin(), value.end(), [](auto& v) { return v.is_number(); })) {
                throw std::runtime_error(where + ": border must be [left, top, right, bottom] in pixels");
            }
            border = {value[0].get<float>(), value[3].get<float>(), value[2].get<float>(),
                      value[1].get<float>()};
        } else if (key == "pixelsPerUnit") {
            // Compared as read, before it is narrowed: 1e-45 would pass as a positive float and
            // make every size drawn from the picture infinite.
            if (!value.is_number() || !(value.get<double>() >= kMinPixelsPerUnit) ||
                !(value.get<double>() <= kMaxPixelsPerUnit)) {
                throw std::runtime_error(where + ": pixelsPerUnit must be a number from 0.01 to 100");
            }
            ppu = value.get<float>();
        } else {
            throw std::runtime_error(where + " have no setting '" + key + "'");
        }
    }
    try {
        SetBorder(border);  // the last check: it changes nothing when it fails
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    pixelsPerUnit_ = ppu;
}

}  // namespace engine
