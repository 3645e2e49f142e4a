#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/async/Task.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/serial/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/ComponentBF.h"
#include "services/CommponentCoinAwardData.h"

namespace stockroom {

// The reward window: one amount of coins, cash or gift cards, taken multiplied by watching a
// rewarded ad ("@Clam") or plainly, or not at all, without one ("@NoThanks"). The one place where
// rewards are credited after the player's decision; it also counts the first six shows and takes
// of each currency for analytics. A decision credits once: a second press, or an ad that pays
// after the player has declined or after the window has moved on, credits nothing.
class CoinAward : public ComponentBF<CommponentCoinAwardData> {
    ENGINE_CLASS(CoinAward, ComponentBF<CommponentCoinAwardData>)
public:
    // Counters at or below this send their event, so each kind is reported six times.
    static constexpr int32_t kReportedCount = 6;
    static constexpr const char* kBurstAnimation = "animation3";
    // Present once the gift-card progress window has been opened after a gift card.
    static constexpr const char* kGiftCardShownKey = "YMX";

    // The reward icon per currency type, indexed by CurrencyType.
    std::vector<engine::AssetRef<engine::Sprite>> currencyType;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> number;
    // The claim button variants: ×1, ×2, ×15.
    std::vector<engine::Ref<engine::GameObject>> clan;
    engine::Ref<engine::GameObject> adIcon;

    void OnClickedClam();
    void OnClickedNoThanks();
    // Credits `amount` of the window's currency (a gift card counts one, whatever the amount).
    void Award(int32_t amount);

protected:
    engine::Task<> OnRefresh() override;

private:
    bool IsCash() const { return Data->CurrencyType == CommponentCoinAwardData::Cash; }
    bool IsCoins() const { return Data->CurrencyType == CommponentCoinAwardData::Coins; }
    // Takes the decision of this showing; false when it has been taken already.
    bool Decide();
    void RunResultAction();
    void ActivateClaimVariant();
    void ShowGiftCardWindowOnce();
    void Close();

    // Counts the showings, so that an ad paid for an earlier showing credits nothing now.
    int showing_ = 0;
    bool decided_ = false;
};

}  // namespace stockroom
