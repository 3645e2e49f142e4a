#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class AssetCatalogue;
class GameObject;
class PrefabData;

// Makes live objects from prefab data. Everything is made switched off, below a holder that is
// not in the scene's active tree, with every field set; only then are the new roots moved to
// their place, so Awake sees its fields, and an instance made from an inactive template or under
// an inactive parent wakes nothing until switched on. A failure destroys all that was made and
// throws SerialError naming the file, the object path and the field.
class PrefabBuilder {
public:
    // World position, rotation and scale a new root takes when the world position stays.
    struct WorldPose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    struct Options {
        GameObject* parent = nullptr;
        bool worldPositionStays = false;
        // Unset: the prefab's own root values, read as world values.
        std::optional<WorldPose> pose;
        // Copies of live objects may refer to objects outside themselves.
        bool allowOutside = false;
        // Assets a copy of live objects kept by identity (TreeWriteContext::keptAssets).
        const std::vector<std::shared_ptr<void>>* keptAssets = nullptr;
    };

    // A prefab's one new root, placed under options.parent (null: a scene root).
    static GameObject* BuildPrefab(const PrefabData& data, AssetCatalogue& catalogue, const Options& options);
    // A scene's new roots, appended to the current world's roots in file order.
    static std::vector<GameObject*> BuildScene(const PrefabData& data, AssetCatalogue& catalogue);
};

}  // namespace engine
