#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/ReadContext.h"

namespace engine {

// Reads references among live objects: below one root (a prefab's new copy), or from the first
// step among a list of roots (a scene). A copy of a live object may also refer to objects outside
// itself, written as {"instanceId": N}; files may not.
class TreeReadContext final : public ReadContext {
public:
    TreeReadContext(GameObject& root, AssetCatalogue& catalogue, bool allowOutside);
    TreeReadContext(std::vector<GameObject*> roots, AssetCatalogue& catalogue);
    // The current world's scene, its assets resolved in `catalogue`.
    static TreeReadContext ForScene(AssetCatalogue& catalogue);

    AssetCatalogue& catalogue() override { return *catalogue_; }
    GameObject* ResolveObject(const Json& ref) override;
    Component* ResolveComponent(const Json& ref, std::type_index wanted) override;
    std::shared_ptr<void> KeptAsset(const Json& ref) override;
    // The assets the writing context kept (TreeWriteContext::keptAssets).
    void SetKeptAssets(const std::vector<std::shared_ptr<void>>* kept) { kept_ = kept; }

private:
    GameObject* Walk(const ObjectPath::Parsed& path, const std::string& text) const;
    Object* Outside(const Json& ref) const;

    GameObject* root_ = nullptr;
    std::vector<GameObject*> roots_;
    AssetCatalogue* catalogue_;
    bool allowOutside_ = false;
    const std::vector<std::shared_ptr<void>>* kept_ = nullptr;
};

}  // namespace engine
