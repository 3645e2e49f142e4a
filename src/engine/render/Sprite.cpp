/*
 * Turns encoded picture bytes into sprites and applies the optional settings that sit beside a
 * picture. Decoding checks the size declared in the header, then sends PNG data to PngCodec and
 * the rest to SDL2_image; both paths end in a PixelImage that a new Sprite holds. The constructors
 * and setters throw on values that do not fit the picture, so a sprite's region is settled before
 * its border is measured against it. Settings come in a second step: Resolve finds them through
 * the address that Decode stored, and ApplySettings checks them whole before changing the sprite.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/render/PictureHeader.h"
#include "engine/render/PngCodec.h"
#include "engine/render/SdlLibrary.h"
#include "engine/serial/JsonDepth.h"

namespace engine {

// The extension comes with its dot, and the comparison is case-sensitive: ".png" is accepted,
// ".PNG" is not.
bool Sprite::AcceptsExtension(std::string_view ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

namespace {

// SDL2_image is opened only when a picture that is not a PNG is first loaded: it and the codecs
// it links (JPEG, TIFF, WebP, ...) are not loaded by a game that ships only PNGs.
constexpr const char* kSdlImageLibrary = "libSDL2_image-2.0.so.0";

using LoadRw = decltype(&IMG_Load_RW);

// Both statics are set on the first call, even when several threads make it at once. If opening
// the library throws, they stay unset and the next call tries again. The library object is static
// too, so the function pointer does not outlive it between calls.
LoadRw SdlImageLoad() {
    static const SharedLibrary library(kSdlImageLibrary);
    static const LoadRw load = ENGINE_LIBRARY_FUNCTION(library, IMG_Load_RW);
    return load;
}

// Brings whatever format SDL2_image returns to ARGB8888, the layout PixelImage keeps, and copies
// it out so that no SDL surface outlives the call.
std::shared_ptr<PixelImage> DecodeWithSdlImage(std::span<const std::byte> bytes, const std::string& address) {
    LoadRw load = nullptr;
    try {
        load = SdlImageLoad();
    } catch (const std::exception& e) {
        throw std::runtime_error("sprite '" + address + "' is a JPEG, which is read with SDL2_image (" +
                                 kSdlImageLibrary + "): " + e.what());
    }
    // The stream reads straight from `bytes` without copying them, so they must stay alive until
    // `load` returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        throw std::runtime_error("sprite '" + address + "' cannot be read: " + SdlLibrary::LastError());
    }
    // The 1 hands the stream over: SDL2_image closes it whether or not the load succeeds, so it
    // must not be closed here.
    SDL_Surface* loaded = load(rw, 1);
    if (loaded == nullptr) {
        throw std::runtime_error("sprite '" + address + "' is not a readable PNG or JPEG: " + IMG_GetError());
    }
    // From here on `argb` is the one surface left to free: either `loaded` itself or its converted
    // copy. In the second case `loaded` is freed before the result is tested, so a failed
    // conversion leaks nothing.
    SDL_Surface* argb = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_ARGB8888) {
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
        // The pitch is in bytes and can exceed the width times 4, so rows are found through a char
        // pointer. A row 3 pixels wide fills 12 bytes; with a pitch of 16 the next one starts 4
        // bytes after it ends.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const char*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_UnlockSurface(argb);
    // Read before the surface is freed, since its fields go with it.
    int w = argb->w;
    int h = argb->h;
    SDL_FreeSurface(argb);
    return std::make_shared<PixelImage>(w, h, std::move(pixels));
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Decode(std::span<const std::byte> bytes, const std::string& address) {
    return Decode(bytes, address, CancellationToken::None());
}

// `address` serves as the sprite's name, its catalogue address and the label in error messages.
// Failures to decode are thrown, so a returned sprite has a picture.
std::shared_ptr<Sprite> Sprite::Decode(std::span<const std::byte> bytes, const std::string& address,
                                       const CancellationToken& cancel) {
    if (bytes.empty()) {
        throw std::runtime_error("sprite '" + address + "' is an empty file");
    }
    // The declared size is checked first: decoding is what would cost the memory.
    auto header = PictureHeader::Read(bytes);
    if (!header) {
        throw std::runtime_error("sprite '" + address +
                                 "' is not a readable PNG or JPEG: no size in its header");
    }
    // A side of exactly kMaxSide still passes.
    if (header->width > PictureHeader::kMaxSide || header->height > PictureHeader::kMaxSide) {
        throw std::runtime_error("sprite '" + address + "' is " + std::to_string(header->width) + " x " +
                                 std::to_string(header->height) + " pixels, more than " +
                                 std::to_string(PictureHeader::kMaxSide) + " a side");
    }
    std::shared_ptr<PixelImage> image;
    if (PngCodec::IsPng(bytes)) {
        std::string error;
        image = PngCodec::Decode(bytes, error, cancel);
        if (image == nullptr) {
            throw std::runtime_error("sprite '" + address + "' is not a readable PNG or JPEG: " + error);
        }
    } else {
        // SDL2_image decodes in a single call that takes no token, so this is the last point at
        // which cancelling has an effect.
        cancel.ThrowIfCancellationRequested();
        image = DecodeWithSdlImage(bytes, address);
    }
    auto sprite = std::make_shared<Sprite>(std::move(image), address);
    // The constructor sets only the name; without this line Resolve would find no address and skip
    // the settings file.
    sprite->address_ = address;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("sprite file '" + path + "' cannot be opened");
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto sprite = Decode(std::as_bytes(std::span<const char>(raw)), path);
    // The path is no catalogue address. Clearing it makes Resolve return at once, while the name
    // still holds the path.
    sprite->address_.clear();
    return sprite;
}

// `texture` is copied rather than moved because the rectangle beside it reads it too, and
// arguments have no fixed order of evaluation. A null picture gives a 0 x 0 region here, so that
// the other constructor can report it.
Sprite::Sprite(std::shared_ptr<const PixelImage> texture, std::string name)
    : Sprite(texture, PixelRect{0, 0, texture ? texture->width() : 0, texture ? texture->height() : 0},
             std::move(name)) {}

Sprite::Sprite(std::shared_ptr<const PixelImage> texture, PixelRect region, std::string name)
    : texture_(std::move(texture)), region_(region), name_(std::move(name)) {
    // Tests the member, since the parameter has been moved from.
    if (!texture_) {
        throw std::invalid_argument("sprite '" + name_ + "' has no picture");
    }
    PixelRect whole{0, 0, texture_->width(), texture_->height()};
    // A region inside the picture is unchanged by clipping. In a picture 64 wide, a region at x 60
    // with width 10 is clipped to width 4, differs and is refused.
    if (region.width < 0 || region.height < 0 || whole.Intersect(region) != region) {
        throw std::invalid_argument("sprite '" + name_ + "' region lies outside its picture");
    }
}

// Opposite edges may meet but not overlap: on a sprite 100 wide, 60 + 40 passes and 60 + 41
// throws. The size is that of the region, not of the whole picture.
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
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(ppu >= kMinPixelsPerUnit && ppu <= kMaxPixelsPerUnit)) {
        throw std::invalid_argument("sprite '" + name_ + "' pixels per unit must be from 0.01 to 100");
    }
    pixelsPerUnit_ = ppu;
}

// A picture "a.png" looks for "a.png.json", extension kept. Having no address or no such file is
// normal and leaves the sprite as it is.
void Sprite::Resolve(AssetCatalogue& catalogue) {
    std::string settings = address_ + ".json";
    if (address_.empty() || !catalogue.Contains(settings)) {
        return;
    }
    ApplySettings(catalogue.LoadNow<TextAsset>(settings)->text());
}

void Sprite::ApplySettings(std::string_view text) {
    std::string where = "sprite settings of '" + name_ + "'";
    nlohmann::json j;
    try {
        j = ParseJsonBounded<nlohmann::json>(text, false);
    } catch (const JsonTooDeep& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    // Valid JSON of another kind, such as a bare array, stops here, before the loop reads keys.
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
            // The file lists left, top, right, bottom, but SpriteBorder declares left, bottom,
            // right, top, so indices 1 and 3 trade places: [1, 2, 3, 4] gives left 1, bottom 4,
            // right 3, top 2.
            border = {value[0].get<float>(), value[3].get<float>(), value[2].get<float>(),
                      value[1].get<float>()};
        } else if (key == "pixelsPerUnit") {
            // Compared as read, before it is narrowed: 1e-45 would pass as a positive float and
            // make every size drawn from the picture infinite.
            if (!value.is_number() || !(value.get<double>() >= kMinPixelsPerUnit) ||
                !(value.get<double>() <= kMaxPixelsPerUnit)) {
                throw std::runtime_error(where + ": pixelsPerUnit must be a number from 0.01 to 100");
            }
            // The float bounds were widened for the comparison. The lower one becomes slightly
            // less than 0.01, so a setting of exactly 0.01 passes.
            ppu = value.get<float>();
        } else {
            // Unknown keys are errors, so a misspelt setting is reported instead of being silently
            // ignored.
            throw std::runtime_error(where + " have no setting '" + key + "'");
        }
    }
    try {
        SetBorder(border);  // the last check: it changes nothing when it fails
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(where + ": " + e.what());
    }
    // Assigned without SetPixelsPerUnit: the value is either the old one or was range-checked in
    // the loop. It comes after SetBorder so that a refused border leaves both settings untouched.
    pixelsPerUnit_ = ppu;
}

}  // namespace engine
