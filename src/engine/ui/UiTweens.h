#pragma once

#include <string>

#include "engine/render/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class FadeGroup;
class Graphic;
class Image;
class Text;

// Tweens of user-interface values, each bound to its component so that it stops silently when the
// component (or its object) is destroyed.
class UiTweens {
public:
    // A fade group's alpha.
    static Tween Fade(FadeGroup& group, float alpha, float duration);
    // A graphic's alpha only, so that a colour tween may run alongside.
    static Tween Fade(Graphic& graphic, float alpha, float duration);
    static Tween ColorTo(Graphic& graphic, Color end, float duration);
    static Tween FillAmount(Image& image, float amount, float duration);
    // Types `text` into the text component one visible character at a time, never cutting a
    // rich-text tag; the text is cleared first.
    static Tween Type(Text& text, std::string content, float duration, bool richText = true);
};

}  // namespace engine
