#pragma once

#include "engine/core/Behaviour.h"

namespace stockroom {

// A marker that scene templates may carry on red dots; it does nothing.
class RedDotControl : public engine::Behaviour {};

}  // namespace stockroom
