/*
 * Connects a world's scene loading to scene files. Install registers a loader that turns a name
 * into an address, loads that asset and builds its roots; a failure is logged and becomes false.
 */
#include "engine/assets/SceneFiles.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/SceneAsset.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace engine {

void SceneFiles::Install(World& world, AssetCatalogue& catalogue) {
    // Both lambdas hold the catalogue by reference, hence the lifetime rule on Install.
    world.SetSceneLoader(
        [&catalogue](World& w, const std::string& name) { return Load(w, name, catalogue); });
    // A scene's prefetched pictures come in on the frame after the one it loaded in.
    world.AddPhaseHook(FramePhase::Drawn, [&catalogue](float) { catalogue.SettleArrivals(); });
}

void SceneFiles::Install(World& world) {
    Install(world, AssetCatalogue::Main());
}

bool SceneFiles::Load(World& world, const std::string& sceneName, AssetCatalogue& catalogue) {
    // Build takes no world and adds to the current one, so any other target is refused before
    // loading.
    if (!World::HasCurrent() || &World::Current() != &world) {
        Log::Error("scene '" + sceneName + "': objects are only made in the current world");
        return false;
    }
    try {
        catalogue.LoadNow<SceneAsset>(AddressOf(sceneName))->Build();
        return true;
    } catch (const std::exception& e) {
        Log::Error("scene '" + sceneName + "': " + e.what());
        return false;
    }
}

}  // namespace engine
