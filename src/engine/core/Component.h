#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class RectTransform;

// Anything attached to a game object. Plain components have no lifecycle; behaviours do.
class Component : public Object {
public:
    GameObject* gameObject() const { return owner_; }
    RectTransform& transform() const;
    const std::string& name() const;

    // Called by the owner when its active-in-hierarchy state changes, and on destruction.
    virtual void HandleActivated() {}
    virtual void HandleDeactivated() {}
    virtual void HandleDestroying() {}

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

}  // namespace engine
