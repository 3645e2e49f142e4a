/*
 * Parses scene text and builds its roots into objects. Decode leaves the data unchecked; Resolve
 * then checks it and keeps the catalogue for Build, which falls back to the main one when Resolve
 * has not run.
 */
#include "engine/assets/SceneAsset.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/serial/PrefabBuilder.h"

namespace engine {

std::shared_ptr<SceneAsset> SceneAsset::Decode(std::span<const std::byte> bytes, const std::string& address) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::shared_ptr<SceneAsset>(new SceneAsset(PrefabData::ParseScene(text, address)));
}

void SceneAsset::Resolve(AssetCatalogue& catalogue) {
    data_.Check(catalogue);
    catalogue_ = &catalogue;
}

std::vector<GameObject*> SceneAsset::Build() const {
    return PrefabBuilder::BuildScene(data_, catalogue_ != nullptr ? *catalogue_ : AssetCatalogue::Main());
}

}  // namespace engine
