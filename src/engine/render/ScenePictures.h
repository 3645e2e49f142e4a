#pragma once

#include <string>

#include "engine/assets/AssetCatalogue.h"

namespace engine {

// The pictures a scene or prefab file names, decoded ahead of the file's load.
class ScenePictures {
public:
    // Starts decoding, off the main thread, every picture the named scene's file names, so that
    // they are ready or nearly so when the scene loads; the scene's frame goes without those still
    // decoding (AssetCatalogue::Arrival::Late). Does nothing for a file it cannot read.
    static void Prefetch(const std::string& sceneName, AssetCatalogue& catalogue);
    // The same for the scene or prefab file at `address`, arriving as `arrival` says.
    static void PrefetchFile(const std::string& address, AssetCatalogue& catalogue,
                             AssetCatalogue::Arrival arrival);
};

}  // namespace engine
