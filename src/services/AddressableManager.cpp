/*
 * Maps panel names to catalogue addresses for loading or early picture decoding, and keeps one
 * warmed-up panel asset in a static pointer.
 */
#include "services/AddressableManager.h"

#include "engine/render/ScenePictures.h"

namespace stockroom {

std::shared_ptr<engine::PrefabAsset> AddressableManager::_mainPF;

void AddressableManager::Init() {
    WarmUp().Forget();
}

engine::Task<> AddressableManager::WarmUp() {
    // Must equal PanelAddress("Zhu"), or the warm-up loads a different asset.
    _mainPF = co_await LoadData<engine::PrefabAsset>("UIPrefabs/Zhu.prefab");
}

namespace {

// Shared by load and prefetch so both name the same file.
std::string PanelAddress(const std::string& uiName) {
    return "UIPrefabs/" + uiName + ".prefab";
}

}  // namespace

engine::Task<std::shared_ptr<engine::PrefabAsset>> AddressableManager::LoadPFAddressable(
    const std::string& uiName) {
    return LoadData<engine::PrefabAsset>(PanelAddress(uiName));
}

void AddressableManager::PrefetchPictures(const std::string& uiName) {
    engine::ScenePictures::PrefetchFile(PanelAddress(uiName), engine::AssetCatalogue::Main(),
                                        engine::AssetCatalogue::Arrival::OnRead);
}

}  // namespace stockroom
