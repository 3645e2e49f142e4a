/*
 * Runs a prize wheel whose result is settled before the disc moves. A press asks SpinRights which
 * spin is next; Award takes that right, draws an index from WheelOdds and stores the prize, and
 * TurnTo only animates the disc to that index. Land runs when the turn ends and adds the sound,
 * the coin flight and the gift-card window. One index links these steps: it selects the prize, its
 * slot on the disc and the stop angle. An ad spin follows the same path, but its Award waits for
 * the ad's callback.
 */
#include "screens/LuckyWheel.h"

#include <stdexcept>
#include <string>

#include "ads/AnalyticsControl.h"
#include "ads/MaxControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tweens.h"
#include "engine/util/Log.h"
#include "engine/util/RandomStreams.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "screens/WheelOdds.h"
#include "screens/WheelTurn.h"
#include "services/CoinControl.h"
#include "services/DataControl.h"
#include "services/EventControl.h"
#include "services/HintExpand.h"
#include "services/RewardEffects.h"
#include "services/SoundControl.h"
#include "services/StoreDecision.h"

namespace stockroom {

namespace {

// Presence: the gift-card window was shown after the first gift-card piece.
constexpr const char* kGiftCardShownKey = "YMX";
// Must match the kinds Store handles (coins, undo, shuffle, gift card), because a prize's kind is
// used directly as the index into prizeSprites.
constexpr int kPrizeKinds = 4;

}  // namespace

ENGINE_REGISTER_CLASS(LuckyWheel, "stockroom.LuckyWheel") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("wheel", &LuckyWheel::wheel, engine::Required);
    c.Field("slotIcons", &LuckyWheel::slotIcons, engine::Required);
    c.Field("slotTexts", &LuckyWheel::slotTexts, engine::Required);
    c.Field("oddsIcons", &LuckyWheel::oddsIcons, engine::Required);
    c.Field("oddsTexts", &LuckyWheel::oddsTexts, engine::Required);
    c.Field("prizeSprites", &LuckyWheel::prizeSprites, engine::Required);
    c.Field("spinLabel", &LuckyWheel::spinLabel, engine::Required);
    c.Field("adIcon", &LuckyWheel::adIcon, engine::Required);
    c.Field("statusText", &LuckyWheel::statusText, engine::Required);
    c.Method("OnClickedSpin", &LuckyWheel::OnClickedSpin, UGUIButtonEvent("@Spin"));
    c.Method("OnClickedClose", &LuckyWheel::OnClickedClose, UGUIButtonEvent("@Close"));
}

engine::Task<> LuckyWheel::OnCreate() {
    const size_t count = WheelOdds::kCount;
    // The lists are filled from outside this class, so their sizes are checked once, before any
    // indexing. The loop below and Land rely on this check when they use a prize index without
    // testing it.
    if (slotIcons.size() != count || slotTexts.size() != count || oddsIcons.size() != count ||
        oddsTexts.size() != count || prizeSprites.size() != kPrizeKinds) {
        throw std::runtime_error("the lucky wheel needs " + std::to_string(count) +
                                 " slots and odds rows and " + std::to_string(kPrizeKinds) +
                                 " prize pictures");
    }
    // The sectors and the odds list are written from the draw's own table, so what the player
    // reads is what the draw uses.
    for (size_t i = 0; i < count; ++i) {
        const WheelPrize& prize = WheelOdds::Prizes[i];
        auto sprite = prizeSprites[static_cast<size_t>(prize.kind)].asset;
        slotIcons[i]->SetSprite(sprite);
        slotTexts[i]->SetText(WheelOdds::Caption(static_cast<int>(i)));
        oddsIcons[i]->SetSprite(sprite);
        oddsTexts[i]->SetText(WheelOdds::Caption(static_cast<int>(i)) + "  " +
                              WheelOdds::OddsText(static_cast<int>(i)));
    }
    return engine::Task<>::Completed();
}

engine::Task<> LuckyWheel::OnRefresh() {
    if (SoundControl::instance) {
        SoundControl::instance->PlayWindow();
    }
    ShowRights();
    return engine::Task<>::Completed();
}

// Derives the label, the ad marker and the status line from SpinRights each time and keeps no
// copy. It has to be called again after a spin is taken, which TurnTo and Land do.
void LuckyWheel::ShowRights() {
    SpinKind next = SpinRights::Next();
    spinLabel->SetText(next == SpinKind::Free ? "Spin" : "Spin again");
    adIcon->SetActive(next == SpinKind::Ad);
    switch (next) {
        case SpinKind::Free:
            statusText->SetText("1 free spin every day");
            break;
        case SpinKind::Ad:
            statusText->SetText("Watch an ad to spin again: " + std::to_string(SpinRights::AdSpinsLeft()) +
                                " left today");
            break;
        case SpinKind::None:
            statusText->SetText("No spins left today");
            break;
    }
}

void LuckyWheel::OnClickedSpin() {
    ScreenActions::PlayClick();
    // A press during a turn is dropped before any right is taken, so it costs the player nothing.
    if (turning()) {
        return;
    }
    switch (SpinRights::Next()) {
        case SpinKind::Free:
            // Award runs first, as the argument, so the prize is stored by the time the turn
            // starts. If it returns -1, TurnTo does nothing and the wheel stays still.
            TurnTo(Award(SpinKind::Free));
            break;
        case SpinKind::Ad: {
            if (!MaxControl::Instance) {
                engine::Log::Error("cannot offer an ad spin: the scene has no ad controller");
                return;
            }
            if (!MaxControl::Instance->OnRewardedReady()) {
                return;
            }
            // The callback may run after the window is gone, so it captures this reference and
            // tests it before touching the window. Award is static and needs no window.
            engine::Ref<LuckyWheel> self(this);
            MaxControl::Instance->ShowRewardedAd([self] {
                // The ad was watched: its spin is stored even when the window has gone meanwhile.
                int index = Award(SpinKind::Ad);
                // Three cases leave the disc alone: the window is gone, the award gave -1, or
                // another turn is running. In the last case the new prize is stored all the same,
                // only without a turn of its own.
                if (self && index >= 0 && !self->turning()) {
                    self->TurnTo(index);
                }
            });
            break;
        }
        case SpinKind::None:
            if (HintExpand::instance) {
                HintExpand::instance->SHint(kNoSpinsHint);
            }
            break;
    }
}

void LuckyWheel::OnClickedClose() {
    ScreenActions::PlayClick();
    UIFrame::Hide(this).Forget();
    UIFrame::TriggerMessage(EventControl::RdRefresh);
}

int LuckyWheel::Award(SpinKind kind) {
    // Asked again although the button has already consulted SpinRights: for an ad spin, time
    // passes between the press and this call, and the right may no longer be there.
    if (!SpinRights::Allows(kind)) {
        return -1;
    }
    // The spin and its prize are one decision: a spin the store refuses is neither taken nor paid.
    int index = -1;
    // The lambda writes `index` by reference, and the value is used only once Run has reported
    // success. A refusal returns -1, even if a prize had already been drawn.
    if (!StoreDecision::Run("spin", [&index, kind] {
            SpinRights::Take(kind);
            index = WheelOdds::Draw(engine::RandomStreams::Get(kWheelStream));
            Store(index);
        })) {
        return -1;
    }
    // Reported only after the decision is stored, so refused spins leave no event. The name joins
    // the kind of spin and the prize's code: a free spin gives "FREE_" followed by the code.
    AnalyticsControl::Event(
        "LUCKY_WHEEL", std::string(kind == SpinKind::Free ? "FREE_" : "AD_") + WheelOdds::Prizes[index].code);
    return index;
}

// Called inside Award's decision, so it should change stored values only. Anything other screens
// react to belongs in AfterCommit, as with the two prop prizes.
void LuckyWheel::Store(int index) {
    const WheelPrize& prize = WheelOdds::Prizes[index];
    switch (prize.kind) {
        case WheelPrize::Kind::Coins:
            if (CoinControl::Instance) {
                // Stored now; the counter counts up when the wheel has stopped.
                CoinControl::Instance->Ref(prize.amount, WheelTurn::kSeconds);
            } else {
                DataControl::SetCoins(prize.amount);
            }
            break;
        case WheelPrize::Kind::Undo:
            DataControl::SetWithdrawPropsNumber(prize.amount);
            // The game screen is told to redraw through AfterCommit because the decision is still
            // open here and may yet be refused.
            StoreDecision::AfterCommit([] { UIFrame::TriggerMessage(EventControl::PropsRefresh); });
            break;
        case WheelPrize::Kind::Shuffle:
            DataControl::SetRandomPropsNumber(prize.amount);
            StoreDecision::AfterCommit([] { UIFrame::TriggerMessage(EventControl::PropsRefresh); });
            break;
        case WheelPrize::Kind::GiftCard:
            DataControl::SetTxCardNumber();
            break;
    }
}

void LuckyWheel::TurnTo(int index) {
    if (index < 0) {
        return;
    }
    // The spin has already been taken, so the labels show the next right while the disc is still
    // turning.
    ShowRights();
    engine::Ref<LuckyWheel> self(this);
    engine::Ref<engine::RectTransform> disc = wheel;
    // The turn starts from the angle where the last one stopped, and StopAngle receives that angle
    // too, so the disc does not jump between spins. Keeping the tween in turn_ is what makes
    // turning() true until it ends.
    turn_ = engine::Tweens::Value(angle_, WheelTurn::StopAngle(index, angle_), WheelTurn::kSeconds,
                                  [self, disc](float a) {
                                      // Checked on every step, since the window or the disc can be
                                      // destroyed in mid-turn.
                                      if (self && disc) {
                                          self->angle_ = a;
                                          disc->SetLocalEulerAngles({0, 0, a});
                                      }
                                  })
                .SetEase(engine::Ease::OutQuart)
                .SetTarget(disc.Get())
                .OnComplete([self, index] {
                    if (self) {
                        self->Land(index);
                    }
                });
}

void LuckyWheel::Land(int index) {
    const WheelPrize& prize = WheelOdds::Prizes[index];
    if (SoundControl::instance) {
        SoundControl::instance->PlayCp();
    }
    // Only the show: the coins were stored in Store, so a scene without RewardEffects loses the
    // flight and not the prize.
    if (prize.kind == WheelPrize::Kind::Coins && RewardEffects::Instance) {
        RewardEffects::Instance->FlyJbAnimation(slotIcons[static_cast<size_t>(index)]->transform().position(),
                                                {});
        RewardEffects::Instance->PlayJbBurst("animation3");
    }
    // The key is written before the panel is asked for, so a later gift-card prize does not open
    // it again, whether or not this showing succeeds.
    if (prize.kind == WheelPrize::Kind::GiftCard && !engine::PlayerPrefs::HasKey(kGiftCardShownKey)) {
        engine::PlayerPrefs::SetInt(kGiftCardShownKey, 1);
        ScreenActions::ShowPanel("TXC");
    }
    UIFrame::TriggerMessage(EventControl::RdRefresh);
    // Needed a second time because an ad award that arrived during the turn took a right without
    // redrawing the labels.
    ShowRights();
}

}  // namespace stockroom
