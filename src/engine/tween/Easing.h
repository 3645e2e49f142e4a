#pragma once

#include <cstddef>

namespace engine {

// Penner's easing curves. Tweens default to OutQuad; sequences run their timeline Linear.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

class Easing {
public:
    // Maps the fraction of time played, 0..1, to the fraction of the change applied. Every curve
    // gives exactly 0 at 0 and exactly 1 at 1 so that tweens land on their end values; back and
    // elastic curves overshoot in between.
    static float Evaluate(Ease ease, float t);
    // Evaluate over `count` fractions in place, to the bit the same, with the curve chosen once.
    static void EvaluateAll(Ease ease, float* t, size_t count);
    static const char* Name(Ease ease);
};

}  // namespace engine
