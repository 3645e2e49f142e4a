#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"

namespace engine {

// Clips everything drawn below it (and itself) to its rect: nothing outside shows, and nothing
// outside catches pointer presses. A rotated mask clips to the upright box around it.
class RectMask : public Behaviour {
    ENGINE_CLASS(RectMask, Behaviour)
public:
    ~RectMask() override;
};

}  // namespace engine
