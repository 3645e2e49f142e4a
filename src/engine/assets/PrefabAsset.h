#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/serial/Json.h"
#include "engine/serial/PrefabData.h"

namespace engine {

class AssetCatalogue;
class GameObject;

// A template loaded from a ".prefab" file (docs/assets.md). Loading checks every component
// type, field, value, reference and asset address, and loads the assets it refers to, so a
// damaged prefab fails its load with an error naming the file, the object path and the field.
class PrefabAsset {
public:
    static constexpr std::string_view kAssetTypeName = "prefab";
    static bool AcceptsExtension(std::string_view ext) { return ext == ".prefab"; }
    static std::shared_ptr<PrefabAsset> Decode(std::span<const std::byte> bytes, const std::string& address);
    // Checks values against `catalogue`, which also serves the instances' asset fields.
    void Resolve(AssetCatalogue& catalogue);

    // A prefab from JSON, checked against `catalogue`; for tools and tests.
    static std::shared_ptr<PrefabAsset> FromJson(const Json& root, const std::string& source,
                                                 AssetCatalogue& catalogue);

    const std::string& address() const { return data_.source(); }
    const PrefabData& data() const { return data_; }
    const PrefabNode& root() const { return data_.roots().front(); }

    // The root's own switch. Switching it off before instantiating makes an instance that
    // starts switched off, whatever the file says.
    bool rootActive() const { return root().active; }
    void SetRootActive(bool active) { data_.roots().front().active = active; }
    // Whether the root carries a component of class T (or a subclass), registered or not.
    bool RootHas(std::type_index type) const;
    template <class T>
    bool RootHas() const {
        return RootHas(typeid(T));
    }

    // A new instance; see engine::Instantiate.
    GameObject* Instantiate(GameObject* parent = nullptr, bool worldPositionStays = false) const;

private:
    explicit PrefabAsset(PrefabData data) : data_(std::move(data)) {}

    PrefabData data_;
    AssetCatalogue* catalogue_ = nullptr;
};

}  // namespace engine
