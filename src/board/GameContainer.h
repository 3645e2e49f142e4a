#pragma once

#include "engine/core/Behaviour.h"

namespace stockroom {

// A marker that board templates may carry; it does nothing.
class GameContainer : public engine::Behaviour {};

}  // namespace stockroom
