#pragma once

#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"
#include "panels/UIBase.h"

namespace stockroom {

// The settings window: the sound and music switches, the privacy-policy page and, in a level, the
// way back to the main menu. It lays itself out for the menu or the level each time it shows.
class SetUp : public UIBase {
    ENGINE_CLASS(SetUp, UIBase)
public:
    engine::Ref<engine::Image> soundImage;
    engine::Ref<engine::Image> backgroundMusicImage;
    // 0: on, 1: off.
    std::vector<engine::AssetRef<engine::Sprite>> soundSprites;
    std::vector<engine::AssetRef<engine::Sprite>> backgroundMusicSprites;
    engine::Ref<engine::GameObject> homeButton;
    engine::Ref<engine::RectTransform> privacyPolicyButton;
    engine::Ref<engine::RectTransform> bottomButton;

    void OnClickedPrivacyPolicy();
    void OnClickedSound();
    void OnClickedBackgroundMusic();
    // Leaves the level for the main menu.
    void OnClickedHome();
    // Without it the window could not be left except through "@Home", which only a level shows.
    void OnClickedClose();

protected:
    engine::Task<> OnRefresh() override;

private:
    void ShowSwitches();
};

}  // namespace stockroom
