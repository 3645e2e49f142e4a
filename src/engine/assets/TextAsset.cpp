/*
 * Accepts text files by extension and decodes them only if they are valid UTF-8. Decode drops a
 * leading byte-order mark, then lets FirstInvalid scan the rest before the text is copied.
 */
#include "engine/assets/TextAsset.h"

#include <array>
#include <stdexcept>

namespace engine {
namespace {

// Offset of the first byte that breaks UTF-8, or npos.
size_t FirstInvalid(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Length 0 is a byte that cannot start a character, such as 0x80; the size test keeps the
        // reads below inside the text.
        if (length == 0 || i + length > s.size()) {
            return i;
        }
        // Keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes (3
        // << 6) | 0x29 = 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(s[i + k]);
            if ((next >> 6) != 0x2) {
                return i;
            }
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::array<uint32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses overlong forms (C0 80 gives 0, below 0x80), surrogates and codes past Unicode's
        // end.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace

bool TextAsset::AcceptsExtension(std::string_view ext) {
    for (std::string_view accepted :
         {".txt", ".json", ".html", ".htm", ".css", ".js", ".csv", ".xml", ".md"}) {
        if (ext == accepted) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<TextAsset> TextAsset::Decode(std::span<const std::byte> bytes, const std::string&) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (size_t bad = FirstInvalid(text); bad != std::string_view::npos) {
        // The offset counts from after a dropped mark.
        throw std::runtime_error("not UTF-8 text (byte " + std::to_string(bad) + ")");
    }
    return std::make_shared<TextAsset>(std::string(text));
}

}  // namespace engine
