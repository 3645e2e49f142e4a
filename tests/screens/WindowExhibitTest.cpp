/*
 * Checks that a window event goes out only when a board exists, and that its value joins the
 * number of the level in play to the window's short name. The level is read anew for each call, so
 * a change in the stored level shows in the next event.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "ads/AnalyticsControl.h"
#include "board/GameControl.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

using stockroom::AnalyticsControl;

class WindowExhibitTest : public screenstest::ScreensTest {};

TEST_F(WindowExhibitTest, SendsNothingWithoutABoard) {
    AnalyticsControl::WindowExhibit(stockroom::GameControl::LevelInPlay(), "ZS");
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(WindowExhibitTest, LabelsTheEventWithTheLevelBeingPlayed) {
    engine::GameObject::Create("Board")->AddComponent<stockroom::GameControl>();
    world.Step(kStep);
    AnalyticsControl::WindowExhibit(stockroom::GameControl::LevelInPlay(), "ZS");
    // The store counts levels from 0 and the label from 1, so a stored 2 is sent as LEVEL_3.
    engine::PlayerPrefs::SetInt("Level", 2);
    AnalyticsControl::WindowExhibit(stockroom::GameControl::LevelInPlay(), "ZS");
    AnalyticsControl::WindowExhibit(stockroom::GameControl::LevelInPlay(), "CGLQ");
    ASSERT_EQ(analytics->events.size(), 3u);
    EXPECT_EQ(analytics->events[0].first, "LEVEL_CARD");
    EXPECT_EQ(analytics->events[0].second, "LEVEL_1ZS");
    EXPECT_EQ(analytics->events[1].second, "LEVEL_3ZS");
    EXPECT_EQ(analytics->events[2].second, "LEVEL_3CGLQ");
}

}  // namespace
