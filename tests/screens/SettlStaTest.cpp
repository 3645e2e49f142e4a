/*
 * Plays through the window shown at the end of a level, for a win and for a loss. Each test hands
 * it an outcome record whose two callbacks raise counters, then runs frames and clicks, and checks
 * which view is up and how often each callback ran. A loss starts a ten-second offer to revive,
 * which ends in the fail view, in a paid revive or in a cancel. The main scene is opened in SetUp,
 * so preferences set in a test body are written after that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RewardWindowsTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/Text.h"
#include "screens/SettlSta.h"
#include "screens/UILevelCutscene.h"
#include "services/CommponentSettlementIndex.h"
#include "services/SoundControl.h"

using engine::PlayerPrefs;
using stockroom::CommponentSettlementIndex;
using stockroom::SettlSta;
using stockroom::UIFrame;
using stockroom::UILevelCutscene;

namespace {

class SettlStaTest : public screenstest::RewardWindowsTest {
protected:
    void SetUp() override {
        RewardWindowsTest::SetUp();
        OpenMain();
    }
    // Screen pixels, y down.
    engine::Rect ScreenRect(engine::GameObject& o) {
        // The canvas has y up and the screen has y down, so the top left corner is taken at r.y +
        // r.height. With x -50, y -20 and size 100 by 40, the corners used are (-50, 20) and (50,
        // -20). Two corners are enough only for a rectangle that is not rotated.
        const engine::Rect r = o.transform().rect();
        const glm::mat4 m = engine::Canvas::CanvasMatrix(o, *engine::Canvas::RootCanvasOf(o));
        const glm::vec2 lo =
            engine::Canvas::CanvasToScreen(glm::vec2(m * glm::vec4(r.x, r.y + r.height, 0, 1)));
        const glm::vec2 hi =
            engine::Canvas::CanvasToScreen(glm::vec2(m * glm::vec4(r.x + r.width, r.y, 0, 1)));
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    // The callbacks capture the fixture, so they may run only while the test is alive.
    std::shared_ptr<CommponentSettlementIndex> Outcome(bool won) {
        auto data = std::make_shared<CommponentSettlementIndex>();
        data->IsWin = won;
        data->ResultAction = [this] { ++results; };
        data->ResurrectionAction = [this] { ++revives; };
        return data;
    }
    engine::Ref<SettlSta> Lose() { return Show<SettlSta>(Outcome(false)); }
    bool BannerShown() { return Shown<UILevelCutscene>(); }
    // Gives the clip set on the effects source, whether or not it is still sounding.
    static std::shared_ptr<engine::AudioClip> EffectPlaying() {
        return stockroom::SoundControl::instance->audioSource->clip();
    }

    // GoogleTest builds a new fixture for each test, so both counters start at zero.
    int results = 0;
    int revives = 0;
};

TEST_F(SettlStaTest, WinningBouncesInTheVictoryViewAndShowersCoinsAfterSixTenths) {
    PlayerPrefs::SetInt("Level", 1);  // raised by the win
    engine::Ref<SettlSta> window = Show<SettlSta>(Outcome(true));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->victoryImage->activeSelf());
    EXPECT_FALSE(window->resurrectionImage->activeSelf());
    EXPECT_FALSE(window->failImage->activeSelf());
    // "Level" counts the levels passed: with 1 stored, the victory view names level 1 as won,
    // while levelText already holds the next one.
    EXPECT_EQ(window->victoryLevel->text(), "Level 1");
    EXPECT_EQ(window->levelText->text(), "Level 2");
    EXPECT_FALSE(window->levelText->gameObject()->activeSelf());
    EXPECT_NE(EffectPlaying(),
              stockroom::SoundControl::instance->windowClip.asset);  // the board's sound stays

    engine::RectTransform& view = window->victoryImage->transform();
    // The view starts below a fifth of its size and must be at full scale after 0.4 s.
    EXPECT_LT(view.localScale().x, 0.2f);
    Run(0.4f);
    EXPECT_FLOAT_EQ(view.localScale().x, 1.0f);
    EXPECT_FALSE(window->victorySkeleton->gameObject()->activeSelf());
    // The checks stand on both sides of the 0.6 s delay: after 0.4 s the coins are off, after 0.7
    // s on, and after 2.7 s off again.
    Run(0.3f);
    ASSERT_TRUE(window->victorySkeleton->gameObject()->activeSelf());
    EXPECT_EQ(window->victorySkeleton->GetCurrent(0)->animationName(), "animation");
    Run(2.0f);
    EXPECT_FALSE(window->victorySkeleton->gameObject()->activeSelf());

    // The second click stands for a double tap; the result must still be reported once.
    Click("@NextLevel");
    Click("@NextLevel");
    EXPECT_EQ(results, 1);
    EXPECT_FALSE(Shown<SettlSta>());
    Run(0.2f);
    ASSERT_TRUE(BannerShown());
    EXPECT_EQ(UIFrame::Get<UILevelCutscene>()->levelText->text(), "Level 2");
}

TEST_F(SettlStaTest, TheReviveCountdownShowsTenToOneAndEndsInTheFailView) {
    PlayerPrefs::SetInt("Level", 2);  // playing level 3
    engine::Ref<SettlSta> window = Lose();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->victoryImage->activeSelf());
    EXPECT_TRUE(window->resurrectionImage->activeSelf());
    EXPECT_EQ(window->levelText->text(), "Level 3");
    EXPECT_TRUE(window->levelText->gameObject()->activeSelf());

    std::vector<std::string> shown;
    // Each number is read at the start of its second and again half-way. The last one, "1", is
    // held for a full second, so the fail view comes after ten seconds.
    for (int second = 0; second < 10; ++second) {
        shown.push_back(window->countdown->text());
        Run(0.5f);
        EXPECT_EQ(window->countdown->text(), shown.back());
        Run(0.5f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_FALSE(window->resurrectionImage->activeSelf());
    EXPECT_TRUE(window->failImage->activeSelf());
    EXPECT_EQ(window->levelText->text(), "Level 3");

    Click("@Restart");
    EXPECT_EQ(results, 1);
    EXPECT_EQ(revives, 0);
    Run(0.2f);
    EXPECT_TRUE(BannerShown());
    // A loss does not raise the level, so the banner announces level 3 again.
    EXPECT_EQ(UIFrame::Get<UILevelCutscene>()->levelText->text(), "Level 3");
}

// The fail view takes the revive view's place at once; a second tap meant for Revive or No thanks
// must find no button there, least of all Restart, which discards the board.
TEST_F(SettlStaTest, TapsWhereReviveAndNoThanksStoodRestartNothing) {
    engine::Ref<SettlSta> window = Lose();
    ASSERT_TRUE(window);
    Run(1.0f);
    // Rectangles and screen points are measured after the canvases are brought up to date; the
    // same is done again once the view has changed.
    engine::Canvas::UpdateCanvases(world);
    std::vector<engine::Rect> stood;
    std::vector<glm::vec2> taps;
    // Measured while the revive view is up, because Find looks for active objects when given a
    // bare name.
    for (const char* name : {"@Resurrection", "@Cancel"}) {
        stood.push_back(ScreenRect(Find(name)));
        taps.push_back(*engine::Canvas::ScreenPointOf(Find(name)));
    }
    Run(10.0f);
    ASSERT_TRUE(window->failImage->activeSelf());
    engine::Canvas::UpdateCanvases(world);
    const engine::Rect restart = ScreenRect(Find("@Restart"));
    for (const engine::Rect& r : stood) {
        // Two rectangles are apart when one ends before the other begins on either axis. Touching
        // edges count as apart: one ending at x 150 and one starting at 150 do not overlap.
        const bool apart = restart.x + restart.width <= r.x || r.x + r.width <= restart.x ||
                           restart.y + restart.height <= r.y || r.y + r.height <= restart.y;
        EXPECT_TRUE(apart) << "Restart overlaps a button of the revive view";
    }
    engine::InputModule input(world);
    for (const glm::vec2& point : taps) {
        input.Tap(point);
        world.Step(kStep);
    }
    EXPECT_EQ(results, 0);
    EXPECT_EQ(revives, 0);
    EXPECT_TRUE(window->failImage->activeSelf());
}

TEST_F(SettlStaTest, CancelShowsTheFailViewAndStopsTheCountdown) {
    engine::Ref<SettlSta> window = Lose();
    ASSERT_TRUE(window);
    Run(3.0f);
    Click("@Cancel");
    EXPECT_TRUE(window->failImage->activeSelf());
    EXPECT_FALSE(window->resurrectionImage->activeSelf());
    // Seven seconds were left at the cancel, so a countdown still running would change this text
    // during the next ten.
    const std::string frozen = window->countdown->text();
    Run(10.0f);
    EXPECT_EQ(window->countdown->text(), frozen);
    EXPECT_TRUE(window->failImage->activeSelf());
}

TEST_F(SettlStaTest, ARevivePaidByAnAdClosesTheWindowWithoutABannerAndTheNextLossCountsAgain) {
    ads->rewardedReady = true;
    // The second round shows that a revive leaves nothing behind: the count starts at 10 again,
    // and four seconds later reads 6.
    for (int loss = 0; loss < 2; ++loss) {
        engine::Ref<SettlSta> window = Lose();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->countdown->text(), "10") << loss;
        Run(4.0f);
        EXPECT_EQ(window->countdown->text(), "6");
        Click("@Resurrection");
        EXPECT_TRUE(Shown<SettlSta>());  // while the ad plays
        GrantReward();
        EXPECT_EQ(revives, loss + 1);
        EXPECT_FALSE(Shown<SettlSta>());
        // Longer than the 0.2 s after which the other tests find the banner, so its absence here
        // is meaningful.
        Run(0.5f);
        EXPECT_FALSE(BannerShown());
        GrantReward();  // a network that pays twice revives once
        EXPECT_EQ(revives, loss + 1);
    }
    EXPECT_EQ(results, 0);
}

TEST_F(SettlStaTest, AReviveWithoutAReadyAdLeavesTheCountdownRunning) {
    engine::Ref<SettlSta> window = Lose();
    ASSERT_TRUE(window);
    Run(2.0f);
    Click("@Resurrection");
    EXPECT_EQ(ads->Count("showRewarded"), 0);
    EXPECT_TRUE(window->resurrectionImage->activeSelf());
    Run(1.0f);
    // Two seconds before the click and one after it make 10 - 3 = 7, so the failed request neither
    // paused nor restarted the count.
    EXPECT_EQ(window->countdown->text(), "7");
}

TEST_F(SettlStaTest, AnAdPaidAfterARestartRevivesNothing) {
    ads->rewardedReady = true;
    ASSERT_TRUE(Lose());
    // The ad is asked for first and its reward arrives last, after Restart has already reported
    // the result.
    Click("@Resurrection");
    Click("@Cancel");
    Click("@Restart");
    GrantReward();
    EXPECT_EQ(results, 1);
    EXPECT_EQ(revives, 0);
}

}  // namespace
