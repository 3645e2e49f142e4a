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
    // Bytes of the UTF-8 sequence starting at `pos` (1 for a stray byte).
    static size_t CodePointLength(std::string_view text, size_t pos);
};

}  // namespace engine
