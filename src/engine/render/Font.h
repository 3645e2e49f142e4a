#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A TrueType font asset: the file's bytes, opened by the rasteriser once per pixel size and style
// and kept open.
class Font {
public:
    static constexpr std::string_view kAssetTypeName = "font";
    static bool AcceptsExtension(std::string_view ext);
    // Throws std::runtime_error naming `address` when the bytes are not a font.
    static std::shared_ptr<Font> Decode(std::span<const std::byte> bytes, const std::string& address);
    static std::shared_ptr<Font> LoadFile(const std::string& path);

    // The font texts use when they name none; may be null.
    static std::shared_ptr<Font> Default();
    static void SetDefault(std::shared_ptr<Font> font);

    Font(std::vector<std::byte> bytes, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // The catalogue address it was decoded from; empty for fonts read otherwise.
    const std::string& address() const { return address_; }
    // The open face at `pixelSize` (clamped to 1..1000) with TTF_STYLE_* flags; null only if the
    // rasteriser fails, which is logged.
    TTF_Font* Face(int pixelSize, int style) const;

private:
    std::vector<std::byte> bytes_;
    std::string name_;
    std::string address_;
    mutable std::map<std::pair<int, int>, TTF_Font*> faces_;
};

}  // namespace engine
