#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/async/Task.h"

namespace stockroom {

// Every asset the game loads goes through here, by address, from the engine's asset catalogue.
// Nothing is remembered here and nothing is released: asking for an address again asks the
// catalogue again, and a failed load fails the returned task with the catalogue's error.
class AddressableManager {
public:
    // The main menu's panel asset once the warm-up finished; nothing reads it.
    static std::shared_ptr<engine::PrefabAsset> _mainPF;

    // Starts loading the main menu's panel asset ahead of its first showing and returns at once.
    // A failure is not caught: it reaches the exception log and _mainPF stays as it was.
    static void Init();

    template <class T>
    static engine::Task<std::shared_ptr<T>> LoadData(std::string url) {
        return engine::AssetCatalogue::Main().Load<T>(std::move(url));
    }

    // The panel asset of the panel class named `uiName`: "UIPrefabs/" + uiName + ".prefab".
    static engine::Task<std::shared_ptr<engine::PrefabAsset>> LoadPFAddressable(const std::string& uiName);
    // Starts decoding, off the main thread, the pictures that panel asset names, so that a later
    // LoadPFAddressable finds them decoded or waits only for the rest; it shows them exactly as
    // without. Returns at once; a panel asset it cannot read is left for its load to report.
    static void PrefetchPictures(const std::string& uiName);

private:
    static engine::Task<> WarmUp();
};

}  // namespace stockroom
