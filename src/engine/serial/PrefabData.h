#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/serial/Json.h"
#include "engine/serial/PrefabNode.h"

namespace engine {

class AssetCatalogue;

// A parsed prefab (one root) or scene (a list of roots), checked against the registered classes:
// every component type exists and can be made, every field exists and is serialized. Field
// values are checked by Check, which needs the catalogue for asset addresses.
class PrefabData {
public:
    PrefabData() = default;

    // `source` names the file in every error ("UIPrefabs/Zhu.prefab"). Throws SerialError.
    static PrefabData ParsePrefab(std::string_view text, std::string source);
    static PrefabData ParseScene(std::string_view text, std::string source);
    // Field values are moved out of the document.
    static PrefabData FromPrefabJson(Json root, std::string source);
    static PrefabData FromSceneJson(Json document, std::string source);

    const std::string& source() const { return source_; }
    bool isScene() const { return isScene_; }
    const std::vector<PrefabNode>& roots() const { return roots_; }
    std::vector<PrefabNode>& roots() { return roots_; }
    size_t ObjectCount() const;

    // Reads every field value into a scratch value, resolves every reference and asset address
    // and proves every required reference set, so that building cannot fail on the file's
    // content. Throws SerialError naming the file, the object path and the field.
    void Check(AssetCatalogue& catalogue) const;

    // "UIPrefabs/Zhu.prefab: Zhu/Panel/Button: Image.sprite: ..."
    std::string Where(const std::string& objectPath, const std::string& what) const;

private:
    static Json ParseJson(std::string_view text, const std::string& source);

    std::string source_;
    bool isScene_ = false;
    std::vector<PrefabNode> roots_;
};

}  // namespace engine
