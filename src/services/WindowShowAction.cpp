#include "services/WindowShowAction.h"

#include <glm/vec3.hpp>

#include "engine/core/RectTransform.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Tweens.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(WindowShowAction, "stockroom.WindowShowAction") {}

void WindowShowAction::OnEnable() {
    bounce_.Kill();
    transform().SetLocalScale(glm::vec3(kStartScale));
    bounce_ = engine::Tweens::Scale(transform(), 1.0f, kDuration).SetEase(engine::Ease::OutBounce);
}

// Nothing goes on scaling a window while it is hidden.
void WindowShowAction::OnDisable() {
    bounce_.Kill();
}

}  // namespace stockroom
