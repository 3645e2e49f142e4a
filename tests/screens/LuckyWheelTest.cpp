/*
 * Checks that a wheel spin pays its prize into the store at once and that the turn afterwards only
 * shows it. The prize drawn is not known in advance, so the tests read it from the label of the
 * "LUCKY_WHEEL" event and compare the store with an earlier snapshot plus that prize. Ad spins are
 * driven by calling the fake ad SDK's callbacks by hand. A simulated kill in mid-turn shows what
 * survives into the next run.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensTestSupport.h"
#include "ads/MaxControl.h"
#include "ads/Sdks.h"
#include "engine/core/RectTransform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "panels/UIFrame.h"
#include "screens/LuckyWheel.h"
#include "screens/TXC.h"
#include "screens/WheelOdds.h"
#include "screens/WheelTurn.h"
#include "screens/Zhu.h"
#include "services/CoinControl.h"
#include "services/DataControl.h"
#include "services/HintExpand.h"
#include "support/ads/FakeSdks.h"

using stockroom::DataControl;
using stockroom::LuckyWheel;
using stockroom::UIFrame;
using stockroom::WheelOdds;
using stockroom::WheelPrize;
using stockroom::WheelTurn;

namespace {

// What the store holds of every kind of prize.
struct Holdings {
    // The initialisers read the store, so constructing a Holdings takes a snapshot of that moment;
    // a later change to the store does not reach it.
    int coins = DataControl::GetCoinsNumber();
    int undo = DataControl::GetWithdrawPropsNumber();
    int shuffle = DataControl::GetRandomPropsNumber();
    int cards = DataControl::GetTxCardNumber();

    bool operator==(const Holdings&) const = default;
};

// Gives the holdings expected after winning the prize at index, which must be a valid position in
// Prizes. A gift card counts as one card whatever its amount says.
Holdings With(Holdings h, int index) {
    const WheelPrize& prize = WheelOdds::Prizes[index];
    switch (prize.kind) {
        case WheelPrize::Kind::Coins:
            h.coins += prize.amount;
            break;
        case WheelPrize::Kind::Undo:
            h.undo += prize.amount;
            break;
        case WheelPrize::Kind::Shuffle:
            h.shuffle += prize.amount;
            break;
        case WheelPrize::Kind::GiftCard:
            h.cards += 1;
            break;
    }
    return h;
}

class LuckyWheelTest : public screenstest::ScreensTest {
protected:
    // The turn is stepped in frames of a sixtieth of a second, so the checks close to its end are
    // not blurred by coarse steps.
    static constexpr float kFrame = 1.0f / 60.0f;

    LuckyWheel& OpenWheel() {
        OpenGame();
        Click("@LuckyGame");
        Run(0.5f);
        engine::Ref<LuckyWheel> wheel = UIFrame::Get<LuckyWheel>();
        if (!wheel) {
            // The function returns a reference, and ASSERT macros only work in functions returning
            // void, so a missing wheel ends the test by exception.
            throw std::runtime_error("the wheel is not shown");
        }
        return *wheel;
    }
    stockroom::FakeAdMediationSdk& Ads() {
        // The cast is unchecked: the fake must be the ad SDK installed at this point.
        return static_cast<stockroom::FakeAdMediationSdk&>(stockroom::Sdks::Ads());
    }
    // The "LUCKY_WHEEL" events sent so far, by label.
    std::vector<std::string> Spins() const {
        std::vector<std::string> labels;
        for (const auto& [id, label] : analytics->events) {
            if (id == "LUCKY_WHEEL") {
                labels.push_back(label);
            }
        }
        return labels;
    }
    // The prize a spin's label names.
    static int PrizeOf(const std::string& label) {
        for (int i = 0; i < WheelOdds::kCount; ++i) {
            std::string code = WheelOdds::Prizes[i].code;
            // The code must end the label and follow an underscore, so a code "10" would not match
            // "FREE_A10". The size test keeps the index of that underscore from falling below
            // zero.
            if (label.size() > code.size() &&
                label.compare(label.size() - code.size(), code.size(), code) == 0 &&
                label[label.size() - code.size() - 1] == '_') {
                return i;
            }
        }
        return -1;
    }
    std::string Hint() const {
        auto& hint = *stockroom::HintExpand::instance;
        // The text counts only while the icon is active, so a hidden hint reads as empty.
        return hint.hintIcon->activeSelf() ? hint.hintContent->text() : "";
    }
    // Ends the game as a kill would: every object goes at once, nothing runs on.
    void Kill() {
        world.ClearScene();
        // Goes from the last root to the first, so removing one does not shift those still to be
        // visited.
        for (size_t i = world.rootCount(); i > 0; --i) {
            engine::Object::DestroyImmediate(world.GetRoot(i - 1));
        }
        // UIFrame's state is static and outlives the world's objects, so it is reset before the
        // game is opened again.
        UIFrame::ResetState();
    }
};

TEST_F(LuckyWheelTest, TheWheelStopsOnThePrizeItIsTurnedToForEveryPrizeAndTheGiftCardShowsItsWindow) {
    LuckyWheel& wheel = OpenWheel();
    for (int i = 0; i < WheelOdds::kCount; ++i) {
        // Each turn starts from the angle where the previous one stopped, so all but the first
        // also cover a wheel that is already rotated.
        wheel.TurnTo(i);
        Run(WheelTurn::kSeconds - 0.2f, kFrame);
        EXPECT_TRUE(wheel.turning()) << i;
        // The two runs end 0.1 s past kSeconds, so the turn is bracketed between 0.2 s before its
        // end and 0.1 s after.
        Run(0.3f, kFrame);
        EXPECT_FALSE(wheel.turning()) << i;
        EXPECT_EQ(WheelTurn::PrizeAt(wheel.wheel->localEulerAngles().z), i) << i;
    }
    // The gift-card piece, once in the loop, shows the gift-card window the one time a piece does.
    Run(0.5f);
    EXPECT_TRUE(UIFrame::Get<stockroom::TXC>());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("YMX"), 1);
}

TEST_F(LuckyWheelTest, TheFreeSpinIsStoredBeforeTheTurnAndAKillMidTurnNeitherLosesNorRepeatsIt) {
    LuckyWheel& wheel = OpenWheel();
    EXPECT_TRUE(UIFrame::Get<stockroom::Zhu>()->luckyRd->activeSelf());
    EXPECT_EQ(wheel.spinLabel->text(), "Spin");
    const Holdings before;

    Click("@Spin");
    ASSERT_EQ(Spins().size(), 1u);
    EXPECT_EQ(Spins()[0].rfind("FREE_", 0), 0u) << Spins()[0];
    int prize = PrizeOf(Spins()[0]);
    // With indexes Prizes by this number, so a label that names no prize has to stop the test
    // here.
    ASSERT_GE(prize, 0) << Spins()[0];
    EXPECT_EQ(Holdings(), With(before, prize)) << "stored before the wheel turns";
    Run(1.0f, kFrame);
    ASSERT_TRUE(wheel.turning());

    Kill();
    EXPECT_EQ(Holdings(), With(before, prize));
    EXPECT_FALSE(DataControl::GetIsLuckyFree());

    OpenGame();
    EXPECT_FALSE(UIFrame::Get<stockroom::Zhu>()->luckyRd->activeSelf());
    // The reopened game's coin counter has to start from the stored total, prize included.
    EXPECT_EQ(stockroom::CoinControl::Instance->number(), static_cast<float>(With(before, prize).coins));
    Click("@LuckyGame");
    Run(0.5f);
    Click("@Spin");  // an ad spin now, and no ad is ready
    Run(0.1f);
    EXPECT_EQ(Hint(), stockroom::MaxControl::kNotReadyHint);
    EXPECT_EQ(Spins().size(), 1u);
    EXPECT_EQ(Holdings(), With(before, prize));
}

TEST_F(LuckyWheelTest, AdSpinsPayWhenTheAdRewardsAndTheSixthOfTheDayIsRefused) {
    LuckyWheel& wheel = OpenWheel();
    // Uses up the free spin first, so that the spins below need an ad.
    Click("@Spin");
    Run(WheelTurn::kSeconds + 1.5f);
    Ads().onInitialized();
    Ads().rewardedReady = true;
    EXPECT_EQ(wheel.spinLabel->text(), "Spin again");
    EXPECT_TRUE(wheel.adIcon->activeSelf());

    for (int n = 1; n <= 5; ++n) {
        const Holdings before;
        Click("@Spin");
        EXPECT_EQ(Ads().Count("showRewarded"), n);
        // One free spin and n - 1 ad spins are logged by now, which makes n; the reward adds the
        // next. For n = 1 the count goes from 1 to 2.
        EXPECT_EQ(Spins().size(), static_cast<size_t>(n)) << "nothing before the reward";
        Ads().rewarded.onRewardReceived("unit", {});
        ASSERT_EQ(Spins().size(), static_cast<size_t>(n + 1));
        EXPECT_EQ(Spins().back().rfind("AD_", 0), 0u) << Spins().back();
        EXPECT_EQ(Holdings(), With(before, PrizeOf(Spins().back())));
        EXPECT_TRUE(wheel.turning());
        Run(WheelTurn::kSeconds + 3.0f);
    }
    EXPECT_EQ(DataControl::GetLuckyAdSpins(), 5);
    EXPECT_EQ(wheel.statusText->text(), "No spins left today");

    const Holdings before;
    Click("@Spin");
    EXPECT_EQ(Hint(), LuckyWheel::kNoSpinsHint);
    // The refused click does not reach the ad SDK, so the number of shows stays at five.
    EXPECT_EQ(Ads().Count("showRewarded"), 5);
    Ads().rewarded.onRewardReceived("unit", {});  // a late reward of an earlier show pays no sixth
    EXPECT_EQ(Spins().size(), 6u);
    EXPECT_EQ(Holdings(), before);
}

}  // namespace
