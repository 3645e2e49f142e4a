#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

// A marker that board templates may carry; it does nothing.
class GameControls : public engine::Behaviour {
    ENGINE_CLASS(GameControls, engine::Behaviour)
};

}  // namespace stockroom
