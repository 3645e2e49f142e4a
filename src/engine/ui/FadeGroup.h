#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ViewChanges.h"
#include "engine/serial/Reflect.h"

namespace engine {

class GameObject;

// Settings for a whole subtree: its opacity (multiplied into everything drawn below), whether its
// buttons react, and whether its graphics catch pointer presses at all. Groups nest by
// multiplying alphas and and-ing switches, unless a group ignores the groups above it.
class FadeGroup : public Behaviour {
    ENGINE_CLASS(FadeGroup, Behaviour)
public:
    ~FadeGroup() override;

    float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float a);
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { ViewChanges::Set(interactable_, on); }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { ViewChanges::Set(blocksRaycasts_, on); }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ViewChanges::Set(ignoreParentGroups_, on); }

    // Whether the enabled groups on `object` and above let its buttons react.
    static bool AllowsInteraction(const GameObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
