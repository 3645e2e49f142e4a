/*
 * Builds interface tweens by handing TweenProperty a component, an end value, a duration and a
 * pair of lambdas that read and write one property. Colours cross into glm::vec4 and back on the
 * way. The typing tween goes through Tweens::Type instead, with a setter that captures the
 * component.
 */
#include "engine/ui/UiTweens.h"

#include <glm/vec4.hpp>

#include "engine/tween/PooledTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Colours ease as vectors, component by component.
glm::vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(glm::vec4 v) {
    return {v.r, v.g, v.b, v.a};
}

}  // namespace

// Each a pooled tween of the component: its plain getter and setter, called directly.
Tween UiTweens::Fade(FadeGroup& group, float alpha, float duration) {
    return TweenProperty(
        group, alpha, duration, [](FadeGroup& g) { return g.alpha(); },
        [](FadeGroup& g, float a) { g.SetAlpha(a); });
}

Tween UiTweens::Fade(Graphic& graphic, float alpha, float duration) {
    return TweenProperty(
        graphic, alpha, duration, [](Graphic& g) { return g.alpha(); },
        [](Graphic& g, float a) { g.SetAlpha(a); });
}

Tween UiTweens::ColorTo(Graphic& graphic, Color end, float duration) {
    return TweenProperty(
        graphic, ToVec(end), duration, [](Graphic& g) { return ToVec(g.color()); },
        [](Graphic& g, glm::vec4 c) { g.SetColor(ToColor(c)); });
}

Tween UiTweens::FillAmount(Image& image, float amount, float duration) {
    return TweenProperty(
        image, amount, duration, [](Image& i) { return i.fillAmount(); },
        [](Image& i, float a) { i.SetFillAmount(a); });
}

Tween UiTweens::Type(Text& text, std::string content, float duration, bool richText) {
    Text* t = &text;
    // Cleared during the call itself, so the old text is gone before the tween first runs.
    t->SetText("");
    // The setter holds a raw pointer, so SetTarget has to tie the tween to the component's life.
    return Tweens::Type([t](const std::string& s) { t->SetText(s); }, std::move(content), duration, richText)
        .SetTarget(t);
}

}  // namespace engine
