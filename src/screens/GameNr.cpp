/*
 * Drives the game screen's buttons and the stock display of its two props. A prop button uses up
 * stock through GameControl when there is some and otherwise opens the offer window for that prop.
 * Stock is redrawn on each refresh and whenever the props message arrives on the bus. The
 * inventory panel is a child object switched on and off here, and its free button opens the extra
 * space after a rewarded ad.
 */
#include "screens/GameNr.h"

#include <memory>
#include <string>

#include "ads/AnalyticsControl.h"
#include "ads/MaxControl.h"
#include "board/GameControl.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "panels/PanelLayer.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UILayerDeclaration.h"
#include "panels/UIMessage.h"
#include "screens/ScreenActions.h"
#include "services/CommponentPropsData.h"
#include "services/DataControl.h"
#include "services/EventControl.h"
#include "services/HintExpand.h"
#include "services/TopAdap.h"

namespace stockroom {

namespace {

// Each of the three parts may be missing and is then skipped. A stock of 3 shows the badge and "3"
// and hides the add sign; a stock of 0 hides the badge and shows the add sign.
void ShowStock(int32_t stock, const engine::Ref<engine::GameObject>& badge,
               const engine::Ref<engine::Text>& text, const engine::Ref<engine::GameObject>& add) {
    if (badge) {
        badge->SetActive(stock > 0);
    }
    if (text) {
        text->SetText(std::to_string(stock));
    }
    if (add) {
        add->SetActive(stock <= 0);
    }
}

// Both props share one offer window, and the record tells it which prop to offer.
void OfferProp(CommponentPropsData::Prop prop) {
    auto data = std::make_shared<CommponentPropsData>();
    data->PropsType = prop;
    ScreenActions::ShowPanel(GameNr::kPropOffer, std::move(data));
}

}  // namespace

ENGINE_REGISTER_CLASS(GameNr, "stockroom.GameNr") {
    c.Declare(UILayerDeclaration::Of<PanelLayer>());
    c.Field("inventory", &GameNr::inventory, engine::Required);
    c.Field("withdrawProps", &GameNr::withdrawProps, engine::Required);
    c.Field("withdrawPropsRd", &GameNr::withdrawPropsRd, engine::Required);
    c.Field("withdrawPropsText", &GameNr::withdrawPropsText, engine::Required);
    c.Field("withdrawPropsAdd", &GameNr::withdrawPropsAdd, engine::Required);
    c.Field("randomProps", &GameNr::randomProps, engine::Required);
    c.Field("randomPropsRd", &GameNr::randomPropsRd, engine::Required);
    c.Field("randomPropsText", &GameNr::randomPropsText, engine::Required);
    c.Field("randomPropsAdd", &GameNr::randomPropsAdd, engine::Required);
    c.Method("OnClickedAddRow", &GameNr::OnClickedAddRow, UGUIButtonEvent("@AddInventory"));
    c.Method("OnClickedClear", &GameNr::OnClickedClear, UGUIButtonEvent("@Clear"));
    c.Method("OnClickedRandom", &GameNr::OnClickedRandom, UGUIButtonEvent("@Random"));
    c.Method("OnClickedCloseInventory", &GameNr::OnClickedCloseInventory, UGUIButtonEvent("@CloseInventory"));
    c.Method("OnClickedFree", &GameNr::OnClickedFree, UGUIButtonEvent("@Free"));
    c.Method("RefreshProps", &GameNr::RefreshProps, UIMessage(EventControl::PropsRefresh));
}

// GameControl must sit on the same game object, as the button handlers call it directly.
void GameNr::Awake() {
    _gameControl = gameObject()->GetComponent<GameControl>();
}

engine::Task<> GameNr::OnCreate() {
    return engine::Task<>::Completed();
}

// The bottom object is switched on here and off again in OnHide, so it shows only along with this
// screen. Both places accept that TopAdap or its Bottom is absent.
engine::Task<> GameNr::OnRefresh() {
    if (TopAdap::Instance && TopAdap::Instance->Bottom) {
        TopAdap::Instance->Bottom->SetActive(true);
    }
    RefreshProps({});
    return engine::Task<>::Completed();
}

void GameNr::OnHide() {
    if (TopAdap::Instance && TopAdap::Instance->Bottom) {
        TopAdap::Instance->Bottom->SetActive(false);
    }
}

// The argument is required by the bus and ignored, which lets the code here call this with an
// empty value. Stock is always read from DataControl.
void GameNr::RefreshProps(const std::any&) {
    ShowStock(DataControl::GetWithdrawPropsNumber(), withdrawPropsRd, withdrawPropsText, withdrawPropsAdd);
    ShowStock(DataControl::GetRandomPropsNumber(), randomPropsRd, randomPropsText, randomPropsAdd);
}

// Only opens the panel; nothing is unlocked until the ad in OnClickedFree has paid.
void GameNr::OnClickedAddRow() {
    ScreenActions::PlayClick();
    inventory->SetActive(true);
}

// The history is tested before the stock, so a press with nothing to take back shows a hint and
// costs no prop.
void GameNr::OnClickedClear() {
    ScreenActions::PlayClick();
    if (_gameControl->ActionHistories.empty()) {
        if (HintExpand::instance) {
            HintExpand::instance->SHint(kNothingToWithdrawHint);
        }
        return;
    }
    if (DataControl::GetWithdrawPropsNumber() > 0) {
        DataControl::SetWithdrawPropsNumber(-1);
        _gameControl->RestoreProps();
        return;
    }
    OfferProp(CommponentPropsData::Undo);
}

// Unlike taking back a move, this needs no history, so stock alone decides between using the prop
// and offering it.
void GameNr::OnClickedRandom() {
    ScreenActions::PlayClick();
    if (DataControl::GetRandomPropsNumber() > 0) {
        DataControl::SetRandomPropsNumber(-1);
        _gameControl->RandomProps();
        // Stock has just been spent, so the display is redrawn at once; using the last one swaps
        // the badge for the add sign.
        RefreshProps({});
        return;
    }
    OfferProp(CommponentPropsData::Shuffle);
}

void GameNr::OnClickedCloseInventory() {
    AnalyticsControl::Event("HUOCA", "JIESUO_ZS");
    ScreenActions::PlayClick();
    inventory->SetActive(false);
}

void GameNr::OnClickedFree() {
    ScreenActions::PlayClick();
    MaxControl* ads = MaxControl::Instance.Get();
    // With no ad ready the inventory panel stays open for another try.
    if (ads == nullptr || !ads->OnRewardedReady()) {
        return;
    }
    engine::Ref<GameNr> self(this);
    ads->ShowRewardedAd([self] {
        // Sent before the screen is tested, so a paid ad is counted even if the player has left.
        AnalyticsControl::Event("HUOCA", "JIESUO_COA");
        // The screen may have been left while the ad played.
        if (!self) {
            return;
        }
        // The board is opened first and the panel closed after it, both through the tested ref
        // rather than this.
        self->_gameControl->Open();
        self->inventory->SetActive(false);
    });
}

}  // namespace stockroom
