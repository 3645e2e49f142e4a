#include "engine/ui/UiTweens.h"

#include <glm/vec4.hpp>

#include "engine/tween/Tweens.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

glm::vec4 ToVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color ToColor(glm::vec4 v) {
    return {v.r, v.g, v.b, v.a};
}

}  // namespace

Tween UiTweens::Fade(FadeGroup& group, float alpha, float duration) {
    FadeGroup* g = &group;
    return Tweens::To([g] { return g->alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration)
        .SetTarget(g);
}

Tween UiTweens::Fade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Tweens::Fade([g] { return ToVec(g->color()); }, [g](glm::vec4 c) { g->SetColor(ToColor(c)); },
                        alpha, duration)
        .SetTarget(g);
}

Tween UiTweens::ColorTo(Graphic& graphic, Color end, float duration) {
    Graphic* g = &graphic;
    return Tweens::To([g] { return ToVec(g->color()); }, [g](glm::vec4 c) { g->SetColor(ToColor(c)); },
                      ToVec(end), duration)
        .SetTarget(g);
}

Tween UiTweens::FillAmount(Image& image, float amount, float duration) {
    Image* i = &image;
    return Tweens::To([i] { return i->fillAmount(); }, [i](float a) { i->SetFillAmount(a); }, amount,
                      duration)
        .SetTarget(i);
}

Tween UiTweens::Type(Text& text, std::string content, float duration, bool richText) {
    Text* t = &text;
    t->SetText("");
    return Tweens::Type([t](const std::string& s) { t->SetText(s); }, std::move(content), duration, richText)
        .SetTarget(t);
}

}  // namespace engine
