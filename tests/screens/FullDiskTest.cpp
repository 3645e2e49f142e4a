/*
 * Presses the deciding button of several reward and shop windows while the preferences store
 * refuses a write or the commit, and checks that the store is left exactly as it was. Each table
 * row supplies a window to show and a button to press; the one test body arms a failure, presses,
 * compares, heals and goes on to the next failure. A last press on the healed store has to change
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RewardWindowsTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "screens/CoinAward.h"
#include "screens/LuckyWheel.h"
#include "screens/Pop.h"
#include "screens/Sp.h"
#include "screens/UISignIn.h"
#include "services/CoinControl.h"
#include "services/CommponentCoinAwardData.h"
#include "services/CommponentPropsData.h"
#include "services/DataControl.h"
#include "services/HintExpand.h"
#include "services/StoreDecision.h"
#include "support/engine/FailingPrefsStore.h"
#include "support/services/FixedClock.h"

using engine::PlayerPrefs;
using stockroom::DataControl;
using stockroom::StoreDecision;
using stockroom::UIFrame;

namespace {

// Declared early because Decision's callback takes the fixture by reference while the fixture
// itself is parameterised on Decision.
class FullDiskTest;

// A player decision, taken through its window as the player takes it.
struct Decision {
    const char* name;
    // Shows the window; the decision is then one press of `button` away.
    std::function<void(FullDiskTest&)> show;
    const char* button;
};

enum class Failure { FirstWrite, SecondWrite, Commit };

class FullDiskTest : public screenstest::RewardWindowsTest,
                     protected testsupport::FixedClock,
                     public testing::WithParamInterface<Decision> {
public:
    // Public because the lambdas in the table at the end call it from outside the class.
    template <class T>
    void Open(stockroom::PanelData data = nullptr) {
        ASSERT_TRUE(Show<T>(std::move(data)));
    }

protected:
    // The base SetUp writes to an in-memory store that Open replaces here, so "First" has to be
    // set again. PlayerPrefs owns the failing store; `store` is only a borrowed pointer for arming
    // it. All of this precedes OpenMain, so the menu comes up on the new store.
    void SetUp() override {
        RewardWindowsTest::SetUp();
        auto made = std::make_unique<testsupport::FailingPrefsStore>();
        store = made.get();
        PlayerPrefs::Open(std::move(made));
        PlayerPrefs::SetInt("First", 1);
        PlayerPrefs::SetInt("Coins", 250);
        OpenMain();
    }

    // Lists the whole store as rows such as `Coins=250`, so a comparison catches a stray change to
    // any key, not just the coins.
    static std::vector<std::string> Stored() {
        std::vector<std::string> rows;
        for (const auto& e : PlayerPrefs::All()) {
            rows.push_back(e.key + "=" + (e.isInt ? std::to_string(e.intValue) : e.textValue));
        }
        return rows;
    }
    std::string Hint() const {
        auto& hint = *stockroom::HintExpand::instance;
        return hint.hintIcon->activeSelf() ? hint.hintContent->text() : "";
    }
    // SecondWrite lets one write through before failing, so it shows whether an earlier write is
    // undone. Commit passes 0, which leaves the writes working, and fails only the final step.
    void Arm(Failure failure) {
        store->FailFromWrite(failure == Failure::FirstWrite ? 1 : failure == Failure::SecondWrite ? 2 : 0);
        store->FailCommits(failure == Failure::Commit);
    }
    void Heal() {
        store->FailFromWrite(0);
        store->FailCommits(false);
    }

    testsupport::FailingPrefsStore* store = nullptr;
};

// Each decision is one transaction: a disk that fills at any write of it, or at its commit, keeps
// none of it; the counter shows the store, the player is told, and the same press works once there
// is room again.
TEST_P(FullDiskTest, ADecisionTheDiskCannotHoldKeepsNothingAndSaysSo) {
    const Decision& decision = GetParam();
    decision.show(*this);
    // The window is shown once, before the loop, so each refused press must also leave it open and
    // its button usable for the next. A decision passes the SecondWrite round only if it makes at
    // least two writes; with one, it would be stored.
    for (Failure failure : {Failure::FirstWrite, Failure::SecondWrite, Failure::Commit}) {
        SCOPED_TRACE(static_cast<int>(failure));
        const auto before = Stored();
        Arm(failure);
        Click(decision.button);
        EXPECT_EQ(Stored(), before) << "part of the decision was stored";
        EXPECT_EQ(Hint(), StoreDecision::kDiskFullHint);
        EXPECT_EQ(stockroom::CoinControl::Instance->number(),
                  static_cast<float>(DataControl::GetCoinsNumber()));
        EXPECT_EQ(Lines(engine::LogLevel::Exception, "was not saved, nothing of it is kept"), 1);
        // Cleared each round because the check above expects exactly one matching line per failed
        // press.
        log.Clear();
        Heal();
        Run(2.5f);  // the hint goes
    }
    const auto before = Stored();
    Click(decision.button);
    Run(0.2f);
    EXPECT_NE(Stored(), before) << "the decision did not go through once there was room";
    EXPECT_EQ(Hint(), "");
}

std::shared_ptr<stockroom::CommponentCoinAwardData> TaskReward() {
    auto data = std::make_shared<stockroom::CommponentCoinAwardData>();
    data->CurrencyType = stockroom::CommponentCoinAwardData::Coins;
    data->Number = 45;
    data->Multiple = 15;
    data->NotReceived = true;
    data->ResultAction = [] { DataControl::SetTaskState("Passing 9 levels"); };
    return data;
}

std::shared_ptr<stockroom::CommponentPropsData> UndoOffer() {
    auto data = std::make_shared<stockroom::CommponentPropsData>();
    data->PropsType = stockroom::CommponentPropsData::Undo;
    return data;
}

// The lambdas take `auto&` and are instantiated for FullDiskTest when converted to the callback
// type. Both shop rows show the same window and differ only in the button. The row names become
// part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Decisions, FullDiskTest,
    testing::Values(
        Decision{"SignIn", [](auto& t) { t.template Open<stockroom::UISignIn>(); }, "Day1"},
        Decision{"ShopUndo", [](auto& t) { t.template Open<stockroom::Sp>(); }, "@Buy"},
        Decision{"ShopShuffle", [](auto& t) { t.template Open<stockroom::Sp>(); }, "@Buy2"},
        Decision{"PropOffer", [](auto& t) { t.template Open<stockroom::Pop>(UndoOffer()); }, "@Buy"},
        Decision{"TaskClaim", [](auto& t) { t.template Open<stockroom::CoinAward>(TaskReward()); },
                 "@NoThanks"},
        Decision{"FreeSpin", [](auto& t) { t.template Open<stockroom::LuckyWheel>(); }, "@Spin"}),
    [](const testing::TestParamInfo<Decision>& info) { return std::string(info.param.name); });

}  // namespace
