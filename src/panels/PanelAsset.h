#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class PrefabAsset;
}  // namespace engine

namespace stockroom {

// What the asset-request hook yields for a panel class: the template its instance is copied
// from, a loaded prefab ("UIPrefabs/<class>.prefab") or a live object. Empty means no asset.
class PanelAsset {
public:
    PanelAsset() = default;
    PanelAsset(std::shared_ptr<engine::PrefabAsset> prefab) : prefab_(std::move(prefab)) {}
    PanelAsset(engine::GameObject* object) : object_(object) {}
    PanelAsset(engine::Ref<engine::GameObject> object) : object_(std::move(object)) {}

    // A prefab, or a live object that still exists.
    explicit operator bool() const { return prefab_ != nullptr || static_cast<bool>(object_); }
    const std::shared_ptr<engine::PrefabAsset>& prefab() const { return prefab_; }
    const engine::Ref<engine::GameObject>& object() const { return object_; }

    // The root's own switch. Throw engine::NullReferenceError for an empty asset.
    bool RootActive() const;
    void SetRootActive(bool active) const;
    // Whether the root carries a panel component.
    bool RootHasPanel() const;
    // A copy under `parent`, keeping its local values there (engine::Instantiate).
    engine::GameObject* Instantiate(engine::GameObject* parent) const;

private:
    std::shared_ptr<engine::PrefabAsset> prefab_;
    engine::Ref<engine::GameObject> object_;
};

}  // namespace stockroom
