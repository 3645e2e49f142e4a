/*
 * Fills the cash window and answers its two buttons, which the registration binds by the names
 * "@Close" and "@Cs". Creation writes the guide flag if DataControl does not report it yet. Each
 * refresh plays the window sound, reports the showing and writes the gold balance afresh, so the
 * text is as current as the last refresh.
 */
#include "screens/Cs.h"

#include <string>

#include "ads/AnalyticsControl.h"
#include "board/GameControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"

namespace stockroom {

namespace {

constexpr const char* kGuideKey = "IsGuide";
constexpr const char* kFirstShowKey = "GAME_GUIDE_YMWS";

}  // namespace

ENGINE_REGISTER_CLASS(Cs, "stockroom.Cs") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("csText", &Cs::csText, engine::Required);
    c.Method("OnClickedClose", &Cs::OnClickedClose, UGUIButtonEvent("@Close"));
    c.Method("OnClickedCs", &Cs::OnClickedCs, UGUIButtonEvent("@Cs"));
}

engine::Task<> Cs::OnCreate() {
    if (!DataControl::GetIsGuide()) {
        engine::PlayerPrefs::SetInt(kGuideKey, 1);
    }
    return engine::Task<>::Completed();
}

engine::Task<> Cs::OnRefresh() {
    ScreenActions::PlayWindow();
    // The key's presence is the marker and its stored 0 is never read here. The first refresh
    // reports the event; later ones find the key and skip it.
    if (!engine::PlayerPrefs::HasKey(kFirstShowKey)) {
        engine::PlayerPrefs::SetInt(kFirstShowKey, 0);
        AnalyticsControl::Event("GAME_GUIDE", kFirstShowKey);
    }
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "ZS");
    // Appended rather than concatenated: GCC 12 misreads the concatenation in a release build.
    csText->SetText(std::string("$").append(std::to_string(DataControl::GetGoldNumber())));
    return engine::Task<>::Completed();
}

void Cs::OnClickedClose() {
    ScreenActions::PlayClick();
    // The gold counter is optional, so the window closes with or without it.
    if (GoldControl::Instance) {
        GoldControl::Instance->Hide();
    }
    UIFrame::Hide(this, false).Forget();
}

void Cs::OnClickedCs() {
    ScreenActions::PlayClick();
    ScreenActions::Hint(kCashOutHint);
}

}  // namespace stockroom
