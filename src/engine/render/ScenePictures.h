#pragma once

#include <string>

namespace engine {

class AssetCatalogue;

// The pictures a scene file names, decoded ahead of the scene's load.
class ScenePictures {
public:
    // Starts decoding, off the main thread, every picture the named scene's file names, so that
    // they are ready or nearly so when the scene loads. Does nothing for a file it cannot read.
    static void Prefetch(const std::string& sceneName, AssetCatalogue& catalogue);
};

}  // namespace engine
