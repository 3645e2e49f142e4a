#pragma once

#include "engine/serial/Json.h"

namespace engine {

class Component;
class GameObject;

// What a field converter asks while it writes a value: how a reference to a live object or
// component is spelled (a path inside the tree being written, or something else for targets
// outside it). Neither target is null.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    virtual Json WriteObject(const GameObject& target) = 0;
    virtual Json WriteComponent(const Component& target) = 0;
};

}  // namespace engine
