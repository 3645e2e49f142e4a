/*
 * Tests buying props with coins or an ad, in the shop and in the single-prop offer. Each test sets
 * the coin store, shows a window and presses its buttons, then compares the remaining coins, the
 * two prop counts and the recorded analytics events. When coins are short, both windows must leave
 * the store alone and open the coin offer, which ExpectCoinOffer checks.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RewardWindowsTestSupport.h"
#include "board/GameControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "screens/CoinAward.h"
#include "screens/Pop.h"
#include "screens/Sp.h"
#include "services/CoinControl.h"
#include "services/CommponentPropsData.h"
#include "services/DataControl.h"
#include "services/EventControl.h"

using engine::PlayerPrefs;
using stockroom::CoinAward;
using stockroom::CommponentPropsData;
using stockroom::DataControl;
using stockroom::Pop;
using stockroom::Sp;
using stockroom::UIFrame;

namespace {

class ShopTest : public screenstest::RewardWindowsTest {
protected:
    void SetUp() override {
        RewardWindowsTest::SetUp();
        OpenMain();
        // Added after the main scene is open, so refreshes sent while it opens are not counted.
        UIFrame::AddMessageListener(stockroom::EventControl::PropsRefresh,
                                    UIFrame::MessageListener([this](const std::any&) { ++propsRefreshes; }));
    }
    void GiveCoins(int32_t coins) {
        DataControl::SetCoins(coins);
        stockroom::CoinControl::Instance->Start();  // the counter reads the store again
    }
    // Type 0 is the undo, counted by GetWithdrawPropsNumber, and type 1 the shuffle, counted by
    // GetRandomPropsNumber.
    std::shared_ptr<CommponentPropsData> Prop(int32_t type) {
        auto data = std::make_shared<CommponentPropsData>();
        data->PropsType = type;
        return data;
    }
    // The coin offer the windows open when coins are short: 30 coins, only through the ad.
    void ExpectCoinOffer(int32_t multiple) {
        // The offer is requested by the press but appears on a later frame, so two frames are run
        // first.
        Run(0.2f);
        engine::Ref<CoinAward> offer = UIFrame::Get<CoinAward>();
        ASSERT_TRUE(offer && offer->gameObject()->activeSelf());
        EXPECT_EQ(offer->Data->CurrencyType, 0);
        EXPECT_EQ(offer->Data->Number, 30);
        // The multiple tells the callers apart: the shop passes 1 and the prop offer 2.
        EXPECT_EQ(offer->Data->Multiple, multiple);
        EXPECT_FALSE(offer->Data->NotReceived);
    }

    int propsRefreshes = 0;
};

TEST_F(ShopTest, ExactlyAHundredCoinsBuyOneUndoInTheShop) {
    // Exactly the price, so the comparison has to accept equality; 99 coins are refused in a later
    // test.
    GiveCoins(100);
    ASSERT_TRUE(Show<Sp>());
    Click("@Buy");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 0);
    EXPECT_EQ(DataControl::GetWithdrawPropsNumber(), 1);
    EXPECT_EQ(DataControl::GetRandomPropsNumber(), 0);
    EXPECT_EQ(Sent("SHOP_SDAN", "SHOP_AD"), 1);
    EXPECT_FALSE(Shown<Sp>());
    // A purchase in the shop sends no refresh message, while one in the prop offer sends exactly
    // one.
    EXPECT_EQ(propsRefreshes, 0);
}

TEST_F(ShopTest, AShuffleFromTheShopCostsAHundredAndSendsNoEvent) {
    GiveCoins(250);
    ASSERT_TRUE(Show<Sp>());
    Click("@Buy2");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 150);
    EXPECT_EQ(DataControl::GetRandomPropsNumber(), 1);
    EXPECT_EQ(Sent("SHOP_SDAN"), 0);
    // The store changes at once, but the counter's text is checked only after a second, when it
    // has caught up.
    Run(1.0f);
    EXPECT_EQ(stockroom::CoinControl::Instance->coinText->text(), "150");
}

TEST_F(ShopTest, TooFewCoinsInTheShopOpenTheCoinOfferAndSpendNothing) {
    GiveCoins(99);
    ASSERT_TRUE(Show<Sp>());
    Click("@Buy");
    EXPECT_EQ(Sent("SHOP_SDAN"), 0);
    ExpectCoinOffer(1);
    // Hides the first offer, so that the next check sees one opened by the second button.
    UIFrame::Hide<CoinAward>().Forget();
    Click("@Buy2");
    // Here the event comes from the second button, which sends it when coins are short; the first
    // button sent none on its own failed purchase.
    EXPECT_EQ(Sent("SHOP_SDAN", "SHOP_AD"), 1);
    ExpectCoinOffer(1);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 99);
    EXPECT_EQ(DataControl::GetWithdrawPropsNumber() + DataControl::GetRandomPropsNumber(), 0);
    EXPECT_TRUE(Shown<Sp>());
}

TEST_F(ShopTest, TwoPressesInOneFrameNeverSpendCoinsThePlayerDoesNotHave) {
    GiveCoins(150);
    engine::Ref<Sp> shop = Show<Sp>();
    ASSERT_TRUE(shop);
    // The handler is called twice with no frame between. The first call takes 150 coins to 50, and
    // the second must read the new balance, find it below 100 and open the offer.
    shop->OnClickedBuy();
    shop->OnClickedBuy();
    EXPECT_EQ(DataControl::GetCoinsNumber(), 50);
    EXPECT_EQ(DataControl::GetWithdrawPropsNumber(), 1);
    ExpectCoinOffer(1);
}

TEST_F(ShopTest, ThePropOfferSellsItsPropForAHundredCoinsOnce) {
    GiveCoins(200);
    engine::Ref<Pop> offer = Show<Pop>(Prop(1));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->icon->sprite(), offer->propsSprite[1].asset);
    offer->OnClickedBuy();
    // 200 coins would pay for two props, so it is not the balance that stops the second call: the
    // offer sells once per showing.
    offer->OnClickedBuy();
    EXPECT_EQ(DataControl::GetCoinsNumber(), 100);
    EXPECT_EQ(DataControl::GetRandomPropsNumber(), 1);
    EXPECT_EQ(propsRefreshes, 1);
    EXPECT_EQ(Sent("SHOP_SDAN", "SHOP_DH"), 1);
    EXPECT_FALSE(Shown<Pop>());
}

TEST_F(ShopTest, ThePropOfferReportsItsShowPressAndPurchaseWhileABoardExists) {
    engine::GameObject::Create("Board")->AddComponent<stockroom::GameControl>();
    // The event names carry the level being played, stored value plus one, so a stored 4 gives
    // "LEVEL_5".
    PlayerPrefs::SetInt("Level", 4);
    GiveCoins(100);
    ASSERT_TRUE(Show<Pop>(Prop(0)));
    Click("@Buy");
    const std::vector<std::pair<std::string, std::string>> expected = {{"LEVEL_CARD", "LEVEL_5ZS"},
                                                                       {"LEVEL_CARD", "LEVEL_5LQ"},
                                                                       {"LEVEL_CARD", "LEVEL_5CGLQ"},
                                                                       {"SHOP_SDAN", "SHOP_DH"}};
    // Compares the whole list, so the order counts and an extra event fails the test.
    EXPECT_EQ(analytics->events, expected);
}

TEST_F(ShopTest, ThePropOfferWithTooFewCoinsStaysUnderTheCoinOffer) {
    GiveCoins(40);
    ASSERT_TRUE(Show<Pop>(Prop(0)));
    Click("@Buy");
    ExpectCoinOffer(2);
    EXPECT_TRUE(Shown<Pop>());
    // The offer stays open and the 40 coins are untouched, so the player can still return to it.
    EXPECT_EQ(DataControl::GetCoinsNumber(), 40);
    EXPECT_EQ(Sent("SHOP_SDAN"), 0);
}

TEST_F(ShopTest, ThePropOfferGrantsOnePropForAnAd) {
    ads->rewardedReady = true;
    ASSERT_TRUE(Show<Pop>(Prop(0)));
    Click("@Clam");
    // The event is sent at the press, before the ad has paid, while the prop and the closing of
    // the window wait for the reward.
    EXPECT_EQ(Sent("SHOP_SDAN", "SHOP_AD"), 1);
    EXPECT_EQ(ads->Count("showRewarded"), 1);
    EXPECT_TRUE(Shown<Pop>());
    GrantReward();
    // A second payment for the same ad must add neither a prop nor a refresh.
    GrantReward();
    EXPECT_EQ(DataControl::GetWithdrawPropsNumber(), 1);
    EXPECT_EQ(propsRefreshes, 1);
    EXPECT_FALSE(Shown<Pop>());
    EXPECT_EQ(DataControl::GetCoinsNumber(), 0);
}

TEST_F(ShopTest, ClosingTheShopOrTheOfferBuysNothing) {
    // Enough coins for three purchases, so an unwanted one would succeed and show up in the
    // balance.
    GiveCoins(300);
    ASSERT_TRUE(Show<Sp>());
    Click("@Close");
    EXPECT_FALSE(Shown<Sp>());
    ASSERT_TRUE(Show<Pop>(Prop(1)));
    Click("@Close");
    EXPECT_FALSE(Shown<Pop>());
    EXPECT_EQ(DataControl::GetCoinsNumber(), 300);
    EXPECT_EQ(DataControl::GetWithdrawPropsNumber() + DataControl::GetRandomPropsNumber(), 0);
}

}  // namespace
