/*
 * Builds prefab addresses and loads them through LoadData; Init starts WarmUp without awaiting it,
 * so its caller is not held up.
 */
#include "services/AddressableManager.h"

namespace stockroom {

std::shared_ptr<engine::PrefabAsset> AddressableManager::_mainPF;

void AddressableManager::Init() {
    WarmUp().Forget();
}

engine::Task<> AddressableManager::WarmUp() {
    // The static pointer keeps the prefab alive after this coroutine ends.
    _mainPF = co_await LoadData<engine::PrefabAsset>("UIPrefabs/Zhu.prefab");
}

engine::Task<std::shared_ptr<engine::PrefabAsset>> AddressableManager::LoadPFAddressable(
    const std::string& uiName) {
    return LoadData<engine::PrefabAsset>("UIPrefabs/" + uiName + ".prefab");
}

}  // namespace stockroom
