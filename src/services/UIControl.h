#pragma once

#include "engine/core/RectTransform.h"

namespace stockroom {

// Pulses a transform's scale to draw the eye to it.
class UIControl {
public:
    static constexpr float kPulseScale = 0.95f;
    static constexpr float kPulseDuration = 1.0f;

    // Stops every tween on `transform` (without completing it) and puts its scale back to 1;
    // with `isPlay`, starts an endless pulse down to 0.95 and back, 1 s each way.
    static void ScaleAnimation(engine::RectTransform& transform, bool isPlay);
};

}  // namespace stockroom
