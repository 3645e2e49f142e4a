/*
 * Checks the coin and cash counters, which keep three views of one balance: the stored value, the
 * counter's number and the label. A change goes to the store and the number at once, while the
 * label counts up or down to it over the following steps, so the tests compare them at chosen
 * moments. Both counters are built by hand with their label wired in, and are reached through a
 * static that follows the living counter. The format tests cover the label text on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "ServicesTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "engine/util/Log.h"
#include "services/CoinControl.h"
#include "services/DataControl.h"
#include "services/GoldControl.h"

using engine::GameObject;
using engine::PlayerPrefs;
using engine::Text;
using stockroom::CoinControl;
using stockroom::DataControl;
using stockroom::GoldControl;

namespace {

CoinControl* MakeCoins(Text*& label) {
    auto* counter = GameObject::Create("Coins");
    // The label has to exist before the counter component is added, because the wiring hands it
    // over and the counter writes the balance into it within the same frame.
    label = GameObject::Create("Text", counter)->AddComponent<Text>();
    Text* text = label;
    return servicestest::AddWired<CoinControl>(counter, [text](CoinControl& c) { c.coinText = text; });
}

class CoinCounterTest : public servicestest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // SetCoins adds to the balance, which gives 1500 on an empty store. It comes before the
        // counter is made, since the counter takes its first number from the store.
        DataControl::SetCoins(1500);
        coins = MakeCoins(label);
        world.Step(kStep);
    }

    Text* label = nullptr;
    CoinControl* coins = nullptr;
};

TEST_F(CoinCounterTest, ShowsThePlainBalanceThenCountsAChangeWithGroupedThousands) {
    EXPECT_EQ(CoinControl::Instance.Get(), coins);
    EXPECT_EQ(label->text(), "1500");
    EXPECT_EQ(coins->number(), 1500);

    CoinControl::Instance->Ref(30);
    EXPECT_EQ(coins->number(), 1530);
    // After 0.2 s the label is still on its way; after 0.5 s it has arrived, now with the comma
    // that the starting 1500 lacks.
    Run(0.2f);
    EXPECT_NE(label->text(), "1,530");
    Run(0.3f);
    EXPECT_EQ(label->text(), "1,530");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1530);
}

// Each change is stored when it is made, so the balance in the store is never behind what the
// player has been given or has spent.
TEST_F(CoinCounterTest, AChangeIsStoredTheMomentItIsMade) {
    coins->Ref(-100);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1400);  // a second purchase checks the true balance
    // No step has run since the change, so the label still shows the old text although 100 coins
    // are already gone from the store.
    EXPECT_EQ(label->text(), "1500");
    coins->Ref(-100);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1300);
    Run(0.5f);
    EXPECT_EQ(label->text(), "1,300");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1300);
}

TEST_F(CoinCounterTest, TwoChangesATenthApartEndOnTheirSum) {
    coins->Ref(10);
    Run(0.1f);
    // The second change arrives while the first is still counting. It must add to the first one's
    // target, 1510, and not to the value on screen, to end on 1520.
    coins->Ref(10);
    EXPECT_EQ(coins->number(), 1520);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1520);
    Run(1.0f);
    EXPECT_EQ(label->text(), "1,520");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1520);
}

// A prize stored now but shown later (the lucky wheel's) counts after its delay; a change made
// meanwhile finishes it first, so the label still ends on the sum.
TEST_F(CoinCounterTest, ADelayedCountWaitsAndAChangeMeanwhileStillEndsOnTheSum) {
    coins->Ref(500, 3.0f);
    EXPECT_EQ(DataControl::GetCoinsNumber(), 2000);
    Run(2.5f);
    EXPECT_EQ(label->text(), "1500");
    Run(1.0f);
    EXPECT_EQ(label->text(), "2,000");

    // The delayed 50 is stored at once, giving 2050, and the later -100 makes 1950. The 4 s run
    // goes past the 3 s delay, so a count left over from the first change would show in the label.
    coins->Ref(50, 3.0f);
    Run(0.5f);
    coins->Ref(-100);
    Run(4.0f);
    EXPECT_EQ(label->text(), "1,950");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1950);
}

TEST_F(CoinCounterTest, AChangeMadeBeforeTheFirstFrameIsNotCountedTwice) {
    // Takes the 1500 from SetUp back to 0, so the 25 below is the whole balance.
    DataControl::SetCoins(-1500);
    Text* other = nullptr;
    CoinControl* early = MakeCoins(other);
    // The counter has not started yet, but the store already holds the 25. A start that read the
    // store and then added the change again would end on 50.
    early->Ref(25);
    world.Step(kStep);
    EXPECT_EQ(early->number(), 25);
    Run(1.0f);
    EXPECT_EQ(other->text(), "25");
    EXPECT_EQ(DataControl::GetCoinsNumber(), 25);
}

// A counter appears in the middle of a frame (a scene loads) and starts only with the next one;
// the frame in between is drawn, so it must already show the balance.
TEST_F(CoinCounterTest, ShowsTheBalanceInTheFrameItAppearsIn) {
    Text* other = nullptr;
    CoinControl* late = MakeCoins(other);
    EXPECT_EQ(other->text(), "1500");
    EXPECT_EQ(late->number(), 1500);
}

TEST(CoinCounterFormat, GroupsThousandsAndRoundsToWholeCoins) {
    // The rows cover both sides of the first comma, a minus sign that must not count as a digit, a
    // small negative that rounds to 0 without keeping its sign, and the largest 32-bit integer.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1530, "1,530"},
        {1529.5, "1,530"},
        {1529.4, "1,529"},
        {-1530, "-1,530"},
        {-0.4, "0"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {2147483647, "2,147,483,647"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(CoinControl::FormatN0(value), text) << value;
    }
}

TEST(CoinCounterStore, AChangeSurvivesTheAppEndingMidCount) {
    // Declared outside the block, so the stored files outlive the first world and the second can
    // open them.
    servicestest::TempDir dir;
    {
        engine::World world;
        PlayerPrefs::Open(dir.Path());
        DataControl::SetCoins(1500);
        Text* label = nullptr;
        CoinControl* coins = MakeCoins(label);
        world.Step(0.1f);
        coins->Ref(30);
        world.Step(0.1f);
        world.Step(0.1f);
        EXPECT_NE(label->text(), "1,530");
    }
    // The world took its store with it, as the app's end does.
    engine::World restarted;
    // Finds 1500 + 30, which Ref wrote when it was called; the count on the label never finished.
    PlayerPrefs::Open(dir.Path());
    EXPECT_EQ(DataControl::GetCoinsNumber(), 1530);
}

class CashCounterTest : public servicestest::WorldTest {
protected:
    // Each call points label and hint at the newest counter, so a test that makes several must be
    // done with the earlier one first.
    GoldControl* Make() {
        auto* counter = GameObject::Create("Cash");
        label = GameObject::Create("Text", counter)->AddComponent<Text>();
        hint = GameObject::Create("Hint", counter);
        hint->SetActive(false);
        return servicestest::AddWired<GoldControl>(counter, [this](GoldControl& g) {
            g.moneyText = label;
            g.hint = hint;
        });
    }
    float HintY() const { return hint->transform().localPosition().y; }

    Text* label = nullptr;
    GameObject* hint = nullptr;
};

TEST_F(CashCounterTest, ShowsNoDollarSignUntilThereIsCash) {
    const std::pair<int, const char*> cases[] = {
        {0, "0.00"}, {-5, "-5.00"}, {12, "$12.00"}, {1234, "$1234.00"}};
    for (const auto& [stored, text] : cases) {
        // SetGold adds, so the difference to the wanted balance is passed: going from -5 to 12
        // adds 17.
        DataControl::SetGold(stored - DataControl::GetGoldNumber());
        GoldControl* cash = Make();
        world.Step(kStep);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(cash->number(), stored);
        GameObject::Destroy(cash->gameObject());
        // Lets the destroyed counter go before the next row makes its own; after the last row the
        // static is empty.
        world.Step(kStep);
    }
    EXPECT_FALSE(GoldControl::Instance);
}

TEST_F(CashCounterTest, ShowsTheBalanceInTheFrameItAppearsIn) {
    DataControl::SetGold(176 - DataControl::GetGoldNumber());
    GoldControl* cash = Make();
    EXPECT_EQ(label->text(), "$176.00");
    EXPECT_EQ(cash->number(), 176);
}

TEST_F(CashCounterTest, ARefreshIsStoredAtOnceCountsInDollarsAndHidesTheHintFiveSecondsLater) {
    GoldControl* cash = Make();
    world.Step(kStep);
    EXPECT_EQ(label->text(), "0.00");

    cash->ShowHint();
    EXPECT_TRUE(hint->activeSelf());
    GoldControl::Instance->Refresh(12);
    EXPECT_EQ(DataControl::GetGoldNumber(), 12);
    // The hint bobs half a second each way: at -85 after 0.5 s and back at 0 after 1 s. The label
    // at the halfway point already carries its dollar sign.
    Run(0.5f);
    EXPECT_FLOAT_EQ(HintY(), -85);
    std::string midway = label->text();
    EXPECT_EQ(midway.front(), '$');
    EXPECT_NE(midway, "$12.00");
    Run(0.5f);
    EXPECT_EQ(label->text(), "$12.00");
    EXPECT_NEAR(HintY(), 0, 1e-3);  // bobbing back and forth

    // Together with the second already run this makes 4.9 s since Refresh, just short of the 5 s
    // at which the hint goes. Its bobbing must stop with it.
    Run(3.9f);
    EXPECT_TRUE(hint->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_FALSE(engine::Tweens::IsTweening(&hint->transform()));
    EXPECT_EQ(DataControl::GetGoldNumber(), 12);
}

TEST_F(CashCounterTest, EveryHideStartsItsOwnTimer) {
    GoldControl* cash = Make();
    world.Step(kStep);
    cash->ShowHint();
    cash->Hide();
    Run(3.0f);
    // The first timer ends at 5 s and this one at 8 s. Showing the hint again at 5 s does not
    // cancel it, so the hint is still there at 7.9 s and gone at 8 s.
    cash->Hide();
    Run(2.0f);
    EXPECT_FALSE(hint->activeSelf());
    cash->ShowHint();
    Run(2.9f);
    EXPECT_TRUE(hint->activeSelf());
    Run(0.1f);
    EXPECT_FALSE(hint->activeSelf());  // the second timer, started before the hint came back
}

TEST_F(CashCounterTest, TheCounterClickLogsAndShowsTheHint) {
    engine::CapturingLogSink log;
    GoldControl* cash = Make();
    world.Step(kStep);
    cash->ShowTx();
    EXPECT_TRUE(log.Contains("打开提现"));
    EXPECT_TRUE(hint->activeSelf());
}

TEST(CashCounterFormat, TwoDecimalsWithAPoint) {
    // Unlike the coin format, this one puts no comma between thousands. The dollar sign is not
    // part of it either; the label adds that for balances above zero.
    const std::pair<double, const char*> cases[] = {
        {0, "0.00"}, {12, "12.00"}, {0.5, "0.50"}, {1234.567, "1234.57"}, {-3.25, "-3.25"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(GoldControl::FormatF2(value), text) << value;
    }
}

}  // namespace
