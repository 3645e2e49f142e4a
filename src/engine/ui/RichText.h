#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"

namespace engine {

// The style a stretch of text is drawn in; unset colour and size fall back to the text's own.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Color> color;
    std::optional<float> size;
    bool operator==(const TextStyle&) const = default;
};

struct TextSpan {
    std::string text;
    TextStyle style;
};

// The rich-text subset texts understand: <b>…</b>, <i>…</i>, <color=#rrggbb>…</color> (or
// #rrggbbaa) and <size=N>…</size>, nested freely. Anything else in angle brackets, and a closing
// tag with nothing open to close, is ordinary text.
class RichText {
public:
    // Stretches of text with their styles, tags removed; with `rich` off, one stretch of it all.
    static std::vector<TextSpan> Parse(std::string_view text, bool rich = true);
    // The text without its tags.
    static std::string Strip(std::string_view text);
    // Characters (code points) shown, tags not counted.
    static size_t VisibleLength(std::string_view text);
    // The first `visible` shown characters with every tag before the cut, and closing tags for
    // those still open, so a partly revealed text never shows half a tag.
    static std::string Prefix(std::string_view text, size_t visible);
    // Bytes of the UTF-8 sequence starting at `pos` (1 for a stray byte).
    static size_t CodePointLength(std::string_view text, size_t pos);
};

}  // namespace engine
