#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"

namespace stockroom {

// A marker that board templates may carry; it does nothing.
class GameContainer : public engine::Behaviour {
    ENGINE_CLASS(GameContainer, engine::Behaviour)
};

}  // namespace stockroom
