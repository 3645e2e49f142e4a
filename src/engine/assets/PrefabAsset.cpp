/*
 * Turns prefab text or JSON into a checked template that objects are built from. Decode only
 * parses; Resolve must follow, to check the data and remember the catalogue that Instantiate
 * builds with. FromJson does both steps itself.
 */
#include "engine/assets/PrefabAsset.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/PrefabBuilder.h"

namespace engine {

std::shared_ptr<PrefabAsset> PrefabAsset::Decode(std::span<const std::byte> bytes,
                                                 const std::string& address) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The constructor is private, so make_shared could not call it.
    return std::shared_ptr<PrefabAsset>(new PrefabAsset(PrefabData::ParsePrefab(text, address)));
}

void PrefabAsset::Resolve(AssetCatalogue& catalogue) {
    data_.Check(catalogue);
    // Reached only when Check has not thrown.
    catalogue_ = &catalogue;
}

std::shared_ptr<PrefabAsset> PrefabAsset::FromJson(const Json& root, const std::string& source,
                                                   AssetCatalogue& catalogue) {
    auto prefab = std::shared_ptr<PrefabAsset>(new PrefabAsset(PrefabData::FromPrefabJson(root, source)));
    prefab->Resolve(catalogue);
    return prefab;
}

// Looks at the root's own components only, not at those of its children.
bool PrefabAsset::RootHas(std::type_index type) const {
    for (const PrefabComponent& c : root().components) {
        if (c.type->IsA(type)) {
            return true;
        }
    }
    return false;
}

GameObject* PrefabAsset::Instantiate(GameObject* parent, bool worldPositionStays) const {
    PrefabBuilder::Options options;
    options.parent = parent;
    options.worldPositionStays = worldPositionStays;
    // A prefab that was never resolved has no catalogue of its own and builds with the main one.
    return PrefabBuilder::BuildPrefab(data_, catalogue_ != nullptr ? *catalogue_ : AssetCatalogue::Main(),
                                      options);
}

}  // namespace engine
