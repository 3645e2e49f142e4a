/*
 * Plays the level banner in a stepped world and checks its slide, its hiding and the rating offer
 * tied to it. The tests seed PlayerPrefs before OpenGame, hook the panel-creation event, then show
 * the banner and advance time in fixed amounts. "Level" decides the banner's text and whether the
 * rating is offered, and "Comment" records that the offer was made. The hook has to be in place
 * before the banner runs, or an offer would go uncounted.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "panels/UIFrame.h"
#include "screens/CommentPF.h"
#include "screens/UILevelCutscene.h"

using engine::PlayerPrefs;
using stockroom::UIFrame;
using stockroom::UILevelCutscene;

namespace {

class BannerTest : public screenstest::ScreensTest {
protected:
    engine::Ref<UILevelCutscene> ShowBanner() {
        auto shown = UIFrame::Show<UILevelCutscene>();
        // Showing a panel completes over several frames. The cap of ten steps turns a show that
        // never completes into a failed expectation instead of a hang.
        for (int i = 0; i < 10 && !shown.IsCompleted(); ++i) {
            world.Step(kStep);
        }
        EXPECT_TRUE(shown.IsCompletedSuccessfully());
        return shown.IsCompletedSuccessfully() ? shown.Result() : engine::Ref<UILevelCutscene>();
    }
    // Rating windows made so far; one left on screen is not made again.
    int RatingOffers() const { return offers; }
    void CountRatingOffers() {
        UIFrame::OnCreate.Add(
            UIFrame::PanelHandler::Keyed("tests.RatingOffers", [this](stockroom::UIBase& panel) {
                if (dynamic_cast<stockroom::CommentPF*>(&panel) != nullptr) {
                    ++offers;
                }
            }));
    }
    int offers = 0;
};

TEST_F(BannerTest, SlidesInRestsSlidesOutAndHidesItselfInOnePointNineSeconds) {
    PlayerPrefs::SetInt("Level", 1);
    OpenGame();
    CountRatingOffers();
    engine::Ref<UILevelCutscene> banner = ShowBanner();
    ASSERT_TRUE(banner);
    // The banner names the stored level plus one: 1 gives "Level 2".
    EXPECT_EQ(banner->levelText->text(), "Level 2");
    engine::RectTransform& container = *banner->levelContainer;
    float y = container.localPosition().y;
    EXPECT_FLOAT_EQ(container.localPosition().x, UILevelCutscene::kStartX);

    Run(0.4f);
    EXPECT_NEAR(container.localPosition().x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(container.localPosition().y, y);
    // At 1.4 s the container still rests at the centre; by 1.8 s it is past 500 but the banner is
    // still active, and 1.9 s ends both slide and banner.
    Run(1.0f);
    EXPECT_NEAR(container.localPosition().x, 0.0f, 1e-3f);
    Run(0.4f);
    EXPECT_GT(container.localPosition().x, 500.0f);
    EXPECT_TRUE(banner->gameObject()->activeSelf());
    Run(0.1f);
    EXPECT_NEAR(container.localPosition().x, UILevelCutscene::kEndX, 1e-3f);
    EXPECT_FALSE(banner->gameObject()->activeSelf());
    EXPECT_TRUE(UIFrame::Get<UILevelCutscene>());  // hidden, not destroyed
    EXPECT_EQ(RatingOffers(), 0);
}

TEST_F(BannerTest, OffersTheRatingOnceAfterTheSecondPassedLevel) {
    PlayerPrefs::SetInt("Level", 2);
    OpenGame();
    CountRatingOffers();
    ASSERT_TRUE(ShowBanner());
    EXPECT_EQ(UIFrame::Get<UILevelCutscene>()->levelText->text(), "Level 3");
    Run(2.0f);
    EXPECT_EQ(RatingOffers(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Comment", -1), 1);
    EXPECT_FALSE(UIFrame::Get<UILevelCutscene>()->gameObject()->activeSelf());

    ASSERT_TRUE(ShowBanner());  // a restart of the same level
    Run(2.0f);
    EXPECT_EQ(RatingOffers(), 1);
}

TEST_F(BannerTest, AStoredOfferIsNotMadeAgainInALaterRun) {
    PlayerPrefs::SetInt("Level", 2);
    // With the flag stored and no rating window made in this run, a count of zero comes from the
    // flag and not from a window left open.
    PlayerPrefs::SetInt("Comment", 1);
    OpenGame();
    CountRatingOffers();
    ASSERT_TRUE(ShowBanner());
    Run(2.0f);
    EXPECT_EQ(RatingOffers(), 0);
}

}  // namespace
