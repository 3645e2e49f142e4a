/*
 * Checks the loading screen: the rounding of the percent label, the bar that leads to the main
 * scene, and the logo's pulse. Most tests step the real "Loading" scene, while the last builds a
 * Login object by hand so that its warm-up can fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensTestSupport.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/Login.h"

using stockroom::Login;

namespace {

struct LabelCase {
    float fill;
    const char* label;
};

class PercentLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(PercentLabelTest, RoundsTheFillToAWholePercent) {
    EXPECT_EQ(Login::PercentLabel(GetParam().fill), GetParam().label);
}

// 0.125 is exact in binary, so 12.5 is a true tie and has to round up to 13. 0.996 gives 99.6 and
// reads "100%" before the bar is full.
INSTANTIATE_TEST_SUITE_P(Fills, PercentLabelTest,
                         ::testing::Values(LabelCase{0.5f, "50%"}, LabelCase{0.996f, "100%"},
                                           LabelCase{0.004f, "0%"}, LabelCase{0.0f, "0%"},
                                           LabelCase{1.0f, "100%"}, LabelCase{0.125f, "13%"}));

class LoadingSceneTest : public screenstest::ScreensTest {};

TEST_F(LoadingSceneTest, FillsTheBarInFiveSecondsThenOpensTheMainScene) {
    ASSERT_TRUE(world.LoadSceneNow("Loading"));
    auto* bar = Find("Canvas/Bar/Fill").GetComponent<engine::Image>();
    auto* label = Find("Canvas/Percent").GetComponent<engine::Text>();
    // The label is written every frame from the fill the bar had when the frame began.
    for (int frame = 0; frame < 25; ++frame) {
        float fill = bar->fillAmount();
        world.Step(kStep);
        ASSERT_EQ(label->text(), Login::PercentLabel(fill)) << "frame " << frame;
    }
    EXPECT_GT(bar->fillAmount(), 0.5f);
    EXPECT_LT(bar->fillAmount(), 1.0f);
    // Stops just short of the scene change, so the single step that follows has to be the one that
    // opens "Game".
    Run(2.4f);
    EXPECT_EQ(world.sceneName(), "Loading");
    world.Step(kStep);
    EXPECT_EQ(world.sceneName(), "Game");
    EXPECT_EQ(world.Find("Login"), nullptr);
}

TEST_F(LoadingSceneTest, TheLogoPulsesBetweenItsScaleAndFourFifths) {
    ASSERT_TRUE(world.LoadSceneNow("Loading"));
    engine::RectTransform& logo = Find("Canvas/Logo").transform();
    Run(1.5f);
    EXPECT_NEAR(logo.localScale().x, 0.8f, 1e-4f);
    Run(0.6f);
    // The pulse is linear: 0.6 s of the 1.5 s way back regains 0.2 * 0.6 / 1.5 = 0.08, hence 0.88.
    EXPECT_NEAR(logo.localScale().x, 0.88f, 1e-4f);
    Run(0.9f);
    EXPECT_NEAR(logo.localScale().y, 1.0f, 1e-4f);
}

TEST_F(LoadingSceneTest, AFailedWarmUpDoesNotHoldTheSceneChange) {
    // A catalogue without the menu's panel asset: the warm-up fails at once.
    engine::AssetCatalogue::Main().SetRoot(cache);
    std::string opened;
    world.RegisterScene("Game", [&opened](engine::World&) { opened = "Game"; });
    auto* object = engine::GameObject::Create("Login");
    // Kept inactive until the image, text and logo are set, so that Login does not start with them
    // empty.
    object->SetActive(false);
    auto* login = object->AddComponent<Login>();
    login->loginImage = engine::GameObject::Create("Bar", object)->AddComponent<engine::Image>();
    login->loginText = engine::GameObject::Create("Percent", object)->AddComponent<engine::Text>();
    login->logo = &engine::GameObject::Create("Logo", object)->transform();
    object->SetActive(true);
    Run(4.9f);
    // Proves that the warm-up did fail; without this the test would also pass on a successful one.
    EXPECT_GE(log.Count(engine::LogLevel::Exception), 1);
    EXPECT_EQ(opened, "");
    world.Step(kStep);
    EXPECT_EQ(opened, "Game");
}

}  // namespace
