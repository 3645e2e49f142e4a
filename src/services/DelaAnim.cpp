/*
 * Grows the object from zero to full size with a slight overshoot; both callbacks kill the stored
 * tween, so a quick off and on never leaves two running.
 */
#include "services/DelaAnim.h"

#include <glm/vec3.hpp>

#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(DelaAnim, "stockroom.DelaAnim") {}

void DelaAnim::OnEnable() {
    popIn_.Kill();
    transform().SetLocalScale(glm::vec3(0));
    popIn_ =
        engine::Tweens::Scale(transform(), 1.0f, kDuration).SetDelay(kDelay).SetEase(engine::Ease::OutBack);
}

void DelaAnim::OnDisable() {
    popIn_.Kill();
}

}  // namespace stockroom
