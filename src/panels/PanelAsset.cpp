/*
 * Forwards each operation on a panel's template to the prefab when one is held, and otherwise to
 * the live object.
 */
#include "panels/PanelAsset.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/PrefabAsset.h"
#include "panels/UIBase.h"

namespace stockroom {

bool PanelAsset::RootActive() const {
    return prefab_ != nullptr ? prefab_->rootActive() : object_->activeSelf();
}

// Const covers only this handle: the switch changes on the template itself, so whoever shares that
// template sees it.
void PanelAsset::SetRootActive(bool active) const {
    if (prefab_ != nullptr) {
        prefab_->SetRootActive(active);
    } else {
        object_->SetActive(active);
    }
}

bool PanelAsset::RootHasPanel() const {
    return prefab_ != nullptr ? prefab_->RootHas<UIBase>() : object_->GetComponent<UIBase>() != nullptr;
}

engine::GameObject* PanelAsset::Instantiate(engine::GameObject* parent) const {
    return prefab_ != nullptr ? engine::Instantiate(prefab_, parent) : engine::Instantiate(*object_, parent);
}

}  // namespace stockroom
