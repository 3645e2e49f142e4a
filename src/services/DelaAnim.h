#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"
#include "engine/tween/Tween.h"

namespace stockroom {

// Makes its object pop in a moment after each time it is switched on.
class DelaAnim : public engine::Behaviour {
    ENGINE_CLASS(DelaAnim, engine::Behaviour)
public:
    static constexpr float kDelay = 0.75f;
    static constexpr float kDuration = 0.4f;

    void OnEnable() override;
    // A pending pop-in is dropped, so the next enabling starts over.
    void OnDisable() override;

private:
    engine::Tween popIn_;
};

}  // namespace stockroom
