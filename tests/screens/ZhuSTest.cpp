/*
 * Opens the main scene as a player would and checks what it wires up: the panel manager's settings
 * and handlers, the services reached through statics, and the windows behind two of its buttons.
 * Each test calls OpenGame first or right after filling the store, then clicks and steps time,
 * since panels open over several frames. SlowWindow gives the panel manager an operation of a
 * chosen length, so the half-second stuck limit can be tried from both sides.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensTestSupport.h"
#include "ads/MaxControl.h"
#include "cashout/LocalWebView.h"
#include "cashout/TxInfo.h"
#include "engine/core/TaskScheduler.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/UIFrame.h"
#include "panels/UILayerDeclaration.h"
#include "panels/WindowLayer.h"
#include "screens/Zhu.h"
#include "screens/ZhuS.h"
#include "services/CoinControl.h"
#include "services/GoldControl.h"
#include "services/HintExpand.h"
#include "services/RewardEffects.h"
#include "services/SoundControl.h"
#include "services/TopAdap.h"
#include "support/engine/FakeWebView.h"

namespace screenstest {

// A window whose refresh takes as long as it is told.
class SlowWindow : public stockroom::UIBase {
    ENGINE_CLASS(SlowWindow, stockroom::UIBase)
public:
    // Static because the panel manager makes the window, so a test has no instance to set up
    // beforehand. Set it before Show, as the refresh reads it when it starts; the value stays
    // until the next assignment.
    static inline float refreshSeconds = 0;

protected:
    // Showing the window waits for this delay, which makes the whole panel operation last at least
    // that long.
    engine::Task<> OnRefresh() override { co_await engine::Delay(refreshSeconds); }
};

}  // namespace screenstest

ENGINE_REGISTER_CLASS(screenstest::SlowWindow, "tests.SlowWindow") {
    c.Declare(stockroom::UILayerDeclaration::Of<stockroom::WindowLayer>());
}

namespace {

using stockroom::UIFrame;
using stockroom::Zhu;

class MainSceneTest : public screenstest::ScreensTest {
protected:
    // Serves SlowWindow from a template made here; the last asset-request handler is the one
    // awaited, so the main scene's own stays in place for every other class.
    void ServeSlowWindow() {
        UIFrame::OnAssetRequest.Add(UIFrame::AssetRequestHandler::Keyed(
            "tests.SlowWindow", [](stockroom::PanelType) -> engine::Task<stockroom::PanelAsset> {
                auto* root = engine::GameObject::Create("SlowWindow");
                // The template is left inactive, so a window seen active later was made so by
                // being shown.
                root->SetActive(false);
                root->AddComponent<screenstest::SlowWindow>();
                co_return stockroom::PanelAsset(root);
            }));
    }
};

TEST_F(MainSceneTest, ConfiguresThePanelManagerAndShowsTheMenuFromItsPanelAsset) {
    OpenGame();
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(UIFrame::StuckTime, 0.5f);
    EXPECT_EQ(UIFrame::OnStuckStart.size(), 1u);
    EXPECT_EQ(UIFrame::OnStuckEnd.size(), 1u);
    // One handler is the scene's own; ServeSlowWindow would add a second, so this count holds only
    // in a test that does not call it.
    EXPECT_EQ(UIFrame::OnAssetRequest.size(), 1u);
    EXPECT_EQ(UIFrame::OnAssetRelease.size(), 1u);
    EXPECT_EQ(UIFrame::OnReceiveToastMessage.size(), 1u);
    EXPECT_EQ(UIFrame::OnReceiveRewardAnimation.size(), 1u);
    engine::Ref<Zhu> menu = UIFrame::Get<Zhu>();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->gameObject()->activeInHierarchy());
    EXPECT_EQ(menu->gameObject()->parent()->name(), "PanelLayer");
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(MainSceneTest, HoldsEveryServiceTheScreensReachThroughTheirStatics) {
    OpenGame();
    EXPECT_TRUE(stockroom::SoundControl::instance);
    EXPECT_TRUE(stockroom::MaxControl::Instance);
    EXPECT_TRUE(stockroom::TopAdap::Instance);
    EXPECT_TRUE(stockroom::HintExpand::instance);
    EXPECT_TRUE(stockroom::CoinControl::Instance);
    EXPECT_TRUE(stockroom::GoldControl::Instance);
    EXPECT_TRUE(stockroom::RewardEffects::Instance);
    EXPECT_TRUE(stockroom::LocalWebView::I);
    // The sound and ad controllers outlive a scene load.
    ASSERT_TRUE(world.LoadSceneNow("Loading"));
    EXPECT_TRUE(stockroom::SoundControl::instance);
    EXPECT_TRUE(stockroom::MaxControl::Instance);
    // This one goes with the main scene, and its static then reads as empty instead of still
    // pointing at it.
    EXPECT_FALSE(stockroom::TopAdap::Instance);
}

TEST_F(MainSceneTest, OnlyAPanelOperationLongerThanHalfASecondEndsInHidingTheOverlay) {
    OpenGame();
    ServeSlowWindow();
    engine::GameObject& overlay = Find("Canvas/stuckPanel");

    // Switched on by hand, because hiding it is the one visible effect of a stuck operation. The
    // first refresh takes 0.3 s, under the StuckTime of 0.5 s, so the overlay must still be on
    // after a full second.
    overlay.SetActive(true);
    screenstest::SlowWindow::refreshSeconds = 0.3f;
    UIFrame::Show<screenstest::SlowWindow>().Forget();
    Run(1.0f);
    ASSERT_TRUE(UIFrame::Get<screenstest::SlowWindow>()->gameObject()->activeSelf());
    EXPECT_TRUE(overlay.activeSelf());

    // The window is hidden and given time to finish, so that the next Show is a new operation with
    // its own timing.
    UIFrame::Hide<screenstest::SlowWindow>(true).Forget();
    Run(0.2f);
    screenstest::SlowWindow::refreshSeconds = 0.7f;
    UIFrame::Show<screenstest::SlowWindow>().Forget();
    // At 0.6 s the operation has passed the 0.5 s limit but its 0.7 s refresh is still running. At
    // 1.0 s it has ended, and that end hides the overlay.
    Run(0.6f);
    EXPECT_TRUE(overlay.activeSelf());  // stuck, and the stuck start does nothing
    Run(0.4f);
    EXPECT_FALSE(overlay.activeSelf());
}

TEST_F(MainSceneTest, TheSettingsButtonShowsTheSettingsWindow) {
    OpenGame();
    Click("SetUpButton");
    Run(0.3f);
    // Finds the window by its registered class name, so the test needs no C++ type for it.
    engine::Ref<stockroom::UIBase> settings =
        UIFrame::Get(stockroom::PanelType(engine::ClassRegistry::Find("SetUp")));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->gameObject()->activeInHierarchy());
}

TEST_F(MainSceneTest, ToastsAndRewardAnimationsReachTheSceneAndShowNothing) {
    OpenGame();
    // Taken after the scene has opened, so an object that a toast or a reward animation adds at
    // the top level would raise the count.
    size_t roots = world.rootCount();
    UIFrame::AppendToast("Cannot be undone");
    UIFrame::ShowRewardAnimation(1, 30, {0, 0, 0});
    Run(0.2f);
    EXPECT_EQ(world.rootCount(), roots);
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Exception), 0);
}

TEST_F(MainSceneTest, TheCashOutButtonOpensThePageOfferingTheCashBalance) {
    engine::PlayerPrefs::SetInt("Money", 12);
    // Set before the click that opens the page, so the page runs on the fake and needs no real web
    // view.
    stockroom::LocalWebView::SetWebViewFactory([] { return std::make_unique<engine::FakeWebView>(); });
    OpenGame();
    Click("MoneuyCashOut");
    Run(0.5f);
    EXPECT_TRUE(stockroom::LocalWebView::I->IsOpen());
    EXPECT_EQ(stockroom::TxInfo::Amount, 12);
    EXPECT_TRUE(Find("Canvas/WebViewOverlay").activeSelf());
}

}  // namespace
