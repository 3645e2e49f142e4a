#pragma once

#include <string>

namespace engine {

class AssetCatalogue;
class World;

// Scenes from files: World::LoadScene("Game") loads "scenes/Game.scene" from the catalogue
// (assets/scenes/Game.scene in the package) for any name without a registered builder.
class SceneFiles {
public:
    static std::string AddressOf(const std::string& sceneName) { return "scenes/" + sceneName + ".scene"; }
    // The catalogue must outlive the world.
    static void Install(World& world, AssetCatalogue& catalogue);
    static void Install(World& world);
    // Adds the named scene's roots to `world`; false, with the reason logged, when the file is
    // missing or damaged (nothing of it is left in the scene then).
    static bool Load(World& world, const std::string& sceneName, AssetCatalogue& catalogue);
};

}  // namespace engine
