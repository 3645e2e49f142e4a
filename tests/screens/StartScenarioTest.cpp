#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "ScreensTestSupport.h"
#include "board/GameControl.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "panels/UIFrame.h"
#include "screens/Zhu.h"

namespace {

using engine::PlayerPrefs;

// A first start played as a finger would: the loading scene, the menu, taps by object name through
// the real raycast.
class StartScenarioTest : public screenstest::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
    }
    // Taps the middle of the named object and returns what the raycast hit there.
    std::string Tap(const std::string& name) {
        engine::GameObject& target = Find(name);
        if (!target.activeInHierarchy()) {
            throw std::runtime_error("'" + name + "' is not on screen");
        }
        return TapAt(target);
    }
};

TEST_F(StartScenarioTest, FromTheLoadingBarToTheFirstPressOfPlay) {
    ASSERT_TRUE(world.LoadSceneNow("Loading"));
    Run(4.0f);
    EXPECT_EQ(Find("Canvas/Percent").GetComponent<engine::Text>()->text().back(), '%');
    Run(1.0f);
    ASSERT_EQ(world.sceneName(), "Game");
    Run(0.5f);
    engine::Ref<stockroom::Zhu> menu = stockroom::UIFrame::Get<stockroom::Zhu>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->signinRd->activeInHierarchy());

    // The hint types out; once it is complete a press on it finishes it.
    Run(6.0f);
    EXPECT_EQ(menu->txHintText->text(), stockroom::Zhu::kHintTyped);
    EXPECT_EQ(Tap("@Next"), "@Next");
    EXPECT_EQ(PlayerPrefs::GetInt("First", -1), 1);
    EXPECT_FALSE(Find("TxHint").activeSelf());
    EXPECT_TRUE(Find("GuideSz").activeInHierarchy());

    EXPECT_EQ(Tap("@Play"), "@Play");
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].second, "GAME_GUIDE_YM");
    // The game screen covers the menu and lays out the first level's board.
    Run(1.0f);
    ASSERT_TRUE(stockroom::GameControl::I);
    EXPECT_EQ(stockroom::GameControl::I->_level, 1);
    EXPECT_FALSE(Find("Zhu").activeInHierarchy());

    // The tutorial's dim covers the top bar too: its settings cannot leave the first level.
    EXPECT_EQ(Tap("SetUpButton"), "Shield");
    // Once the tutorial is over the settings button, wired in the scene, opens; its Home leaves
    // the level.
    PlayerPrefs::SetInt("IsGuide", 1);
    stockroom::GameControl::I->Refresh();
    Run(0.5f);
    Tap("SetUpButton");
    Run(0.3f);
    EXPECT_TRUE(Find("SetUp").activeInHierarchy());
    EXPECT_EQ(Tap("@Home"), "@Home");
    Run(0.5f);
    EXPECT_FALSE(stockroom::GameControl::I);
    EXPECT_TRUE(Find("Zhu").activeInHierarchy());
    Tap("@SignIn");
    Run(0.3f);
    EXPECT_TRUE(Find("UISignIn").activeInHierarchy());
}

}  // namespace
