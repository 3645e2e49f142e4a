/*
 * Shows the settings and applies each change at once. OnRefresh takes a live GameControl as the
 * sign of being in a level and picks the layout from it; the switch pictures come from the values
 * in DataControl. The sound and music handlers change the stored value first and then redraw from
 * it. Leaving a level closes this window first and the game screen after it.
 */
#include "screens/SetUp.h"

#include "ads/BuildSettings.h"
#include "board/GameControl.h"
#include "engine/platform/BrowserOpener.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"
#include "services/SoundControl.h"

namespace stockroom {

namespace {

// Local positions for the two layouts. A level also shows the home button, and both elements
// change y with it: the privacy button goes from 59 to -30, the bottom button from -120 to -181.
constexpr glm::vec3 kPrivacyInLevel{0, -30, 0};
constexpr glm::vec3 kPrivacyInMenu{0, 59, 0};
constexpr glm::vec3 kBottomInLevel{0, -181, 0};
constexpr glm::vec3 kBottomInMenu{0, -120, 0};

// Any stored value other than 0 means off, so every value picks one of the two sprites.
void ShowSwitch(engine::Image& image, const std::vector<engine::AssetRef<engine::Sprite>>& sprites,
                int32_t setting) {
    const size_t index = setting == 0 ? 0 : 1;
    // A list that is too short leaves the picture as it was: with a single sprite, setting 1 gives
    // index 1 and nothing changes.
    if (index < sprites.size()) {
        image.SetSprite(sprites[index].asset);
    }
}

}  // namespace

ENGINE_REGISTER_CLASS(SetUp, "stockroom.SetUp") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("soundImage", &SetUp::soundImage, engine::Required);
    c.Field("backgroundMusicImage", &SetUp::backgroundMusicImage, engine::Required);
    c.Field("soundSprites", &SetUp::soundSprites, engine::Required);
    c.Field("backgroundMusicSprites", &SetUp::backgroundMusicSprites, engine::Required);
    c.Field("homeButton", &SetUp::homeButton, engine::Required);
    c.Field("privacyPolicyButton", &SetUp::privacyPolicyButton, engine::Required);
    c.Field("bottomButton", &SetUp::bottomButton, engine::Required);
    c.Method("OnClickedPrivacyPolicy", &SetUp::OnClickedPrivacyPolicy, UGUIButtonEvent("@PrivacyPolicy"));
    c.Method("OnClickedSound", &SetUp::OnClickedSound, UGUIButtonEvent("@Sound"));
    c.Method("OnClickedBackgroundMusic", &SetUp::OnClickedBackgroundMusic,
             UGUIButtonEvent("@BackgroundMusic"));
    c.Method("OnClickedHome", &SetUp::OnClickedHome, UGUIButtonEvent("@Home"));
    c.Method("OnClickedClose", &SetUp::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> SetUp::OnRefresh() {
    ScreenActions::PlayWindow();
    // Read at each showing because the same window serves both the menu and the level.
    const bool inLevel = static_cast<bool>(GameControl::I);
    homeButton->SetActive(inLevel);
    privacyPolicyButton->SetLocalPosition(inLevel ? kPrivacyInLevel : kPrivacyInMenu);
    bottomButton->SetLocalPosition(inLevel ? kBottomInLevel : kBottomInMenu);
    ShowSwitches();
    return engine::Task<>::Completed();
}

void SetUp::ShowSwitches() {
    ShowSwitch(*soundImage, soundSprites, DataControl::GetSound());
    ShowSwitch(*backgroundMusicImage, backgroundMusicSprites, DataControl::GetMusic());
}

void SetUp::OnClickedPrivacyPolicy() {
    ScreenActions::PlayClick();
    engine::BrowserOpener::Current().OpenAddressOrPage(settings::kPrivacyUrl);
}

void SetUp::OnClickedSound() {
    ScreenActions::PlayClick();
    DataControl::SetSound();
    // The picture follows the value read back from DataControl, not a state remembered by the
    // window, so the two cannot drift apart here.
    ShowSwitch(*soundImage, soundSprites, DataControl::GetSound());
}

void SetUp::OnClickedBackgroundMusic() {
    ScreenActions::PlayClick();
    DataControl::SetMusic();
    ShowSwitch(*backgroundMusicImage, backgroundMusicSprites, DataControl::GetMusic());
    // Called whichever way the switch went, and only after the setting has been changed.
    if (SoundControl::instance) {
        SoundControl::instance->PlayBgm();
    }
}

void SetUp::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
}

void SetUp::OnClickedHome() {
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
    // Without a board there is no level to leave, so closing the settings window is all that
    // happens.
    if (!GameControl::I) {
        return;
    }
    // The game screen sits on the board controller's object; hiding it, the current full-screen
    // panel, brings the main menu back.
    if (auto* game = GameControl::I->gameObject()->GetComponent<UIBase>()) {
        UIFrame::Hide(engine::Ref<UIBase>(game)).Forget();
    } else {
        // The board's object carries no panel, so no particular one can be named and the choice is
        // left to UIFrame.
        UIFrame::Hide().Forget();
    }
}

}  // namespace stockroom
