/*
 * Shows one reward, waits for the player to claim it through a rewarded ad or to decline, and
 * credits it inside a stored decision. OnRefresh resets the state for each showing and fills in
 * the icon, the amount and the claim button. Both click paths go through Decide, which lets one of
 * them win, then run the result action and any credit inside StoreDecision::Run. Effects, events
 * and windows that depend on the credit are queued with AfterCommit. If the decision is not
 * stored, decided_ is cleared and the window stays open; otherwise Close hides it.
 */
#include "screens/CoinAward.h"

#include <stdexcept>

#include "ads/AnalyticsControl.h"
#include "ads/MaxControl.h"
#include "board/GameControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"
#include "panels/UGUIButtonEvent.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/ScreenActions.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"
#include "services/RewardEffects.h"
#include "services/StoreDecision.h"

namespace stockroom {

namespace {

constexpr int32_t kTaskMultiple = 15;

// Builds an event label: prefix "AD_CP_", count 3 and suffix "LQ" give "AD_CP_3LQ".
std::string Counted(const char* prefix, int32_t count, const char* suffix = "") {
    return prefix + std::to_string(count) + suffix;
}

}  // namespace

ENGINE_REGISTER_CLASS(CoinAward, "stockroom.CoinAward") {
    c.Declare(UILayerDeclaration::Of<WindowLayer>());
    c.Field("currencyType", &CoinAward::currencyType, engine::Required);
    c.Field("icon", &CoinAward::icon, engine::Required);
    c.Field("number", &CoinAward::number, engine::Required);
    c.Field("clan", &CoinAward::clan, engine::Required);
    c.Field("adIcon", &CoinAward::adIcon);
    c.Method("OnClickedClam", &CoinAward::OnClickedClam, UGUIButtonEvent("@Clam"));
    c.Method("OnClickedNoThanks", &CoinAward::OnClickedNoThanks, UGUIButtonEvent("@NoThanks"));
}

engine::Task<> CoinAward::OnRefresh() {
    if (Data == nullptr) {
        throw std::invalid_argument("CoinAward is shown with a CommponentCoinAwardData");
    }
    // The instance can be kept and shown again, so each refresh starts a new showing: the new
    // number cuts off ad callbacks from earlier ones, and clearing decided_ makes the buttons work
    // again.
    ++showing_;
    decided_ = false;
    ScreenActions::PlayWindow();
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "ZS");
    const int32_t type = Data->CurrencyType;
    // The type indexes a list filled in the scene, so it is checked against both ends. An unknown
    // type is logged and leaves the previous icon in place, while the rest of the window is still
    // filled in.
    if (type < 0 || static_cast<size_t>(type) >= currencyType.size()) {
        engine::Log::Error("CoinAward has no icon for currency type " + std::to_string(type));
    } else {
        icon->SetSprite(currencyType[static_cast<size_t>(type)].asset);
        icon->SetNativeSize();
    }
    number->SetText(std::to_string(Data->Number));
    // The count is read for the label before SetCpExhibit changes it. Cash past the limit falls to
    // the else branch and shows its plain amount.
    if (IsCash() && DataControl::GetCpExhibit() <= kReportedCount) {
        AnalyticsControl::Event("AD_CP", Counted("AD_CP_", DataControl::GetCpExhibit()));
        DataControl::SetCpExhibit();
        // The first cash rewards show what the ad would pay.
        number->SetText(std::to_string(Data->Number * 2));
        if (GoldControl::Instance) {
            GoldControl::Instance->ShowHint();
        }
    } else {
        if (IsCoins() && DataControl::GetJbExhibit() <= kReportedCount) {
            AnalyticsControl::Event("AD_HB", Counted("AD_HB_", DataControl::GetJbExhibit()));
            DataControl::SetJbExhibit();
        }
        number->SetText(std::to_string(Data->Number));
    }
    ActivateClaimVariant();
    return engine::Task<>::Completed();
}

void CoinAward::ActivateClaimVariant() {
    // A kept instance may come back from a showing that closed without crediting, which leaves
    // its variant on: exactly one variant shows.
    for (auto& variant : clan) {
        variant->SetActive(false);
    }
    // Multiples 1 and 2 map to indices 0 and 1. 15 needs its own case, since 15 - 1 = 14 would lie
    // past the three variants. A multiple of 0 gives -1, which is logged and leaves every variant
    // off.
    const int32_t index = Data->Multiple == kTaskMultiple ? 2 : Data->Multiple - 1;
    if (index < 0 || static_cast<size_t>(index) >= clan.size()) {
        engine::Log::Error("CoinAward has no claim button for the multiple " +
                           std::to_string(Data->Multiple));
        return;
    }
    clan[static_cast<size_t>(index)]->SetActive(true);
}

void CoinAward::OnClickedClam() {
    // Only reads the flag. The decision is taken when the ad pays, so until then the player can
    // still decline.
    if (decided_) {
        return;
    }
    AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "LQ");
    if (IsCash() && DataControl::GetCpReceive() <= kReportedCount) {
        AnalyticsControl::Event("AD_CP", Counted("AD_CP_", DataControl::GetCpReceive(), "LQ"));
        DataControl::SetCpReceive();
    } else if (IsCoins() && DataControl::GetJbReceive() <= kReportedCount) {
        AnalyticsControl::Event("AD_HB", Counted("AD_HB_", DataControl::GetJbReceive(), "LQ"));
        DataControl::SetJbReceive();
    }
    ScreenActions::PlayClick();
    // Without a ready ad the press ends with nothing decided, and the claim can be pressed again.
    if (!MaxControl::Instance || !MaxControl::Instance->OnRewardedReady()) {
        return;
    }
    engine::Ref<CoinAward> self(this);
    const int showing = showing_;
    // The callback runs later, when the window may be destroyed or reused, so it carries a checked
    // reference and the number of the showing that asked for the ad.
    MaxControl::Instance->ShowRewardedAd([self, showing] {
        // The order matters: self is tested before it is used, and Decide comes last because it
        // changes state. If the ad was started in showing 4 and the window is now in showing 5,
        // the callback stops before it can use up the new showing's decision.
        if (!self || self->showing_ != showing || !self->Decide()) {
            return;
        }
        // The result action, the credit and its report counter are one decision.
        const bool stored = StoreDecision::Run("reward", [&self] {
            self->RunResultAction();
            self->Award(self->Data->Number * self->Data->Multiple);
            if (self->IsCash() && DataControl::GetCpCgReceive() <= kReportedCount) {
                // The label is built before the counter is changed and is captured by value, so
                // the event sent after the commit carries the count this claim was made with.
                std::string label = Counted("AD_CP_", DataControl::GetCpCgReceive(), "LQG");
                DataControl::SetCpCgReceive();
                StoreDecision::AfterCommit([label] { AnalyticsControl::Event("AD_CP", label); });
            } else if (self->IsCoins() && DataControl::GetJbCgReceive() <= kReportedCount) {
                std::string label = Counted("AD_HB_", DataControl::GetJbCgReceive(), "LQG");
                DataControl::SetJbCgReceive();
                StoreDecision::AfterCommit([label] { AnalyticsControl::Event("AD_HB", label); });
            }
        });
        if (!stored) {
            // Nothing was credited: the window stays, as it was before the decision.
            self->decided_ = false;
            return;
        }
        AnalyticsControl::WindowExhibit(GameControl::LevelInPlay(), "CGLQ");
        self->Close();
    });
}

void CoinAward::OnClickedNoThanks() {
    // Takes the decision before anything else, so an ad callback arriving later in this showing
    // finds it taken and credits nothing.
    if (!Decide()) {
        return;
    }
    ScreenActions::PlayClick();
    const bool stored = StoreDecision::Run("reward", [this] {
        RunResultAction();
        // Declining pays the plain amount, without the multiple, and only when the data has
        // NotReceived set. With Number 50 and Multiple 2, this path credits 50 where the ad path
        // credits 100.
        if (Data->NotReceived) {
            Award(Data->Number);
        }
        // Award already makes this call for a gift card. When both run, the key set by the first
        // makes the second return at once.
        if (Data->CurrencyType == CommponentCoinAwardData::GiftCard) {
            ShowGiftCardWindowOnce();
        }
    });
    if (!stored) {
        // Gives the decision back, so that either button can be tried again.
        decided_ = false;
        return;
    }
    if (MaxControl::Instance) {
        MaxControl::Instance->AdState();
    }
    Close();
}

// Must run inside StoreDecision::Run, as both callers do: the credit belongs to that decision, and
// the animations are queued to follow its commit.
void CoinAward::Award(int32_t amount) {
    // The credit is stored here; what shows it plays once it is stored.
    engine::Ref<CoinAward> self(this);
    switch (Data->CurrencyType) {
        case CommponentCoinAwardData::GiftCard:
            DataControl::SetTxCardNumber();
            ShowGiftCardWindowOnce();
            break;
        case CommponentCoinAwardData::Cash:
            // Cash goes through GoldControl when there is one, and straight to the stored data
            // otherwise, so the credit does not depend on that object being present.
            if (GoldControl::Instance) {
                GoldControl::Instance->Refresh(amount);
            } else {
                DataControl::SetGold(amount);
            }
            StoreDecision::AfterCommit([] {
                if (RewardEffects::Instance) {
                    RewardEffects::Instance->FlyCpAnimation(nullptr);
                }
            });
            break;
        case CommponentCoinAwardData::Coins:
            ScreenActions::AddCoins(amount);
            // The animation starts from this window's icon, so the window must still exist when
            // the queued step runs.
            StoreDecision::AfterCommit([self] {
                if (self && RewardEffects::Instance) {
                    RewardEffects::Instance->FlyJbAnimation(self->icon->transform().position(), nullptr);
                    RewardEffects::Instance->PlayJbBurst(kBurstAnimation);
                }
            });
            break;
        default:
            engine::Log::Error("CoinAward cannot credit currency type " + std::to_string(Data->CurrencyType));
            break;
    }
    // Queued for every currency type: once the decision is stored, no claim button is left to
    // press while the window closes.
    StoreDecision::AfterCommit([self] {
        if (self) {
            for (auto& variant : self->clan) {
                variant->SetActive(false);
            }
        }
    });
}

bool CoinAward::Decide() {
    if (decided_) {
        return false;
    }
    decided_ = true;
    return true;
}

void CoinAward::RunResultAction() {
    if (Data->ResultAction) {
        Data->ResultAction();
    }
}

void CoinAward::ShowGiftCardWindowOnce() {
    if (engine::PlayerPrefs::HasKey(kGiftCardShownKey)) {
        return;
    }
    // The key is set as part of the running decision, while the window waits for the commit and so
    // opens only after a stored reward.
    engine::PlayerPrefs::SetInt(kGiftCardShownKey, 1);
    StoreDecision::AfterCommit([] { ScreenActions::ShowPanel("TXC"); });
}

void CoinAward::Close() {
    // Passing false for forceDestroy does not force the instance to be destroyed, which is why
    // OnRefresh has to reset the state. The hide is not awaited, so callers continue before it has
    // finished.
    UIFrame::Hide(this, false).Forget();
}

}  // namespace stockroom
