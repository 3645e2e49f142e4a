/*
 * Sets up the main scene and connects the panel manager to it. Awake fixes the frame rate; Start
 * installs the UIFrame hooks and then shows the main menu. Panel requests come back through
 * OnAssetRequest, which hands them to AddressableManager. The two click handlers serve buttons
 * that belong to the scene itself.
 */
#include "screens/ZhuS.h"

#include "board/Gd.h"
#include "cashout/LocalWebView.h"
#include "engine/core/Time.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"
#include "panels/UIFrame.h"
#include "screens/ScreenActions.h"
#include "screens/Zhu.h"
#include "services/AddressableManager.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(ZhuS, "stockroom.ZhuS") {
    c.Field("stuckPanel", &ZhuS::stuckPanel, engine::Required);
    c.Field("MoneuyCashOut", &ZhuS::MoneuyCashOut);
    c.Method("OnClickedSetUp", &ZhuS::OnClickedSetUp);
    c.Method("OnClickedCashOut", &ZhuS::OnClickedCashOut);
}

void ZhuS::Awake() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
}

void ZhuS::Start() {
    // Looks the board up when called rather than now, so it acts on whichever Gd::Instance exists
    // at that moment and does nothing when there is none.
    GoldControl::HideGuide = [] {
        if (Gd::Instance) {
            Gd::Instance->gameObject()->SetActive(false);
        }
    };
    UIFrame::StuckTime = kStuckTime;
    UIFrame::OnStuckStart.Add(UIFrame::Action(this, &ZhuS::OnStuckStart));
    UIFrame::OnStuckEnd.Add(UIFrame::Action(this, &ZhuS::OnStuckEnd));
    UIFrame::OnAssetRequest.Add(UIFrame::AssetRequestHandler(&ZhuS::OnAssetRequest));
    UIFrame::OnAssetRelease.Add(UIFrame::TypeHandler(&ZhuS::OnAssetRelease));
    UIFrame::OnReceiveToastMessage.Add(UIFrame::ToastHandler(this, &ZhuS::OnReceiveToastMessage));
    UIFrame::OnReceiveRewardAnimation.Add(
        UIFrame::RewardAnimationHandler(this, &ZhuS::OnReceiveRewardAnimation));
    // Comes after the hooks because showing a panel needs its asset, which OnAssetRequest
    // supplies. The task is not awaited, so Start returns without waiting for the menu.
    UIFrame::Show<Zhu>(nullptr).Forget();
}

engine::Task<PanelAsset> ZhuS::OnAssetRequest(PanelType type) {
    // The address is built from the panel's short name, so a panel class and its prefab must be
    // renamed together.
    co_return PanelAsset(co_await AddressableManager::LoadPFAddressable(type.ShortName()));
}

void ZhuS::OnAssetRelease(PanelType) {}

void ZhuS::OnStuckStart() {}

void ZhuS::OnStuckEnd() {
    stuckPanel->SetActive(false);
}

void ZhuS::OnReceiveToastMessage(const std::string&) {}

void ZhuS::OnReceiveRewardAnimation(int, int, glm::vec3) {}

void ZhuS::OnClickedSetUp() {
    ScreenActions::PlayClick();
    ScreenActions::ShowPanel("SetUp");
}

void ZhuS::OnClickedCashOut() {
    ScreenActions::PlayClick();
    if (!LocalWebView::I) {
        engine::Log::Error("cannot open the cash-out page: the scene has no web view host");
        return;
    }
    // The balance is read at the click, so the page gets the current amount.
    LocalWebView::I->OpenWebView(DataControl::GetGoldNumber());
}

}  // namespace stockroom
