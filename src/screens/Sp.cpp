#include "screens/Sp.h"

#include "ads/AnalyticsControl.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/CoinAward.h"
#include "screens/ScreenActions.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/StoreDecision.h"

namespace stockroom {

namespace {

void OfferCoins() {
    UIFrame::Show<CoinAward>(CommponentCoinAwardData::CoinOffer(1)).Forget();
}

}  // namespace

ENGINE_REGISTER_CLASS(Sp, "stockroom.Sp") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Method("OnClickedBuy", &Sp::OnClickedBuy, UGUIButtonEvent("@Buy"));
    c.Method("OnClickedBuy2", &Sp::OnClickedBuy2, UGUIButtonEvent("@Buy2"));
    c.Method("OnClickedClose", &Sp::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> Sp::OnRefresh() {
    ScreenActions::PlayWindow();
    return engine::Task<>::Completed();
}

// Each purchase checks the stored balance, which the counter changes the moment it spends: a
// second press in the same frame sees what the first left. The coins and the prop are one
// decision: a purchase the store refuses spends nothing and the shop stays open.
void Sp::OnClickedBuy() {
    ScreenActions::PlayClick();
    if (DataControl::GetCoinsNumber() >= kPrice) {
        if (!StoreDecision::Run("shop purchase", [] {
                ScreenActions::AddCoins(-kPrice);
                DataControl::SetWithdrawPropsNumber(1);
            })) {
            return;
        }
        AnalyticsControl::Event("SHOP_SDAN", "SHOP_AD");
        UIFrame::Hide(this, false).Forget();
    } else {
        OfferCoins();
    }
}

void Sp::OnClickedBuy2() {
    ScreenActions::PlayClick();
    if (DataControl::GetCoinsNumber() >= kPrice) {
        if (!StoreDecision::Run("shop purchase", [] {
                ScreenActions::AddCoins(-kPrice);
                DataControl::SetRandomPropsNumber(1);
            })) {
            return;
        }
        UIFrame::Hide(this, false).Forget();
    } else {
        AnalyticsControl::Event("SHOP_SDAN", "SHOP_AD");
        OfferCoins();
    }
}

void Sp::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
}

}  // namespace stockroom
