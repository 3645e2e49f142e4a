#pragma once

#include <memory>
#include <string>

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
    // An asset field: its address, or null for none. A copy made at run time keeps the very
    // asset instead, which may have no address at all.
    virtual Json WriteAsset(const std::string& address, const std::shared_ptr<void>& asset) {
        (void)asset;
        return address.empty() ? Json() : Json(address);
    }
};

}  // namespace engine
