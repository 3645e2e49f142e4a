/*
 * Breaks styled spans into lines of measured fragments, places them as runs in a rect, and renders
 * runs into one ARGB picture. Layout feeds the spans to LineBreaker in order, takes its lines with
 * Finish, drops those that do not fit when truncating, then aligns the rest and merges neighbours
 * of equal style. Rasterize is a separate step, so a caller may recolour the runs in between.
 * Positions and widths are in output pixels, with y counted down from the rect's top.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

struct Fragment {
    std::string text;
    TTF_Font* face;
    Color color;
    float width;
};

struct Line {
    std::vector<Fragment> fragments;
    float width = 0;
};

// A missing face, empty text or a failed measurement counts as 0, so layout carries on.
float Measure(TTF_Font* face, const std::string& text) {
    if (face == nullptr || text.empty()) {
        return 0;
    }
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return static_cast<float>(w);
}

// Gathers a word in progress (word_) and the blanks before it (pending_). Neither joins a line
// until FlushWord knows whether the word fits. A word may hold fragments of several spans, so a
// style change inside it is no break point. The settings are kept by reference and must outlive
// the breaker.
class LineBreaker {
public:
    LineBreaker(const TextLayoutSettings& s) : s_(s), maxWidth_(s.rectSize.x * s.scale) {
        // Starting with one line keeps lines_.back() valid and gives empty text the height of a
        // line.
        lines_.emplace_back();
    }

    // Rounds to a whole pixel size of at least 1: size 14 at scale 1.5 asks for 21. Span flags add
    // to the base style and cannot remove it. s_.font must be set; Layout checks that first.
    TTF_Font* FaceFor(const TextStyle& style) const {
        float size = style.size.value_or(s_.fontSize) * s_.scale;
        int flags = s_.baseStyle | (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
        return s_.font->Face(std::max(1, static_cast<int>(std::lround(size))), flags);
    }

    void AddSpan(const TextSpan& span) {
        TTF_Font* face = FaceFor(span.style);
        Color color = span.style.color.value_or(s_.color);
        const std::string& t = span.text;
        size_t i = 0;
        while (i < t.size()) {
            char c = t[i];
            if (c == '\n') {
                FlushWord();
                NewLine(false);
                ++i;
                continue;
            }
            if (c == '\r') {
                ++i;
                continue;
            }
            bool space = c == ' ' || c == '\t';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && t[j] != '\r' && ((t[j] == ' ' || t[j] == '\t') == space)) {
                ++j;
            }
            std::string piece = t.substr(i, j - i);
            std::replace(piece.begin(), piece.end(), '\t', ' ');
            Fragment f{piece, face, color, Measure(face, piece)};
            if (space) {
                FlushWord();
                pendingWidth_ += f.width;
                pending_.push_back(std::move(f));
            } else {
                wordWidth_ += f.width;
                word_.push_back(std::move(f));
            }
            i = j;
        }
    }

    // Blanks still pending are dropped, as NewLine does too, so trailing spaces do not shift
    // centred or right-aligned lines. The lines are moved out, so this is the last call.
    std::vector<Line> Finish() {
        FlushWord();
        return std::move(lines_);
    }

private:
    void NewLine(bool wrapped) {
        pending_.clear();
        pendingWidth_ = 0;
        lines_.emplace_back();
        wrapped_ = wrapped;
    }

    void Append(Fragment f) {
        Line& line = lines_.back();
        line.width += f.width;
        line.fragments.push_back(std::move(f));
    }

    void FlushWord() {
        if (word_.empty()) {
            return;
        }
        Line* line = &lines_.back();
        // At a width of 100, a line of 60, a blank of 5 and a word of 40 come to 105 and wrap. The
        // 0.01 absorbs rounding in the sums. An empty line does not wrap here, as that would only
        // leave a blank line behind.
        if (s_.wrap && !line->fragments.empty() &&
            line->width + pendingWidth_ + wordWidth_ > maxWidth_ + 0.01f) {
            NewLine(true);
            line = &lines_.back();
        }
        // Spaces that ended a wrapped line are not carried to the next one.
        if (!line->fragments.empty() || !wrapped_) {
            for (auto& p : pending_) {
                Append(std::move(p));
            }
        }
        pending_.clear();
        pendingWidth_ = 0;
        if (s_.wrap && lines_.back().width + wordWidth_ > maxWidth_ + 0.01f) {
            BreakWord();
        } else {
            for (auto& f : word_) {
                Append(std::move(f));
            }
        }
        word_.clear();
        wordWidth_ = 0;
    }

    // A word wider than the line: as many characters per line as fit, at least one.
    void BreakWord() {
        // Characters 10 wide in a width of 25 go two to a line, since 20 + 10 exceeds 25. Each
        // fragment continues on the line the previous one ended on, so a word of mixed styles
        // breaks as one.
        for (auto& f : word_) {
            std::string piece;
            float pieceWidth = 0;
            size_t i = 0;
            while (i < f.text.size()) {
                size_t n = RichText::CodePointLength(f.text, i);
                std::string ch = f.text.substr(i, n);
                float w = Measure(f.face, ch);
                bool lineHasContent = !lines_.back().fragments.empty() || !piece.empty();
                if (lineHasContent && lines_.back().width + pieceWidth + w > maxWidth_ + 0.01f) {
                    if (!piece.empty()) {
                        Append(Fragment{piece, f.face, f.color, pieceWidth});
                    }
                    NewLine(true);
                    piece.clear();
                    pieceWidth = 0;
                }
                piece += ch;
                pieceWidth += w;
                i += n;
            }
            if (!piece.empty()) {
                Append(Fragment{piece, f.face, f.color, pieceWidth});
            }
        }
    }

    const TextLayoutSettings& s_;
    float maxWidth_;
    std::vector<Line> lines_;
    std::vector<Fragment> word_;
    float wordWidth_ = 0;
    std::vector<Fragment> pending_;
    float pendingWidth_ = 0;
    bool wrapped_ = false;
};

}  // namespace

TextLayoutResult TextLayout::Layout(const std::vector<TextSpan>& spans, const TextLayoutSettings& s) {
    TextLayoutResult result;
    if (s.font == nullptr) {
        return result;
    }
    LineBreaker breaker(s);
    TTF_Font* baseFace = breaker.FaceFor(TextStyle{});
    if (baseFace == nullptr) {
        return result;
    }
    for (const auto& span : spans) {
        breaker.AddSpan(span);
    }
    std::vector<Line> lines = breaker.Finish();

    struct Metrics {
        float ascent, box;
    };
    std::vector<Metrics> metrics;
    float rectHeight = s.rectSize.y * s.scale;
    float total = 0;
    for (const Line& line : lines) {
        int ascent = 0;
        int skip = 0;
        // An empty line takes its height from the base face, so consecutive line breaks leave
        // space.
        if (line.fragments.empty()) {
            ascent = TTF_FontAscent(baseFace);
            skip = TTF_FontLineSkip(baseFace);
        }
        for (const Fragment& f : line.fragments) {
            ascent = std::max(ascent, TTF_FontAscent(f.face));
            skip = std::max(skip, TTF_FontLineSkip(f.face));
        }
        float box = static_cast<float>(skip) * s.lineSpacing;
        // Stops at the first line that does not fit, even if a later one is shorter; half a pixel
        // of overshoot is allowed. With a height of 100 and boxes of 40, the third would reach
        // 120, so two are kept.
        if (s.truncate && total + box > rectHeight + 0.5f) {
            result.truncated = true;
            break;
        }
        metrics.push_back({static_cast<float>(ascent), box});
        total += box;
    }
    lines.resize(metrics.size());

    glm::vec2 align = AlignmentFraction(s.alignment);
    float maxWidth = s.rectSize.x * s.scale;
    // Shares out the spare height: 100 - 80 at a fraction of 0.5 starts at 10. Untruncated lines
    // taller than the rect make it negative, so they start above the rect unless the fraction is
    // 0.
    float y = (rectHeight - total) * align.y;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float x = (maxWidth - line.width) * align.x;
        result.lineWidths.push_back(line.width);
        result.width = std::max(result.width, line.width);
        for (const Fragment& f : line.fragments) {
            // A fragment joins the previous run if face, colour and top match and it starts where
            // that run ends, so words and blanks in one style are rendered in a single call.
            if (!result.runs.empty() && result.runs.back().face == f.face &&
                result.runs.back().color == f.color &&
                result.runs.back().y == y + metrics[li].ascent - TTF_FontAscent(f.face) &&
                std::abs(result.runs.back().x + result.runs.back().width - x) < 0.01f) {
                result.runs.back().text += f.text;
                result.runs.back().width += f.width;
            } else {
                // Tops are lowered by the ascent difference so mixed sizes share a baseline: line
                // ascent 30 and face ascent 20 put the run 10 below the line's top.
                result.runs.push_back(PlacedRun{f.text, f.face, f.color, x,
                                                y + metrics[li].ascent - TTF_FontAscent(f.face), f.width});
            }
            x += f.width;
        }
        y += metrics[li].box;
    }
    result.height = total;
    return result;
}

namespace {

constexpr float kFarPixels = 1 << 24;
// A text's picture larger than this a side is not drawn: it would cost hundreds of megabytes.
constexpr int kMaxPictureSide = 8192;

}  // namespace

// Renders each visible run to its own surface, sizes the picture to their joint bounds and blends
// them in. Returns null when nothing is visible or the picture would be too large, and then leaves
// origin untouched. The surfaces in rendered are owned here and freed before each return.
std::shared_ptr<PixelImage> TextLayout::Rasterize(const TextLayoutResult& layout, glm::vec2& origin) {
    struct Rendered {
        SDL_Surface* surface;
        int x, y;
        float alpha;
    };
    std::vector<Rendered> rendered;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
    for (const PlacedRun& run : layout.runs) {
        if (run.face == nullptr || run.text.find_first_not_of(' ') == std::string::npos || run.color.a <= 0) {
            continue;
        }
        // A run this far off the origin (a box sized past all reason) is on no picture, and its
        // place would not fit an int.
        if (!(std::abs(run.x) < kFarPixels && std::abs(run.y) < kFarPixels)) {
            // A NaN position ends up here too, since the test is a negated "less than".
            continue;
        }
        Rgba8 c = Rgba8::From(run.color);
        // Rendered opaque; the run's own alpha is applied during blending.
        SDL_Surface* s = TTF_RenderUTF8_Blended(run.face, run.text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (s == nullptr) {
            continue;
        }
        if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            if (converted == nullptr) {
                continue;
            }
            s = converted;
        }
        int x = static_cast<int>(std::floor(run.x));
        int y = static_cast<int>(std::floor(run.y));
        rendered.push_back({s, x, y, run.color.a});
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + s->w);
        y1 = std::max(y1, y + s->h);
    }
    if (rendered.empty() || x1 <= x0 || y1 <= y0) {
        for (auto& r : rendered) {
            SDL_FreeSurface(r.surface);
        }
        return nullptr;
    }
    int w = x1 - x0;
    int h = y1 - y0;
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        for (auto& r : rendered) {
            SDL_FreeSurface(r.surface);
        }
        return nullptr;
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0);
    for (auto& r : rendered) {
        SDL_LockSurface(r.surface);
        for (int sy = 0; sy < r.surface->h; ++sy) {
            // Source rows are stepped by pitch in bytes, as SDL may pad them; the picture's rows
            // are packed.
            const uint32_t* src = reinterpret_cast<const uint32_t*>(
                static_cast<const char*>(r.surface->pixels) + static_cast<size_t>(sy) * r.surface->pitch);
            uint32_t* dst = pixels.data() + static_cast<size_t>(r.y - y0 + sy) * w + (r.x - x0);
            for (int sx = 0; sx < r.surface->w; ++sx) {
                uint32_t sp = src[sx];
                float sa = static_cast<float>(sp >> 24) / 255.0f * r.alpha;
                // Skipping these also keeps oa above 0 for the division in mix.
                if (sa <= 0) {
                    continue;
                }
                uint32_t dp = dst[sx];
                float da = static_cast<float>(dp >> 24) / 255.0f;
                float oa = sa + da * (1 - sa);
                // Source-over on colours not premultiplied by alpha: 200 at alpha 0.5 over an
                // opaque 100 gives (200 * 0.5 + 100 * 0.5) / 1 = 150.
                auto mix = [&](int shift) {
                    float s = static_cast<float>((sp >> shift) & 0xFF);
                    float d = static_cast<float>((dp >> shift) & 0xFF);
                    return static_cast<uint32_t>(std::lround((s * sa + d * da * (1 - sa)) / oa)) & 0xFF;
                };
                uint32_t a = static_cast<uint32_t>(std::lround(oa * 255.0f));
                dst[sx] = (a << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
            }
        }
        SDL_UnlockSurface(r.surface);
        SDL_FreeSurface(r.surface);
    }
    origin = {static_cast<float>(x0), static_cast<float>(y0)};
    return std::make_shared<PixelImage>(w, h, std::move(pixels));
}

}  // namespace engine
