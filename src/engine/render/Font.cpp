/*
 * Turns the bytes of a font file into SDL_ttf faces, opened on demand and cached by pixel size and
 * style. Decode proves that the bytes can be opened before a Font takes them over, and LoadFile
 * goes through it too. The Font keeps its bytes for life because open faces go on reading from
 * them. The default font belongs to the current EngineContext.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/ViewChanges.h"
#include "engine/render/SdlLibrary.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

struct DefaultFontSlot {
    static constexpr ContextRank kContextRank = ContextRank::DefaultFont;
    std::shared_ptr<Font> font;
};

std::shared_ptr<Font>& DefaultFont() {
    return EngineContext::Current().Slot<DefaultFontSlot>().font;
}

// SDL reads straight from `bytes` without copying, so the buffer must outlive the face. The 1
// hands the stream to SDL_ttf, which closes it even when opening fails.
TTF_Font* OpenFace(const std::vector<std::byte>& bytes, int pixelSize) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    return TTF_OpenFontRW(rw, 1, pixelSize);
}

}  // namespace

bool Font::AcceptsExtension(std::string_view ext) {
    return ext == ".ttf" || ext == ".otf";
}

std::shared_ptr<Font> Font::Decode(std::span<const std::byte> bytes, const std::string& address) {
    SdlLibrary::EnsureFonts();
    std::vector<std::byte> copy(bytes.begin(), bytes.end());
    if (copy.empty()) {
        throw std::runtime_error("font '" + address + "' is an empty file");
    }
    // A trial opening at an arbitrary size makes unreadable data throw here, not fail later in
    // Face.
    TTF_Font* probe = OpenFace(copy, 16);
    if (probe == nullptr) {
        throw std::runtime_error("font '" + address + "' is not a readable TrueType font: " + TTF_GetError());
    }
    TTF_CloseFont(probe);
    auto font = std::make_shared<Font>(std::move(copy), address);
    font->address_ = address;
    return font;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("font file '" + path + "' cannot be opened");
    }
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto font = Decode(std::as_bytes(std::span<const char>(raw)), path);
    // Decode stored the path as the address; a font read from a file keeps it only as its name.
    font->address_.clear();
    return font;
}

std::shared_ptr<Font> Font::Default() {
    return DefaultFont();
}

void Font::SetDefault(std::shared_ptr<Font> font) {
    DefaultFont() = std::move(font);
    ViewChanges::Note();
}

Font::Font(std::vector<std::byte> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

Font::~Font() {
    // Once SDL_ttf has shut down, its faces can no longer be closed, so they are left alone.
    if (TTF_WasInit() <= 0) {
        return;
    }
    for (auto& [key, face] : faces_) {
        if (face != nullptr) {
            TTF_CloseFont(face);
        }
    }
}

TTF_Font* Font::Face(int pixelSize, int style) const {
    // Clamped before the key is made, so sizes 0 and 1 share one face, as do 1000 and 5000.
    pixelSize = std::clamp(pixelSize, 1, 1000);
    auto key = std::make_pair(pixelSize, style);
    auto it = faces_.find(key);
    if (it != faces_.end()) {
        return it->second;
    }
    SdlLibrary::EnsureFonts();
    TTF_Font* face = OpenFace(bytes_, pixelSize);
    if (face == nullptr) {
        Log::Error("font '" + name_ + "' cannot be opened at size " + std::to_string(pixelSize) + ": " +
                   TTF_GetError());
    } else {
        TTF_SetFontStyle(face, style);
    }
    // A failure is cached as null too: the same size and style logs once, and callers must expect
    // null.
    faces_.emplace(key, face);
    return face;
}

}  // namespace engine
