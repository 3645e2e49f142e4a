/*
 * Plays the game screen from the menu on: picking goods, undoing and shuffling, and unlocking an
 * extra slot with an ad. Taps go through the raycast, and TapAt returns the name of the object
 * that was hit, so a test can tell a good's own button from a mask lying over it. Picks and undos
 * settle over time, so a Run follows before the board is read. Results are checked on the board,
 * on the screen's widgets and in the stored prop counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensTestSupport.h"
#include "ads/Sdks.h"
#include "board/GameControl.h"
#include "board/ItemControl.h"
#include "board/RowItem.h"
#include "board/ShelfControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "panels/UIFrame.h"
#include "screens/GameNr.h"
#include "screens/Pop.h"
#include "screens/Zhu.h"
#include "services/CommponentPropsData.h"
#include "services/DataControl.h"
#include "services/HintExpand.h"
#include "services/TopAdap.h"
#include "support/ads/FakeSdks.h"

using namespace stockroom;

namespace {

// The main scene with the game screen opened from the menu's Play button, driven by taps through
// the raycast as a finger would.
class GameScreenTest : public screenstest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Both values are stored before OpenGame, so the game starts with them in place.
        engine::PlayerPrefs::SetInt("First", 1);
        engine::PlayerPrefs::SetInt("IsGuide", 1);
        OpenGame();
        Click("@Play");
        Run(1.0f);
        // A fatal failure in SetUp makes gtest skip the test body, so the accessors below are not
        // used on a missing board or screen.
        ASSERT_TRUE(GameControl::I);
        ASSERT_TRUE(UIFrame::Get<GameNr>());
    }

    GameControl& Board() { return *GameControl::I; }
    GameNr& Screen() { return *UIFrame::Get<GameNr>(); }

    using ScreensTest::TapAt;
    // Without the using line above, this overload would hide the base class's TapAt, which it
    // calls with the button's object.
    std::string TapAt(ItemControl& good) { return TapAt(*good.button->gameObject()); }
    std::string Tap(const std::string& name) { return TapAt(Find(name)); }

    // at() throws on a bad index, so a row or shelf with nothing in it fails the test instead of
    // reading past the end.
    ItemControl& GoodOfRow(size_t row) { return *Board().rowItems.at(row)->shelves.at(0)->gameItems.at(0); }
};

TEST_F(GameScreenTest, PlayShowsTheBoardWithTheLevelProgress) {
    EXPECT_EQ(Board()._level, 1);
    EXPECT_FALSE(Find("Zhu").activeInHierarchy());
    EXPECT_TRUE(TopAdap::Instance->Bottom->activeSelf());
    EXPECT_EQ(TopAdap::Instance->ProgressBarText->text(), "100.00%");
    EXPECT_FALSE(Screen().withdrawPropsRd->activeSelf());
    EXPECT_TRUE(Screen().withdrawPropsAdd->activeSelf());

    // Leaving the level brings the menu back, without the level progress; the board goes with
    // the screen.
    UIFrame::Hide().Forget();
    Run(0.5f);
    EXPECT_TRUE(Find("Zhu").activeInHierarchy());
    EXPECT_FALSE(TopAdap::Instance->Bottom->activeSelf());
    EXPECT_FALSE(GameControl::I);
}

TEST_F(GameScreenTest, OnlyATapOnAGoodsOwnButtonPicksIt) {
    // Picks are counted twice over, as goods in trains and as entries in ActionHistories. A tap
    // that hits something else must change neither.
    ItemControl& good = GoodOfRow(0);
    EXPECT_EQ(TapAt(good), "button");
    ASSERT_EQ(Board().trains.size(), 1u);

    // The mask is on until the match step: the next good is out of reach.
    ItemControl& next = GoodOfRow(1);
    EXPECT_EQ(TapAt(next), "Mask");
    EXPECT_EQ(Board().trains.size(), 1u);
    Run(0.5f);

    // A good in the bar, and a good of a row above the board's view, take no pick.
    TapAt(good);
    // The last row lies above the visible part of the board.
    ItemControl& hidden = GoodOfRow(Board().rowItems.size() - 1);
    EXPECT_NE(TapAt(hidden), "button");
    Run(0.5f);
    EXPECT_EQ(Board().trains.size(), 1u);
    EXPECT_EQ(Board().ActionHistories.size(), 1u);

    EXPECT_EQ(TapAt(next), "button");
    Run(0.5f);
    EXPECT_EQ(Board().trains.size(), 2u);
}

TEST_F(GameScreenTest, TheUndoAndShufflePropsSpendTheirStockOrOfferMore) {
    // With nothing picked yet there is nothing to undo, so the answer is a hint and not an offer.
    Tap("@Clear");
    EXPECT_EQ(HintExpand::instance->hintContent->text(), GameNr::kNothingToWithdrawHint);

    ItemControl& good = GoodOfRow(0);
    TapAt(good);
    Run(0.5f);
    // Now there is a pick but no stock: the offer opens and the good stays in the bar.
    Tap("@Clear");
    Run(0.3f);
    engine::Ref<stockroom::Pop> offer = UIFrame::Get<stockroom::Pop>();
    ASSERT_TRUE(offer && offer->gameObject()->activeSelf());
    EXPECT_EQ(offer->Data->PropsType, stockroom::CommponentPropsData::Undo);
    EXPECT_EQ(Board().trains.size(), 1u);
    Tap("@Close");

    DataControl::SetWithdrawPropsNumber(1);
    DataControl::SetRandomPropsNumber(2);
    // The counts were written straight to the store, so the screen is told to read them again.
    Screen().RefreshProps({});
    EXPECT_EQ(Screen().withdrawPropsText->text(), "1");
    EXPECT_TRUE(Screen().withdrawPropsRd->activeSelf());
    Tap("@Clear");
    Run(0.5f);
    EXPECT_TRUE(Board().trains.empty());
    // The undo used up the one in stock, which brings the add sign back.
    EXPECT_EQ(DataControl::GetWithdrawPropsNumber(), 0);
    EXPECT_TRUE(Screen().withdrawPropsAdd->activeSelf());

    Tap("@Random");
    EXPECT_EQ(DataControl::GetRandomPropsNumber(), 1);
    EXPECT_EQ(Screen().randomPropsText->text(), "1");
}

TEST_F(GameScreenTest, TheEighthSlotOpensWithARewardedAd) {
    // The reference cast throws std::bad_cast if the installed SDK is not the fake, so the test
    // stops here with a clear cause.
    auto& ads = dynamic_cast<FakeAdMediationSdk&>(Sdks::Ads());
    ASSERT_TRUE(ads.onInitialized);
    // The fake leaves it to the test to report that the ads are initialised.
    ads.onInitialized();
    Tap("@AddInventory");
    EXPECT_TRUE(Screen().inventory->activeSelf());
    Tap("@CloseInventory");
    EXPECT_FALSE(Screen().inventory->activeSelf());
    EXPECT_EQ(analytics->events.back(), std::make_pair(std::string("HUOCA"), std::string("JIESUO_ZS")));

    // No ad ready: the slot stays locked.
    Tap("@AddInventory");
    Tap("@Free");
    // The bar starts with seven slots, and pressing @Free without an ad changes nothing.
    EXPECT_EQ(Board()._containerNumber, 7);

    ads.rewardedReady = true;
    Tap("@Free");
    ASSERT_EQ(ads.Count("showRewarded"), 1);
    // Reports the finished ad in the network's place. The slot count then goes from 7 to 8, and
    // the inventory window closes by itself.
    ads.rewarded.onRewardReceived("unit", {});
    Run(0.2f);
    EXPECT_EQ(Board()._containerNumber, 8);
    EXPECT_FALSE(Board().addRowIcon->GetChild(0)->activeSelf());
    EXPECT_FALSE(Screen().inventory->activeSelf());
    EXPECT_EQ(analytics->events.back(), std::make_pair(std::string("HUOCA"), std::string("JIESUO_COA")));
}

}  // namespace
