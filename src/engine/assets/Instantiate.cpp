/*
 * Copies live objects by writing the template's tree to prefab JSON in memory and building a new
 * tree from that data. The prefab overloads hand the work to the asset instead. A component is
 * copied through its whole object, then found again in the copy by type and index.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/RectTransform.h"
#include "engine/serial/ObjectPath.h"
#include "engine/serial/PrefabBuilder.h"
#include "engine/serial/PrefabData.h"
#include "engine/serial/PrefabWriter.h"
#include "engine/serial/SerialError.h"
#include "engine/serial/TreeWriteContext.h"

namespace engine {

GameObject* Instantiate(const GameObject& original) {
    return Instantiate(original, nullptr, true);
}

GameObject* Instantiate(const GameObject& original, GameObject* parent, bool worldPositionStays) {
    TreeWriteContext writer(original, TreeWriteContext::Outside::ById);
    Json tree = PrefabWriter::WritePrefab(original, writer);
    PrefabData data = PrefabData::FromPrefabJson(std::move(tree), "copy of '" + original.Path() + "'");
    const RectTransform& t = original.transform();
    PrefabBuilder::Options options;
    options.parent = parent;
    options.worldPositionStays = worldPositionStays;
    // The written tree starts at original, so world values are read from the live transform to
    // carry what its parents contribute.
    options.pose = PrefabBuilder::WorldPose{t.position(), t.rotation(), t.lossyScale()};
    options.allowOutside = true;
    // Borrowed from writer, which must therefore stay alive until BuildPrefab returns.
    options.keptAssets = &writer.keptAssets();
    return PrefabBuilder::BuildPrefab(data, AssetCatalogue::Main(), options);
}

GameObject* Instantiate(const PrefabAsset& prefab, GameObject* parent, bool worldPositionStays) {
    return prefab.Instantiate(parent, worldPositionStays);
}

GameObject* Instantiate(const std::shared_ptr<PrefabAsset>& prefab, GameObject* parent,
                        bool worldPositionStays) {
    if (prefab == nullptr) {
        throw SerialError("Instantiate: the prefab is not set");
    }
    return prefab->Instantiate(parent, worldPositionStays);
}

Component* InstantiateComponent(const Component& original, GameObject* parent, bool worldPositionStays) {
    const GameObject& owner = *original.gameObject();
    // Spelled before copying, because Awake calls during the copy can run code that changes or
    // destroys the original. The path is relative to owner, so it fits the copy's root equally
    // well.
    std::string where = ObjectPath::SpellComponent(original, &owner);
    GameObject* copy = Instantiate(owner, parent, worldPositionStays);
    if (copy == nullptr) {
        return nullptr;  // its own Awake destroyed it
    }
    ObjectPath::Parsed path = ObjectPath::Parse(where);
    return ObjectPath::FindComponent(*copy, path.componentType, path.componentIndex);
}

}  // namespace engine
