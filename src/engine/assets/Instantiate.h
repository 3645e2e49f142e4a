#pragma once

#include <memory>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class PrefabAsset;

// Copies of templates, made the one way for both kinds: the template is written in the prefab
// format and a fresh tree is built from that (PrefabBuilder). References inside the copied tree
// point into the copy; references to objects outside it keep pointing at the same objects. The
// copy keeps the template's active switches: made from an inactive template or under an inactive
// parent, it wakes nothing until switched on. Every component must be of a registered class.
// Failures throw SerialError and leave nothing behind.
//
// `worldPositionStays`: true keeps the template's world position, rotation and scale (for a
// prefab asset, its root values read as world values); false keeps its local values under the
// new parent. Without a parent the copy is a scene root at the template's world position.
GameObject* Instantiate(const GameObject& original);
GameObject* Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays = false);
GameObject* Instantiate(const PrefabAsset& prefab, GameObject* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const std::shared_ptr<PrefabAsset>& prefab, GameObject* parent = nullptr,
                        bool worldPositionStays = false);

// Copies the component's whole object and returns the copy's counterpart of the component.
Component* InstantiateComponent(const Component& original, GameObject* parent, bool worldPositionStays);
template <class T>
requires std::is_base_of_v<Component, T> &&
    (!std::is_same_v<T, Component>)T* Instantiate(const T& original, GameObject* parent = nullptr,
                                                  bool worldPositionStays = false) {
    return static_cast<T*>(InstantiateComponent(original, parent, worldPositionStays));
}

}  // namespace engine
