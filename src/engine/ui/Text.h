#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/core/ViewChanges.h"
#include "engine/render/Font.h"
#include "engine/serial/EnumNames.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutSizeSource.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// UTF-8 text drawn inside its rect with a font at a size in reference units, aligned at one of
// nine positions, wrapped at spaces to the rect's width, optionally with rich-text tags. Lines that
// do not fit the rect's height are dropped unless vertical overflow is allowed. The picture is made
// at the output's resolution and remade only when something that shows changes.
// An effect draws the same lines once more under the face, in the effect colour (rich-text colour
// tags colour the face only): Shadow shifted by the effect distance (reference units, y up),
// Outline shifted by it in eight directions around the face.
class Text : public Graphic, public LayoutSizeSource {
    ENGINE_CLASS(Text, Graphic)
public:
    enum class FontStyle { Normal, Bold, Italic, BoldItalic };
    enum class Effect { None, Shadow, Outline };

    const std::string& text() const { return text_; }
    void SetText(std::string text) { ViewChanges::Set(text_, std::move(text)); }
    // The font drawn with; the default font when none is set.
    const std::shared_ptr<Font>& font() const { return font_.asset; }
    void SetFont(std::shared_ptr<Font> font);
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { ViewChanges::Set(fontSize_, size); }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { ViewChanges::Set(fontStyle_, s); }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { ViewChanges::Set(alignment_, a); }
    bool richText() const { return richText_; }
    void SetRichText(bool on) { ViewChanges::Set(richText_, on); }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { ViewChanges::Set(lineSpacing_, s); }
    // Wrap at the rect's width (true) or let lines run on.
    bool wrap() const { return wrap_; }
    void SetWrap(bool on) { ViewChanges::Set(wrap_, on); }
    // Let lines run past the rect's bottom (true) or drop those that do not fit.
    bool verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(bool on) { ViewChanges::Set(verticalOverflow_, on); }
    Effect effect() const { return effect_; }
    void SetEffect(Effect e) { ViewChanges::Set(effect_, e); }
    Color effectColor() const { return effectColor_; }
    void SetEffectColor(Color c) { ViewChanges::Set(effectColor_, c); }
    glm::vec2 effectDistance() const { return effectDistance_; }
    void SetEffectDistance(glm::vec2 d) { ViewChanges::Set(effectDistance_, d); }

    // Unwrapped width and, at the rect's current width, height; in reference units.
    float preferredWidth() const;
    float preferredHeight() const;

    // Colour is baked into the picture (rich-text colours replace it), so only alpha and tint are
    // left to the vertex colour.
    Color DrawColor() const override;
    void PopulateMesh(MeshSink& sink) override;
    float PreferredSize(int axis) const override { return axis == 0 ? preferredWidth() : preferredHeight(); }

private:
    struct CacheKey {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        Alignment alignment = Alignment::UpperLeft;
        bool richText = true;
        float lineSpacing = 1;
        bool wrap = true;
        bool truncate = true;
        glm::vec2 rectSize{0, 0};
        float scale = 0;
        Color color;
        Color effectColor = Color::Clear();  // opaque; clear without an effect
        bool operator==(const CacheKey&) const = default;
    };
    const Font* ActiveFont() const;
    TextLayoutSettings Settings(float scale, glm::vec2 rectSize, bool wrap, bool truncate) const;
    float Measure(int axis) const;
    void AddEffect(MeshSink& sink, const Rect& face) const;

    std::string text_;
    AssetRef<Font> font_;
    float fontSize_ = 28;
    FontStyle fontStyle_ = FontStyle::Normal;
    Alignment alignment_ = Alignment::UpperLeft;
    bool richText_ = true;
    float lineSpacing_ = 1;
    bool wrap_ = true;
    bool verticalOverflow_ = false;
    Effect effect_ = Effect::None;
    Color effectColor_{0, 0, 0, 0.5f};
    glm::vec2 effectDistance_{1, -1};

    CacheKey drawnKey_;
    std::shared_ptr<PixelImage> picture_;
    std::shared_ptr<PixelImage> effectPicture_;
    glm::vec2 pictureOrigin_{0, 0};
    mutable CacheKey measuredKey_[2];
    mutable float measured_[2] = {0, 0};
};

template <>
struct EnumNames<Text::FontStyle> {
    static constexpr std::string_view kNames[] = {"Normal", "Bold", "Italic", "BoldItalic"};
};

template <>
struct EnumNames<Text::Effect> {
    static constexpr std::string_view kNames[] = {"None", "Shadow", "Outline"};
};

}  // namespace engine
