#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Tween.h"

namespace stockroom {

// Makes a window bounce in each time it is shown.
class WindowShowAction : public engine::Behaviour {
    ENGINE_CLASS(WindowShowAction, engine::Behaviour)
public:
    static constexpr float kStartScale = 0.4f;
    static constexpr float kDuration = 0.4f;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween bounce_;
};

}  // namespace stockroom
