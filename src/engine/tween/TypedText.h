#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// A text split into visible characters (UTF-8 code points) and rich-text tags, so that typing it
// out can show a prefix of the characters without ever cutting a tag. The tags understood are
// those of our text component: <b>, <i>, <color=#rrggbb>, <color=#rrggbbaa>, <size=N> and their
// closers. Anything else, a lone '<' included, is plain text and types like any character.
class TypedText {
public:
    explicit TypedText(std::string text, bool richText = true);

    const std::string& text() const { return text_; }
    size_t visibleCount() const { return visibleCount_; }

    // The first `count` visible characters with every tag met on the way, followed by closers for
    // the tags still open, innermost first, so every prefix is balanced markup. All characters
    // give the text exactly as written.
    std::string Prefix(size_t count) const;

private:
    enum class Kind { Character, Open, Close };
    struct Piece {
        Kind kind;
        size_t begin;
        size_t length;
        std::string tag;  // name of an opening or closing tag: "b", "i", "color", "size"
    };

    void Split(bool richText);
    bool ReadTag(size_t at, Piece& piece) const;

    std::string text_;
    std::vector<Piece> pieces_;
    size_t visibleCount_ = 0;
};

}  // namespace engine
