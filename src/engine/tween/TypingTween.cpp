/*
 * Turns eased progress into a rounded character count and hands the matching prefix to the setter.
 */
#include "engine/tween/TypingTween.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The largest size_t stands for nothing shown yet, so the first render writes even an empty
// prefix.
TypingTween::TypingTween(Setter setter, std::string text, bool richText, double duration)
    : TweenNode(duration),
      setter_(std::move(setter)),
      text_(std::move(text), richText),
      shown_(static_cast<size_t>(-1)) {}

void TypingTween::Render(int64_t loop, double u, bool) {
    if (!setter_) {
        return;
    }
    // Back and elastic curves overshoot; the text cannot.
    double progress = std::clamp(static_cast<double>(Progress(loop, u)), 0.0, 1.0);
    // With 10 characters, progress 0.26 shows 3.
    auto count = static_cast<size_t>(std::lround(progress * static_cast<double>(text_.visibleCount())));
    if (count == shown_) {
        return;
    }
    shown_ = count;
    Access([&] { setter_(text_.Prefix(count)); });
}

}  // namespace engine
