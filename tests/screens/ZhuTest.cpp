/*
 * Checks the main menu: its red dots and icon animations, the gift card bar, the typed hint of the
 * first start and the buttons that open other windows. Stored progress is written before OpenGame
 * where the menu should start from it; a change made later is not seen until an RdRefresh message
 * makes the menu read it again. The hint tests follow the menu's step counter `num`, which both a
 * press and a timed step raise. Analytics events are read from the recording the base fixture
 * holds.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScreensTestSupport.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/TrackEntry.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "panels/UIFrame.h"
#include "screens/GameNr.h"
#include "screens/Sp.h"
#include "screens/Zhu.h"
#include "services/DataControl.h"
#include "services/EventControl.h"

using engine::PlayerPrefs;
using stockroom::DataControl;
using stockroom::UIFrame;
using stockroom::Zhu;

namespace {

class MenuTest : public screenstest::ScreensTest {
protected:
    // Looks the menu up afresh on each call and throws if there is none, so a test fails with a
    // message and not on a null reference.
    Zhu& Menu() {
        engine::Ref<Zhu> menu = UIFrame::Get<Zhu>();
        if (!menu) {
            throw std::runtime_error("the menu is not shown");
        }
        return *menu;
    }
    // What track 0 of a skeleton plays: its animation's name, "" for the empty one, or "-".
    static std::string Playing(const engine::Ref<engine::SkeletonAnimation>& skeleton) {
        // A missing skeleton and an idle track both give "-", which keeps them apart from a track
        // that plays the empty animation.
        auto entry = skeleton ? skeleton->GetCurrent(0) : nullptr;
        return entry ? entry->animationName() : "-";
    }
    const std::string& HintText() { return Menu().txHintText->text(); }
};

TEST_F(MenuTest, AFreshInstallHasTheSignInDotOnAnEmptyBarAndTheHintTyping) {
    OpenGame();
    Zhu& menu = Menu();
    EXPECT_TRUE(menu.signinRd->activeSelf());
    EXPECT_EQ(Playing(menu.signin), "animation");
    EXPECT_TRUE(menu.signin->GetCurrent(0)->loop());
    EXPECT_FALSE(menu.taskRd->activeSelf());
    EXPECT_FLOAT_EQ(menu.txProgressBar->fillAmount(), 0.0f);
    EXPECT_TRUE(menu.txHint->activeSelf());
    EXPECT_FALSE(menu.txHintIcon->gameObject()->activeSelf());
    Run(3.0f);
    // After three seconds the typing must be under way but not finished, so the length is checked
    // from both sides.
    EXPECT_GT(HintText().size(), 10u);
    EXPECT_LT(HintText().size(), Zhu::kHintTyped.size());
}

TEST_F(MenuTest, ASignInTakenTodayTurnsItsDotAndAnimationOff) {
    DataControl::SetSignin();
    OpenGame();
    EXPECT_FALSE(Menu().signinRd->activeSelf());
    EXPECT_EQ(Playing(Menu().signin), "");
}

TEST_F(MenuTest, TheProgressBarShowsGiftCardsOutOfAHundred) {
    // Each call adds one card, so 37 calls fill 37 / 100 of the bar.
    for (int i = 0; i < 37; ++i) {
        DataControl::SetTxCardNumber();
    }
    OpenGame();
    EXPECT_FLOAT_EQ(Menu().txProgressBar->fillAmount(), 0.37f);
    PlayerPrefs::SetInt("TxCardNumber", 150);
    // Writing the preference alone does not move the bar; the message does. 150 cards would be
    // 1.5, which is held at 1.
    UIFrame::TriggerMessage(stockroom::EventControl::RdRefresh);
    EXPECT_FLOAT_EQ(Menu().txProgressBar->fillAmount(), 1.0f);
}

// Levels passed, triples made, and the tasks whose reward was taken.
struct TaskCase {
    // Printed with a failed check, to tell which case it was.
    const char* what;
    int level;
    int triples;
    // The keys must match the task texts exactly, since that is how a taken task is stored.
    std::vector<std::string> claimed;
    bool dot;
};

// Both ends are included: Passing(1, 11) gives eleven keys, which leaves the twelfth task open.
std::vector<std::string> Passing(int from, int to) {
    std::vector<std::string> keys;
    for (int t = from; t <= to; ++t) {
        keys.push_back("Passing " + std::to_string(t) + " levels");
    }
    return keys;
}

class TaskDotTest : public MenuTest, public ::testing::WithParamInterface<TaskCase> {};

TEST_P(TaskDotTest, IsOnWhileATaskHasItsRewardWaiting) {
    const TaskCase& c = GetParam();
    // All progress is stored before the game opens, so the dot is judged as the menu first draws
    // it, without a refresh message.
    PlayerPrefs::SetInt("Level", c.level);
    PlayerPrefs::SetInt("EliminationNumber", c.triples);
    for (const std::string& key : c.claimed) {
        DataControl::SetTaskState(key);
    }
    OpenGame();
    EXPECT_EQ(Menu().taskRd->activeSelf(), c.dot) << c.what;
    EXPECT_EQ(Playing(Menu().task), c.dot ? "animation" : "") << c.what;
}

// The cases lie at the edges. With 12 levels, taking 11 rewards leaves one waiting and taking 12
// leaves none. 105 triples reach the targets 10, 40 and 100, so two taken keep the dot on and
// three turn it off; 9 triples are one short of the first target.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskDotTest,
    ::testing::Values(
        TaskCase{"nothing done", 0, 0, {}, false}, TaskCase{"12 levels, nothing taken", 12, 0, {}, true},
        TaskCase{"12 levels, 11 taken", 12, 0, Passing(1, 11), true},
        TaskCase{"12 levels, all 12 taken", 12, 0, Passing(1, 12), false},
        TaskCase{"105 triples, nothing taken", 0, 105, {}, true},
        TaskCase{
            "105 triples, the first two taken", 0, 105, {"Matching 10 times", "Matching 40 times"}, true},
        TaskCase{"105 triples, 10, 40 and 100 taken",
                 0,
                 105,
                 {"Matching 10 times", "Matching 40 times", "Matching 100 times"},
                 false},
        TaskCase{"9 triples", 0, 9, {}, false}));

TEST_F(MenuTest, ARedDotRefreshMessageRedrawsTheDots) {
    OpenGame();
    ASSERT_FALSE(Menu().taskRd->activeSelf());
    PlayerPrefs::SetInt("Level", 1);
    DataControl::SetSignin();
    // The message may carry a value; the menu must redraw whatever it is.
    UIFrame::TriggerMessage(stockroom::EventControl::RdRefresh, std::string("ignored"));
    EXPECT_TRUE(Menu().taskRd->activeSelf());
    EXPECT_FALSE(Menu().signinRd->activeSelf());
    Run(1.0f);  // the sign-in animation fades out over half a second
    EXPECT_EQ(Playing(Menu().signin), "");
}

TEST_F(MenuTest, TheHintTypesItsTextAndAPressAfterItIsCompleteFinishesIt) {
    OpenGame();
    Run(5.7f);
    EXPECT_EQ(Menu().num, 0);
    EXPECT_FALSE(Menu().txHintIcon->gameObject()->activeSelf());
    // This one step brings the menu's age to 5.8 s, when the timed step raises `num` from 0 to 1
    // and shows the icon. The check before it proves that this does not happen sooner.
    world.Step(kStep);
    EXPECT_NEAR(world.time() - menuMadeAt, 5.8, 1e-6);
    EXPECT_EQ(Menu().num, 1);
    EXPECT_TRUE(Menu().txHintIcon->gameObject()->activeSelf());
    Run(0.3f);
    EXPECT_EQ(HintText(), Zhu::kHintTyped);
    // The timed step has already counted, so a single press is enough to finish the hint.
    Click("@Next");
    // The default of -1 tells a missing key from a stored value.
    EXPECT_EQ(PlayerPrefs::GetInt("First", -1), 1);
    EXPECT_FALSE(Menu().txHint->activeSelf());
    EXPECT_TRUE(Menu().guide->activeSelf());
    EXPECT_TRUE(Menu().guideSz->activeSelf());
}

TEST_F(MenuTest, AnEarlyPressCompletesTheTextAndASecondPressFinishesIt) {
    OpenGame();
    Run(1.0f);
    Click("@Next");
    // A press puts in the complete text, which has one space more than the typed one, so the
    // comparison also shows that the typing did not write over it.
    EXPECT_EQ(HintText(), Zhu::kHintComplete);
    EXPECT_TRUE(Menu().txHintIcon->gameObject()->activeSelf());
    EXPECT_FALSE(PlayerPrefs::HasKey("First"));
    Run(5.0f);  // the typing was stopped; the pending step still comes
    EXPECT_EQ(HintText(), Zhu::kHintComplete);
    // One from the press and one from the timed step at 5.8 s, which still fires within these six
    // seconds. Reaching 2 that way must not close the hint; that takes another press.
    EXPECT_EQ(Menu().num, 2);
    EXPECT_TRUE(Menu().txHint->activeSelf());
    Click("@Next");
    EXPECT_EQ(PlayerPrefs::GetInt("First", -1), 1);
    EXPECT_FALSE(Menu().txHint->activeSelf());
}

TEST_F(MenuTest, TwoQuickPressesRightAfterTheStartFinishTheHint) {
    OpenGame();
    Click("@Next");
    Click("@Next");
    EXPECT_EQ(PlayerPrefs::GetInt("First", -1), 1);
    EXPECT_FALSE(Menu().txHint->activeSelf());
    EXPECT_TRUE(Menu().guide->activeSelf());
}

TEST_F(MenuTest, TheTwoHintTextsDifferOnlyInTheSpacesBetweenTheQuotes) {
    const std::string lines = "Earn dollars by playing\ngames and withdraw cash \nwith one click\"";
    // The two texts must stay different, because the tests above tell by them whether the hint was
    // typed out or filled in by a press.
    EXPECT_EQ(Zhu::kHintTyped, lines + std::string(10, ' ') + "\"");
    EXPECT_EQ(Zhu::kHintComplete, lines + std::string(11, ' ') + "\"");
}

TEST_F(MenuTest, AFinishedHintIsNeverShownAgain) {
    PlayerPrefs::SetInt("First", 1);
    OpenGame();
    // Long enough to pass the 5.8 s mark, so `num` staying 0 shows that the timed step was not
    // started either.
    Run(6.0f);
    EXPECT_FALSE(Menu().txHint->activeSelf());
    EXPECT_EQ(Menu().num, 0);
}

TEST_F(MenuTest, ThePlayButtonReportsTheFirstPressOnceAndAsksForTheGameScreen) {
    OpenGame();
    Click("@Play");
    Click("@Play");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0], std::make_pair(std::string("GAME_GUIDE"), std::string("GAME_GUIDE_YM")));
    // The stored value is 0, so it is the presence of the key that marks the event as sent; a
    // check for a non-zero value would send it again.
    EXPECT_EQ(PlayerPrefs::GetInt("GAME_GUIDE_YM", -1), 0);
    Run(0.5f);
    EXPECT_TRUE(stockroom::UIFrame::Get<stockroom::GameNr>());
    // Two panels after two presses: the second press did not add another one.
    EXPECT_EQ(stockroom::UIFrame::PanelStack().size(), 2u);
}

TEST_F(MenuTest, ThePlayEventIsNotSentAgainAfterARestart) {
    PlayerPrefs::SetInt("GAME_GUIDE_YM", 0);
    OpenGame();
    Click("@Play");
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(MenuTest, TheWindowButtonsAskForTheirWindows) {
    OpenGame();
    for (auto [button, panel] : {std::pair{"@SignIn", "UISignIn"}, {"@Task", "UITask"}, {"@TX", "TXC"}}) {
        Click(button);
        Run(0.3f);
        // Found by registered name, which lets one loop cover windows whose headers are not
        // included here.
        engine::Ref<stockroom::UIBase> window =
            UIFrame::Get(stockroom::PanelType(engine::ClassRegistry::Find(panel)));
        ASSERT_TRUE(window) << panel;
        EXPECT_TRUE(window->gameObject()->activeInHierarchy()) << panel;
        // Each window is hidden again before the next button is pressed, so each press starts from
        // the menu.
        UIFrame::Hide(window, true).Forget();
        Run(0.3f);
    }
    Click("@Shop");
    Run(0.2f);
    engine::Ref<stockroom::Sp> shop = UIFrame::Get<stockroom::Sp>();
    ASSERT_TRUE(shop);
    EXPECT_TRUE(shop->gameObject()->activeInHierarchy());
}

}  // namespace
