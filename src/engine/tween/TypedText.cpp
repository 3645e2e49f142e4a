/*
 * Cuts a text once, at construction, into an ordered list of pieces, each a byte range of the
 * stored string, and rebuilds prefixes from that list. Split walks the string and asks ReadTag at
 * each '<' when rich text is on; what ReadTag refuses is split off as a plain character. Prefix
 * replays the pieces until enough characters are out, then closes the tags left on its stack. The
 * pieces cover the string in order and without gaps, so copying their ranges reproduces it.
 */
#include "engine/tween/TypedText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {
namespace {

bool IsHex(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Digits with at most one decimal point, not at either end.
bool IsNumber(std::string_view s) {
    if (s.empty() || s.front() == '.' || s.back() == '.') {
        return false;
    }
    int points = 0;
    for (unsigned char c : s) {
        if (c == '.') {
            ++points;
        } else if (std::isdigit(c) == 0) {
            return false;
        }
    }
    return points <= 1;
}

// Bytes in the UTF-8 sequence starting at `at`; a stray byte counts as one character.
size_t CodePointLength(const std::string& s, size_t at) {
    auto lead = static_cast<unsigned char>(s[at]);
    // A lead byte of 0xC3 announces two bytes and 0xE2 three; continuation bytes lie below 0xC0
    // and so count alone.
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    size_t n = 1;
    // A broken sequence ends early: 0xE2 followed by 'a' gives length 1, and 'a' keeps its own
    // piece.
    while (n < length && at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

}  // namespace

TypedText::TypedText(std::string text, bool richText) : text_(std::move(text)) {
    Split(richText);
}

bool TypedText::ReadTag(size_t at, Piece& piece) const {
    // The nearest '>' ends the candidate. In "a < b <b>" the first '<' yields the body " b <b",
    // which matches nothing, so Split moves on by one character and still finds the real tag.
    size_t close = text_.find('>', at);
    if (close == std::string::npos) {
        return false;
    }
    std::string_view body(text_.data() + at + 1, close - at - 1);
    // The range is filled in before the tag is known to be valid, so the piece means something
    // only when the result is true.
    piece.begin = at;
    piece.length = close - at + 1;
    if (body == "/b" || body == "/i" || body == "/color" || body == "/size") {
        piece.kind = Kind::Close;
        piece.tag = std::string(body.substr(1));
        return true;
    }
    piece.kind = Kind::Open;
    if (body == "b" || body == "i") {
        piece.tag = std::string(body);
        return true;
    }
    constexpr std::string_view kColour = "color=#";
    if (body.starts_with(kColour)) {
        std::string_view hex = body.substr(kColour.size());
        if ((hex.size() == 6 || hex.size() == 8) && IsHex(hex)) {
            piece.tag = "color";
            return true;
        }
        return false;
    }
    constexpr std::string_view kSize = "size=";
    // "size=12.5" passes, while "size=.5" and "size=-3" stay plain text.
    if (body.starts_with(kSize) && IsNumber(body.substr(kSize.size()))) {
        piece.tag = "size";
        return true;
    }
    return false;
}

void TypedText::Split(bool richText) {
    size_t at = 0;
    while (at < text_.size()) {
        Piece piece;
        if (richText && text_[at] == '<' && ReadTag(at, piece)) {
            at += piece.length;
            pieces_.push_back(std::move(piece));
            continue;
        }
        size_t length = CodePointLength(text_, at);
        pieces_.push_back(Piece{Kind::Character, at, length, {}});
        at += length;
        ++visibleCount_;
    }
}

std::string TypedText::Prefix(size_t count) const {
    if (count >= visibleCount_) {
        return text_;
    }
    std::string out;
    std::vector<const std::string*> open;
    size_t shown = 0;
    for (const Piece& piece : pieces_) {
        // Tested before appending, so tags after the last shown character are left out: two
        // characters of "<b>ab</b>c" append "<b>ab", and the loop at the end adds the closer.
        if (shown == count) {
            break;
        }
        out.append(text_, piece.begin, piece.length);
        switch (piece.kind) {
            case Kind::Character:
                ++shown;
                break;
            case Kind::Open:
                open.push_back(&piece.tag);
                break;
            case Kind::Close: {
                // The innermost open tag of that name, even when the text nests them badly.
                auto it = std::find_if(open.rbegin(), open.rend(), [&](auto* t) { return *t == piece.tag; });
                if (it != open.rend()) {
                    // A reverse iterator's base is one element further on, hence the step: with b
                    // and i open, closing b would otherwise erase i.
                    open.erase(std::next(it).base());
                }
                break;
            }
        }
    }
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        out += "</" + **it + ">";
    }
    return out;
}

}  // namespace engine
