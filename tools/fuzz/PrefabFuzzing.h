#pragma once

#include "engine/assets/AssetCatalogue.h"
#include "engine/serial/ClassInfo.h"
#include "engine/serial/PrefabNode.h"

namespace fuzz {

// The game's packaged assets, which the fuzzed prefabs' references resolve in; made once, kept to
// the end of the run.
inline engine::AssetCatalogue& Catalogue() {
    static auto* catalogue = new engine::AssetCatalogue(STOCKROOM_ASSETS_DIR);
    return *catalogue;
}

// Whether the tree holds only engine components, which need no game around them.
inline bool OnlyEngineComponents(const engine::PrefabNode& node) {
    for (const auto& c : node.components) {
        if (!c.type->qualifiedName().starts_with("engine.")) {
            return false;
        }
    }
    for (const auto& child : node.children) {
        if (!OnlyEngineComponents(child)) {
            return false;
        }
    }
    return true;
}

}  // namespace fuzz
