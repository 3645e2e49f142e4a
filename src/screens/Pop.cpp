/*
 * Sells or grants one prop per showing. OnRefresh opens a new showing by raising showing_ and
 * clearing decided_; buying, a watched ad and closing then compete to set decided_, and the first
 * to do so shuts out the others. Both ways of getting the prop store it through StoreProp inside a
 * StoreDecision and end in Finish.
 */
#include "screens/Pop.h"

#include <stdexcept>
#include <string>

#include "ads/AnalyticsControl.h"
#include "ads/MaxControl.h"
#include "board/GameControl.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/CoinAward.h"
#include "screens/ScreenActions.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/EventControl.h"
#include "services/StoreDecision.h"

namespace stockroom {

ENGINE_REGISTER_CLASS(Pop, "stockroom.Pop") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("icon", &Pop::icon, engine::Required);
    c.Field("propsSprite", &Pop::propsSprite, engine::Required);
    c.Method("OnClickedBuy", &Pop::OnClickedBuy, UGUIButtonEvent("@Buy"));
    c.Method("OnClickedClam", &Pop::OnClickedClam, UGUIButtonEvent("@Clam"));
    c.Method("OnClickedClose", &Pop::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> Pop::OnRefresh() {
    if (Data == nullptr) {
        throw std::invalid_argument("Pop is shown with a CommponentPropsData");
    }
    // Gives late ad callbacks something to compare: an ad started in showing 3 that pays out
    // during showing 4 finds 3 != 4 and grants nothing.
    ++showing_;
    decided_ = false;
    ScreenActions::PlayWindow();
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "ZS");
    const int32_t type = Data->PropsType;
    // An unknown type is logged and the icon keeps its previous picture; the offer still opens.
    if (type < 0 || static_cast<size_t>(type) >= propsSprite.size()) {
        engine::Log::Error("Pop has no picture for prop type " + std::to_string(type));
    } else {
        icon->SetSprite(propsSprite[static_cast<size_t>(type)].asset);
        icon->SetNativeSize();
    }
    return engine::Task<>::Completed();
}

void Pop::OnClickedBuy() {
    if (decided_) {
        return;
    }
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "LQ");
    ScreenActions::PlayClick();
    // The counter stores a spend at once, so a second press in the same frame sees the new balance.
    if (DataControl::GetCoinsNumber() >= kPrice) {
        // The coins and the prop are one decision; a purchase the store refuses spends nothing.
        if (!StoreDecision::Run("prop purchase", [this] {
                ScreenActions::AddCoins(-kPrice);
                StoreProp();
            })) {
            // decided_ is still false here, so the offer stays open and the player can press
            // again.
            return;
        }
        AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "CGLQ");
        AnalyticsControl::Event("SHOP_SDAN", "SHOP_DH");
        Finish();
    } else {
        // With 99 coins the player lands here, with exactly 100 the purchase goes through. The
        // offer remains undecided beneath the coin window and can still be used afterwards.
        UIFrame::Show<CoinAward>(CommponentCoinAwardData::CoinOffer(2)).Forget();
    }
}

void Pop::OnClickedClam() {
    if (decided_) {
        return;
    }
    ScreenActions::PlayClick();
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "LQ");
    if (!MaxControl::Instance || !MaxControl::Instance->OnRewardedReady()) {
        return;
    }
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "CGLQ");
    AnalyticsControl::Event("SHOP_SDAN", "SHOP_AD");
    engine::Ref<Pop> self(this);
    const int showing = showing_;
    MaxControl::Instance->ShowRewardedAd([self, showing] {
        // The number guards against a later showing; a purchase or a close within the same showing
        // is caught by decided_ in AddProps.
        if (self && self->showing_ == showing) {
            self->AddProps();
        }
    });
}

void Pop::OnClickedClose() {
    if (decided_) {
        return;
    }
    // Set before hiding, so further presses, or an ad that pays out while the window closes, have
    // no effect.
    decided_ = true;
    ScreenActions::PlayClick();
    UIFrame::Hide(this, false).Forget();
}

void Pop::AddProps() {
    if (decided_) {
        return;
    }
    if (StoreDecision::Run("prop reward", [this] { StoreProp(); })) {
        Finish();
    }
}

void Pop::StoreProp() {
    // Every type other than Undo is granted as a shuffle.
    if (Data->PropsType != CommponentPropsData::Undo) {
        DataControl::SetRandomPropsNumber(1);
    } else {
        DataControl::SetWithdrawPropsNumber(1);
    }
}

void Pop::Finish() {
    // Reached only after the store has accepted the prop, so the redraw below reads the new stock.
    decided_ = true;
    UIFrame::TriggerMessage(EventControl::PropsRefresh);
    UIFrame::Hide(this, false).Forget();
}

}  // namespace stockroom
