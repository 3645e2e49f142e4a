/*
 * Follows a reward from the data given to the CoinAward window to the balance it ends in, with
 * @Clam taking it through a rewarded ad and @NoThanks declining it. Reward builds the data, Show
 * opens the window, and GrantReward plays the ad network's part by reporting a finished ad. Checks
 * are made before and after that report, because a claim must pay nothing until it arrives. A
 * second fixture repeats the key decisions with TestAdNetwork, where closing the ad triggers the
 * payment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RewardWindowsTestSupport.h"
#include "ads/TestAdNetwork.h"
#include "board/GameControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "screens/CoinAward.h"
#include "services/CoinControl.h"
#include "services/CommponentCoinAwardData.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"
#include "services/SoundControl.h"

using engine::PlayerPrefs;
using stockroom::CoinAward;
using stockroom::CommponentCoinAwardData;
using stockroom::DataControl;
using stockroom::MaxControl;
using stockroom::UIFrame;

namespace {

// Types used here are 0 for coins, 1 for cash and 2 for gift cards. notReceived decides what
// declining is worth: cash with true pays the plain number, while a gift card with false pays
// nothing.
std::shared_ptr<CommponentCoinAwardData> Reward(int32_t type, int32_t number, int32_t multiple,
                                                bool notReceived) {
    auto data = std::make_shared<CommponentCoinAwardData>();
    data->CurrencyType = type;
    data->Number = number;
    data->Multiple = multiple;
    data->NotReceived = notReceived;
    return data;
}

class CoinAwardTest : public screenstest::RewardWindowsTest {
protected:
    void SetUp() override {
        // The base fixture has to be set up before the main scene is opened on it.
        RewardWindowsTest::SetUp();
        OpenMain();
    }
    // Which claim variants are on: ×1, ×2, ×15.
    static std::vector<bool> Variants(const CoinAward& window) {
        std::vector<bool> on;
        for (const auto& variant : window.clan) {
            on.push_back(variant->activeSelf());
        }
        return on;
    }
    void AddBoard() {
        engine::GameObject::Create("Board")->AddComponent<stockroom::GameControl>();
        // One step lets the new component start before the test goes on.
        world.Step(kStep);
    }
};

struct ShownCase {
    int32_t exhibited;  // the counter before the show
    const char* shows;
    int sent;
};

TEST_F(CoinAwardTest, TheFirstSixCashRewardsShowTheDoubledAmountAndAreCounted) {
    // With a counter of 1, 3 or 6 the window shows 12 × 2 = 24 and the counter rises by one. At 7
    // it shows the plain 12, sends no event and leaves the counter alone.
    for (const ShownCase& c :
         {ShownCase{1, "24", 1}, ShownCase{3, "24", 1}, ShownCase{6, "24", 1}, ShownCase{7, "12", 0}}) {
        PlayerPrefs::SetInt("CpExhibit", c.exhibited);
        // Sent looks at the whole event list, so the events of earlier cases must go first.
        analytics->events.clear();
        engine::Ref<CoinAward> window = Show<CoinAward>(Reward(1, 12, 2, true));
        ASSERT_TRUE(window);
        EXPECT_EQ(window->number->text(), c.shows) << c.exhibited;
        EXPECT_EQ(Sent("AD_CP"), c.sent) << c.exhibited;
        // The event carries the counter from before the increase: a show at 3 sends AD_CP_3 and
        // leaves 4 stored.
        EXPECT_EQ(Sent("AD_CP", "AD_CP_" + std::to_string(c.exhibited)), c.sent) << c.exhibited;
        EXPECT_EQ(DataControl::GetCpExhibit(), c.exhibited + c.sent);
        EXPECT_EQ(window->icon->sprite(), window->currencyType[1].asset);
        EXPECT_EQ(Variants(*window), (std::vector<bool>{false, true, false}));
        UIFrame::Hide<CoinAward>().Forget();
    }
    EXPECT_TRUE(stockroom::GoldControl::Instance->hint->activeSelf());
    EXPECT_EQ(stockroom::SoundControl::instance->audioSource->clip(),
              stockroom::SoundControl::instance->windowClip.asset);
}

TEST_F(CoinAwardTest, ACashRewardTakenWithAnAdPaysTwiceTheAmountOnceAndClosesTheWindow) {
    AddBoard();
    ads->rewardedReady = true;
    int hides = 0;
    auto data = Reward(1, 12, 2, true);
    data->ResultAction = [&hides] { ++hides; };
    engine::Ref<CoinAward> window = Show<CoinAward>(data);
    ASSERT_TRUE(window);
    Click("@Clam");
    EXPECT_EQ(ads->Count("showRewarded"), 1);
    EXPECT_EQ(Sent("LEVEL_CARD", "LEVEL_1LQ"), 1);
    EXPECT_EQ(Sent("AD_CP", "AD_CP_1LQ"), 1);
    // The click has sent its events and started the ad, but the money waits for the reward report.
    EXPECT_EQ(DataControl::GetGoldNumber(), 0);
    EXPECT_TRUE(Shown<CoinAward>());  // open while the ad plays

    GrantReward();
    EXPECT_EQ(hides, 1);
    // 12 × 2 = 24, credited once, with the result action also run once.
    EXPECT_EQ(DataControl::GetGoldNumber(), 24);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 24);
    EXPECT_EQ(Sent("AD_CP", "AD_CP_1LQG"), 1);
    EXPECT_EQ(Sent("LEVEL_CARD", "LEVEL_1CGLQ"), 1);
    EXPECT_EQ(Variants(*window), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(Shown<CoinAward>());

    // The balance is stored at once, while the counter on screen is given time to reach it.
    Run(1.5f);
    EXPECT_FLOAT_EQ(stockroom::GoldControl::Instance->number(), 24.0f);
    EXPECT_EQ(stockroom::GoldControl::Instance->moneyText->text(), "$24.00");
}

TEST_F(CoinAwardTest, DecliningCashPaysThePlainAmountAndCountsOneInterstitialChance) {
    engine::Ref<CoinAward> window = Show<CoinAward>(Reward(1, 12, 2, true));
    ASSERT_TRUE(window);
    Click("@NoThanks");
    EXPECT_EQ(DataControl::GetGoldNumber(), 12);
    // A decline adds one to the interval; the next test builds on this.
    EXPECT_EQ(MaxControl::Instance->interval(), 1);
    EXPECT_FALSE(Shown<CoinAward>());
}

TEST_F(CoinAwardTest, TheFourthDeclineShowsAnInterstitialWhenOneIsReady) {
    // Three calls stand in for three earlier declines, so the click below is the fourth. It shows
    // the interstitial and sets the interval back to 0.
    for (int i = 0; i < 3; ++i) {
        MaxControl::Instance->AdState();
    }
    ads->interstitialReady = true;
    ASSERT_TRUE(Show<CoinAward>(CommponentCoinAwardData::CoinOffer(2)));
    Click("@NoThanks");
    EXPECT_EQ(ads->Count("showInterstitial"), 1);
    EXPECT_EQ(MaxControl::Instance->interval(), 0);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 0);  // the coin offer pays only through the ad
}

TEST_F(CoinAwardTest, AGiftCardIsCreditedOnlyThroughTheAdAndOpensItsWindowOnce) {
    ASSERT_TRUE(Show<CoinAward>(Reward(2, 1, 1, false)));
    Click("@NoThanks");
    EXPECT_EQ(DataControl::GetTxCardNumber(), 0);
    // Declining the card still opens the gift card window and stores YMX as 1. The claim further
    // down therefore credits a card without a second opening.
    EXPECT_EQ(PlayerPrefs::GetInt("YMX"), 1);
    EXPECT_EQ(TxcShows(), 1);

    ads->rewardedReady = true;
    engine::Ref<CoinAward> window = Show<CoinAward>(Reward(2, 1, 1, false));
    ASSERT_TRUE(window);
    EXPECT_EQ(Variants(*window), (std::vector<bool>{true, false, false}));
    Click("@Clam");
    GrantReward();
    EXPECT_EQ(DataControl::GetTxCardNumber(), 1);
    EXPECT_EQ(TxcShows(), 1);
    EXPECT_EQ(Sent("AD_CP") + Sent("AD_HB"), 0);
}

TEST_F(CoinAwardTest, ATaskRewardTakenWithAnAdCreditsFifteenTimesAfterItsResultAction) {
    ads->rewardedReady = true;
    auto data = Reward(0, 45, 15, true);
    // Starts at -1 so that an action that did not run differs from one that ran while the balance
    // was 0.
    int32_t coinsWhenClaimed = -1;
    data->ResultAction = [&coinsWhenClaimed] { coinsWhenClaimed = DataControl::GetCoinsNumber(); };
    engine::Ref<CoinAward> window = Show<CoinAward>(data);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->number->text(), "45");
    EXPECT_EQ(Sent("AD_HB", "AD_HB_1"), 1);
    EXPECT_EQ(Variants(*window), (std::vector<bool>{false, false, true}));
    Click("@Clam");
    GrantReward();
    // The action saw 0 coins, so it ran before the credit of 45 × 15 = 675. Code in a result
    // action cannot count on the new balance.
    EXPECT_EQ(coinsWhenClaimed, 0);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 675);
    EXPECT_EQ(Sent("AD_HB", "AD_HB_1LQ"), 1);
    EXPECT_EQ(Sent("AD_HB", "AD_HB_1LQG"), 1);
    Run(1.0f);
    EXPECT_EQ(stockroom::CoinControl::Instance->coinText->text(), "675");
}

TEST_F(CoinAwardTest, AnAdThatIsNotReadyCreditsNothingAndLeavesTheWindowOpen) {
    // rewardedReady is left unset here, so the claim finds no ad to show.
    ASSERT_TRUE(Show<CoinAward>(Reward(0, 45, 15, true)));
    Click("@Clam");
    EXPECT_EQ(ads->Count("showRewarded"), 0);
    EXPECT_EQ(Sent("AD_HB", "AD_HB_1LQ"), 1);  // counted before the readiness check
    EXPECT_TRUE(Shown<CoinAward>());
    EXPECT_EQ(DataControl::GetCoinsNumber(), 0);
}

TEST_F(CoinAwardTest, ADecisionCreditsOnce) {
    ads->rewardedReady = true;
    int results = 0;
    auto data = Reward(1, 10, 2, true);
    data->ResultAction = [&results] { ++results; };

    // Two presses start two ads; a network that pays twice still pays one reward.
    ASSERT_TRUE(Show<CoinAward>(data));
    Click("@Clam");
    Click("@Clam");
    GrantReward();
    GrantReward();
    // 10 × 2 = 20, not 40: the second report finds the decision already made.
    EXPECT_EQ(DataControl::GetGoldNumber(), 20);
    EXPECT_EQ(results, 1);

    // Declined while the ad plays: the plain amount, and the ad's reward adds nothing.
    ASSERT_TRUE(Show<CoinAward>(data));
    Click("@Clam");
    engine::Ref<CoinAward> window = UIFrame::Get<CoinAward>();
    // Called directly, so both presses arrive with no frame between them. One adds the plain 10 to
    // the 20 already there.
    window->OnClickedNoThanks();
    window->OnClickedNoThanks();
    EXPECT_EQ(DataControl::GetGoldNumber(), 30);
    // Time passes so that the late report comes after the decline has been dealt with.
    Run(0.2f);
    GrantReward();
    EXPECT_EQ(DataControl::GetGoldNumber(), 30);
    EXPECT_EQ(results, 2);
}

TEST_F(CoinAwardTest, AWindowShownAgainShowsOnlyItsNewClaimVariant) {
    engine::Ref<CoinAward> window = Show<CoinAward>(CommponentCoinAwardData::CoinOffer(2));
    ASSERT_TRUE(window);
    // Shown again without being hidden, so the ×2 variant from the first offer has to be switched
    // off by the second show.
    ASSERT_EQ(Show<CoinAward>(CommponentCoinAwardData::CoinOffer(1)), window);  // the same instance
    EXPECT_EQ(Variants(*window), (std::vector<bool>{true, false, false}));
}

TEST_F(CoinAwardTest, TheCoinCounterOffersThirtyCoinsDoubledThroughTheAd) {
    stockroom::CoinControl::Instance->ShowJb();
    Run(0.3f);
    engine::Ref<CoinAward> window = UIFrame::Get<CoinAward>();
    ASSERT_TRUE(window && window->gameObject()->activeSelf());
    EXPECT_EQ(window->Data->CurrencyType, CommponentCoinAwardData::Coins);
    EXPECT_EQ(window->Data->Number, 30);
    EXPECT_EQ(window->Data->Multiple, 2);
    // As with the coin offer declined earlier, coins marked this way are paid only through the ad.
    EXPECT_FALSE(window->Data->NotReceived);
    EXPECT_EQ(window->number->text(), "30");
}

// The same decisions with the local test ad network, which pays when its ad is closed after the
// countdown.
class CoinAwardAdNetworkTest : public screenstest::RewardWindowsTest {
protected:
    void SetUp() override {
        RewardWindowsTest::SetUp();
        auto network = std::make_unique<stockroom::TestAdNetwork>(
            stockroom::TestAdNetwork::Settings{1.0f, 0.5f, 2.0f, 0.1f});
        // The bare pointers are taken before std::move hands ownership to Sdks; afterwards the
        // unique_ptrs are empty. The local network hides the member, hence this->.
        this->network = network.get();
        auto fakeAnalytics = std::make_unique<stockroom::FakeAnalyticsSdk>();
        analytics = fakeAnalytics.get();
        stockroom::Sdks::Install(std::move(network), std::make_unique<stockroom::FakeAttributionSdk>(),
                                 std::move(fakeAnalytics), std::make_unique<stockroom::FakeAdRevenueSdk>());
        // The SDKs are installed before the game opens, so that it starts up with these and not
        // with the base fixture's.
        OpenGame();
        Run(1.0f);  // initialised and loaded
    }
    stockroom::TestAdNetwork* network = nullptr;
};

TEST_F(CoinAwardAdNetworkTest, AnAdThatPaysAfterTheDecisionOrAfterTheWindowCreditsNothingMore) {
    ASSERT_TRUE(Show<CoinAward>(Reward(1, 10, 2, true)));
    Click("@Clam");
    ASSERT_TRUE(network->IsShowing());
    // Long enough for the countdown to end, so closing this ad would pay if the decision were
    // still open.
    Run(2.5f);
    UIFrame::Get<CoinAward>()->OnClickedNoThanks();
    EXPECT_EQ(DataControl::GetGoldNumber(), 10);
    Run(0.2f);  // the window is gone
    network->Close();
    EXPECT_EQ(DataControl::GetGoldNumber(), 10);

    Run(1.5f);  // the next ad has loaded
    ASSERT_TRUE(Show<CoinAward>(Reward(1, 10, 2, true)));
    Click("@Clam");
    Run(2.5f);
    network->Close();
    // The 10 from the decline plus 10 × 2 from this claim.
    EXPECT_EQ(DataControl::GetGoldNumber(), 30);
    EXPECT_FALSE(Shown<CoinAward>());
}

}  // namespace
