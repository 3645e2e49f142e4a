#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/render/SdlLibrary.h"

namespace engine {

bool Sprite::AcceptsExtension(std::string_view ext) {
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::shared_ptr<Sprite> Sprite::Decode(std::span<const std::byte> bytes, const std::string& address) {
    if (bytes.empty()) {
        throw std::runtime_error("sprite '" + address + "' is an empty file");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        throw std::runtime_error("sprite '" + address + "' cannot be read: " + SdlLibrary::LastError());
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (loaded == nullptr) {
        throw std::runtime_error("sprite '" + address + "' is not a readable PNG or JPEG: " + IMG_GetError());
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
        throw std::runtime_error("sprite '" + address + "' cannot be converted: " + SdlLibrary::LastError());
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(argb->w) * argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * argb->w,
                    static_cast<const char*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                    static_cast<size_t>(argb->w) * 4);
    }
    SDL_UnlockSurface(argb);
    int w = argb->w;
    int h = argb->h;
    SDL_FreeSurface(argb);
    return std::make_shared<Sprite>(std::make_shared<PixelImage>(w, h, std::move(pixels)), address);
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("sprite file '" + path + "' cannot be opened");
    }
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(std::as_bytes(std::span<const char>(raw)), path);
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
