#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "panels/CommponentData.h"

namespace stockroom {

// What the reward window shows and credits: one amount of one currency, optionally multiplied by
// watching a rewarded ad.
class CommponentCoinAwardData : public CommponentData {
public:
    enum Currency : int32_t { Coins = 0, Cash = 1, GiftCard = 2 };

    int32_t CurrencyType = Coins;
    int32_t Number = 0;
    // Run once when the player decides, before the reward is credited; may be empty.
    std::function<void()> ResultAction;
    // Declining the ad still credits Number when set; declining credits nothing otherwise.
    bool NotReceived = false;
    // The factor applied when the reward is taken with an ad (1, 2 or 15).
    int32_t Multiple = 1;

    static constexpr int32_t kCoinOffer = 30;

    // The coins offered when the player lacks them: 30 coins, taken only through the ad.
    static std::shared_ptr<CommponentCoinAwardData> CoinOffer(int32_t multiple) {
        auto offer = std::make_shared<CommponentCoinAwardData>();
        offer->CurrencyType = Coins;
        offer->Number = kCoinOffer;
        offer->Multiple = multiple;
        offer->NotReceived = false;
        return offer;
    }
};

}  // namespace stockroom
