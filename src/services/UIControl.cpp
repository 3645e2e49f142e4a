/*
 * Clears earlier tweens and the scale before starting a pulse, so repeated calls neither stack
 * pulses nor begin from a half-shrunk size.
 */
#include "services/UIControl.h"

#include <glm/vec3.hpp>

#include "engine/tween/Tweens.h"

namespace stockroom {

void UIControl::ScaleAnimation(engine::RectTransform& transform, bool isPlay) {
    engine::Tweens::Kill(&transform, false);
    transform.SetLocalScale(glm::vec3(1));
    if (isPlay) {
        engine::Tweens::Scale(transform, kPulseScale, kPulseDuration).SetLoops(-1, engine::LoopType::Yoyo);
    }
}

}  // namespace stockroom
