/*
 * Turns the text and its settings into a picture for drawing and into sizes for layout. Both paths
 * parse the markup and lay it out, drawing at the output's pixel scale and measuring at scale 1.
 * Results are cached beside a key of the values they were made from, and setters do not clear
 * them: a changed value shows up as a different key on the next call. A new setting that affects
 * the result therefore has to join the key, or a stale picture or size is returned.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/render/ColorSerialTraits.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/MeshSink.h"

namespace engine {

const Font* Text::ActiveFont() const {
    return font_ ? font_.get() : Font::Default().get();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    // Read before the font is moved from on the next line, which leaves the pointer empty.
    std::string address = font ? font->address() : std::string();
    font_ = AssetRef<Font>(std::move(address), std::move(font));
    ViewChanges::Note();
}

TextLayoutSettings Text::Settings(float scale, glm::vec2 rectSize, bool wrap, bool truncate) const {
    TextLayoutSettings s;
    s.font = ActiveFont();
    s.fontSize = fontSize_;
    s.scale = scale;
    s.baseStyle =
        (fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldItalic ? TTF_STYLE_BOLD : 0) |
        (fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldItalic ? TTF_STYLE_ITALIC : 0);
    // Laid out opaque, with the alpha applied when drawing, so fading the text does not remake its
    // picture.
    s.color = color().WithAlpha(1);
    s.alignment = alignment_;
    s.lineSpacing = lineSpacing_;
    s.wrap = wrap;
    s.truncate = truncate;
    s.rectSize = rectSize;
    return s;
}

float Text::Measure(int axis) const {
    glm::vec2 size = transform().rect().size();
    // Width is measured without wrapping and ignores the rect; height depends on the rect's width
    // but not on its height, which a layout may be about to set from this very result. Alignment,
    // scale and colour are held fixed, so changing them does not cause a new measurement.
    CacheKey key{text_,
                 ActiveFont(),
                 fontSize_,
                 fontStyle_,
                 Alignment::UpperLeft,
                 richText_,
                 lineSpacing_,
                 axis == 1 && wrap_,
                 false,
                 axis == 1 ? glm::vec2(size.x, 0) : glm::vec2(0),
                 1,
                 Color::White()};
    // An unused key has no font, so the font test keeps it from passing for a stored result.
    if (key == measuredKey_[axis] && key.font != nullptr) {
        return measured_[axis];
    }
    // At scale 1 the layout's pixels equal reference units, so the result needs no conversion.
    TextLayoutResult r =
        TextLayout::Layout(RichText::Parse(text_, richText_), Settings(1, key.rectSize, key.wrap, false));
    measuredKey_[axis] = key;
    measured_[axis] = axis == 0 ? r.width : r.height;
    return measured_[axis];
}

float Text::preferredWidth() const {
    return Measure(0);
}
float Text::preferredHeight() const {
    return Measure(1);
}

Color Text::DrawColor() const {
    Color t = tint();
    return {t.r, t.g, t.b, t.a * color().a};
}

void Text::PopulateMesh(MeshSink& sink) {
    const Font* font = ActiveFont();
    if (font == nullptr || text_.empty()) {
        return;
    }
    Rect r = transform().rect();
    float scale = sink.pixelsPerUnit();
    // Opaque for the same reason as the face: the effect's own alpha is applied in AddEffect, and
    // changing it leaves the key as it was.
    Color effectColor = effect_ == Effect::None ? Color::Clear() : effectColor_.WithAlpha(1);
    CacheKey key{text_,        font,  fontSize_,          fontStyle_, alignment_, richText_,
                 lineSpacing_, wrap_, !verticalOverflow_, r.size(),   scale,      color().WithAlpha(1),
                 effectColor};
    if (!(key == drawnKey_)) {
        TextLayoutResult layout = TextLayout::Layout(RichText::Parse(text_, richText_),
                                                     Settings(scale, r.size(), wrap_, !verticalOverflow_));
        picture_ = TextLayout::Rasterize(layout, pictureOrigin_);
        // Drops the old effect picture, so none lingers once the effect is switched off.
        effectPicture_ = nullptr;
        if (effect_ != Effect::None) {
            // The same runs in one colour; each keeps its own alpha so a faded run fades its effect.
            for (PlacedRun& run : layout.runs) {
                run.color = effectColor.WithAlpha(run.color.a);
            }
            glm::vec2 origin;
            effectPicture_ = TextLayout::Rasterize(layout, origin);
        }
        // Stored even when the picture came out null, so text with nothing to show is not laid out
        // again each time.
        drawnKey_ = key;
    }
    if (!picture_) {
        return;
    }
    float w = picture_->width() / scale;
    float h = picture_->height() / scale;
    float left = r.x + pictureOrigin_.x / scale;
    // The picture's origin counts down from the rect's top, while y points up. At scale 2, with
    // the rect from 0 to 100, an origin of 10 and a picture 40 pixels high, the top is at 95 and
    // the bottom at 75.
    float top = r.y + r.height - pictureOrigin_.y / scale;
    Rect face{left, top - h, w, h};
    // Added before the face so that it lies underneath. It changes the sink's texture and part
    // colour, so both are set after it.
    AddEffect(sink, face);
    sink.SetTexture(picture_);
    sink.SetPartColor(Color::White());
    sink.AddRect(face, {0, 0}, {1, 1});
}

void Text::AddEffect(MeshSink& sink, const Rect& face) const {
    if (effect_ == Effect::None || !effectPicture_ || effectColor_.a <= 0) {
        return;
    }
    sink.SetTexture(effectPicture_);
    sink.SetPartColor(Color::White().WithAlpha(effectColor_.a));
    auto copy = [&](float dx, float dy) {
        sink.AddRect({face.x + dx, face.y + dy, face.width, face.height}, {0, 0}, {1, 1});
    };
    glm::vec2 d = effectDistance_;
    if (effect_ == Effect::Shadow) {
        copy(d.x, d.y);
        return;
    }
    // Steps of -d, 0 and d on each axis; an axis at zero distance has only 0, so no copy repeats.
    auto steps = [](float distance) {
        float a = std::abs(distance);
        return a > 0 ? std::vector<float>{-a, 0, a} : std::vector<float>{0};
    };
    // The sign of the distance does not matter here: (1, -1) gives nine combinations less the
    // centre, so eight copies, while (2, 0) gives two, at the left and right.
    for (float dy : steps(d.y)) {
        for (float dx : steps(d.x)) {
            if (dx != 0 || dy != 0) {
                copy(dx, dy);
            }
        }
    }
}

// The pictures, measurements and their keys are not listed, as they can be made again from these
// fields.
ENGINE_REGISTER_CLASS(Text, "engine.Text") {
    c.Field("text", &Text::text_);
    c.Field("font", &Text::font_);
    c.Field("fontSize", &Text::fontSize_);
    c.Field("fontStyle", &Text::fontStyle_);
    c.Field("alignment", &Text::alignment_);
    c.Field("richText", &Text::richText_);
    c.Field("lineSpacing", &Text::lineSpacing_);
    c.Field("wrap", &Text::wrap_);
    c.Field("verticalOverflow", &Text::verticalOverflow_);
    c.Field("effect", &Text::effect_);
    c.Field("effectColor", &Text::effectColor_);
    c.Field("effectDistance", &Text::effectDistance_);
}

}  // namespace engine
