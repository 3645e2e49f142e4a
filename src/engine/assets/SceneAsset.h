#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/PrefabData.h"

namespace engine {

class AssetCatalogue;
class GameObject;

// A scene loaded from a ".scene" file: a list of roots in the prefab format, each of which may
// be marked to survive scene loads (docs/assets.md). Checked as a prefab is when it loads.
class SceneAsset {
public:
    static constexpr std::string_view kAssetTypeName = "scene";
    static bool AcceptsExtension(std::string_view ext) { return ext == ".scene"; }
    static std::shared_ptr<SceneAsset> Decode(std::span<const std::byte> bytes, const std::string& address);
    void Resolve(AssetCatalogue& catalogue);

    const std::string& address() const { return data_.source(); }
    const PrefabData& data() const { return data_; }

    // Adds the scene's roots to the current world, after the roots already there.
    std::vector<GameObject*> Build() const;

private:
    explicit SceneAsset(PrefabData data) : data_(std::move(data)) {}

    PrefabData data_;
    AssetCatalogue* catalogue_ = nullptr;
};

}  // namespace engine
