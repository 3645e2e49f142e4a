/*
 * Splits marked-up text into styled stretches in one pass from left to right. A scanner keeps the
 * tags that are open and passes each literal stretch to a callback, which works out the style from
 * those tags and joins the stretch to the previous span when the styles match. Stripping runs the
 * same pass and drops the styles. Spans own their text, so the result may outlive the input.
 */
#include "engine/ui/RichText.h"

#include <charconv>

#include "engine/util/NumberText.h"

namespace engine {
namespace {

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing;
    Color color;
    float size = 0;
};

// A tag body (between the angle brackets) that the subset knows.
std::optional<Tag> Recognise(std::string_view body) {
    // An empty body, from "<>", is neither closing nor a known name and ends up as ordinary text.
    bool closing = !body.empty() && body[0] == '/';
    std::string_view name = closing ? body.substr(1) : body;
    if (name == "b") {
        return Tag{TagKind::Bold, closing, {}};
    }
    if (name == "i") {
        return Tag{TagKind::Italic, closing, {}};
    }
    // A closing tag carries no value: "/color" is known, while "/color=#ff0000" is not and stays
    // in the text.
    if (closing) {
        if (name == "color") {
            return Tag{TagKind::Color, true, {}};
        }
        if (name == "size") {
            return Tag{TagKind::Size, true, {}};
        }
        return std::nullopt;
    }
    if (name.starts_with("color=")) {
        auto c = Color::FromHex(name.substr(6));
        if (!c) {
            return std::nullopt;
        }
        return Tag{TagKind::Color, false, *c};
    }
    if (name.starts_with("size=")) {
        std::string_view digits = name.substr(5);
        float v = 0;
        // Written as !(v > 0) so that NaN is refused too. 1000 is accepted; 0 and 1001 leave the
        // tag as visible text.
        if (!NumberText::Parse(digits, v) || !(v > 0) || v > 1000) {
            return std::nullopt;
        }
        Tag t{TagKind::Size, false, {}};
        t.size = v;
        return t;
    }
    return std::nullopt;
}

// Walks text and tags, keeping the stack of open tags; `onText` gets each stretch of literal text
// while the stack holds the tags that apply to it.
struct Scanner {
    std::vector<Tag> open;

    // Goes from the oldest open tag to the newest, so the innermost wins: inside
    // <size=20><size=30> the size is 30, and after one </size> it is 20 again.
    TextStyle Style() const {
        TextStyle s;
        for (const Tag& t : open) {
            switch (t.kind) {
                case TagKind::Bold:
                    s.bold = true;
                    break;
                case TagKind::Italic:
                    s.italic = true;
                    break;
                case TagKind::Color:
                    s.color = t.color;
                    break;
                case TagKind::Size:
                    s.size = t.size;
                    break;
            }
        }
        return s;
    }

    bool CanApply(const Tag& t) const {
        if (!t.closing) {
            return true;
        }
        for (const Tag& o : open) {
            if (o.kind == t.kind) {
                return true;
            }
        }
        return false;
    }

    // Removes the newest open tag of the same kind, even from the middle of the stack, so tags may
    // overlap: in <b><i>x</b>y</i>, x is bold italic and y is italic.
    void Apply(const Tag& t) {
        if (!t.closing) {
            open.push_back(t);
            return;
        }
        for (size_t i = open.size(); i > 0; --i) {
            if (open[i - 1].kind == t.kind) {
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i - 1));
                return;
            }
        }
    }

    template <class OnText>
    void Run(std::string_view text, OnText&& onText) {
        size_t literalStart = 0;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                size_t close = text.find('>', i + 1);
                if (close != std::string_view::npos) {
                    auto tag = Recognise(text.substr(i + 1, close - i - 1));
                    // Without the second test, a closing tag that matches nothing would vanish
                    // from the text instead of being shown.
                    if (tag && CanApply(*tag)) {
                        if (i > literalStart) {
                            // Must come before the tag is applied, as the callback reads the style
                            // from the open tags.
                            onText(text.substr(literalStart, i - literalStart));
                        }
                        Apply(*tag);
                        i = close + 1;
                        literalStart = i;
                        continue;
                    }
                }
            }
            // Moves on by one byte, not past the '>', so a tag may start inside a failed one:
            // "a<c<b>" gives the literal "a<c" and then opens bold.
            ++i;
        }
        if (literalStart < text.size()) {
            onText(text.substr(literalStart));
        }
    }
};

}  // namespace

// Reads the length from the leading bits: 0xC3 shifted right by 5 is 6, so two bytes. A sequence
// that is cut short or lacks a continuation byte counts as 1, so a caller stepping by the result
// always advances. `pos` must lie inside the text.
size_t RichText::CodePointLength(std::string_view text, size_t pos) {
    unsigned char c = static_cast<unsigned char>(text[pos]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (pos + n > text.size()) {
        return 1;
    }
    for (size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return n;
}

std::vector<TextSpan> RichText::Parse(std::string_view text, bool rich) {
    std::vector<TextSpan> spans;
    if (!rich) {
        if (!text.empty()) {
            spans.push_back({std::string(text), {}});
        }
        return spans;
    }
    Scanner s;
    s.Run(text, [&](std::string_view literal) {
        TextStyle style = s.Style();
        // Joins stretches parted by tags without effect: "a<b></b>b" becomes the single span "ab".
        if (!spans.empty() && spans.back().style == style) {
            spans.back().text += literal;
        } else {
            spans.push_back({std::string(literal), style});
        }
    });
    return spans;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    for (auto& span : Parse(text)) {
        out += span.text;
    }
    return out;
}

}  // namespace engine
