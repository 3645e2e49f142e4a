#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowsTestSupport.h"
#include "ads/BuildSettings.h"
#include "board/GameControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/BrowserOpener.h"
#include "engine/platform/Directories.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/serial/ClassBuilder.h"
#include "panels/PanelLayer.h"
#include "panels/UILayerDeclaration.h"
#include "screens/CommentPF.h"
#include "screens/Cs.h"
#include "screens/SetUp.h"
#include "screens/Sp.h"
#include "screens/Zhu.h"
#include "services/AddressableManager.h"
#include "services/SoundControl.h"
#include "support/engine/RecordingBrowserOpener.h"

namespace screenstest {

// A full-screen panel standing in for the game screen: it carries the board controller, switched
// off so that it only registers itself.
class LevelStandIn : public stockroom::UIBase {
    ENGINE_CLASS(LevelStandIn, stockroom::UIBase)
};

}  // namespace screenstest

ENGINE_REGISTER_CLASS(screenstest::LevelStandIn, "tests.LevelStandIn") {
    // Placed on the panel layer, as a game screen would be, not on the window layer. The Home test
    // expects the menu to be off screen once this is shown.
    c.Declare(stockroom::UILayerDeclaration::Of<stockroom::PanelLayer>());
}

namespace {

using engine::PlayerPrefs;
using stockroom::CommentPF;
using stockroom::DataControl;
using stockroom::PanelType;
using Settings = stockroom::SetUp;
using stockroom::UIFrame;

class SettingsTest : public screenstest::WindowsTest {
protected:
    // Call it after OpenGame. A failed ASSERT in here returns from this helper alone, so the
    // calling test still goes on to its next line.
    void EnterLevel() {
        UIFrame::OnAssetRequest.Add(UIFrame::AssetRequestHandler::Keyed(
            "tests.Level", [](PanelType type) -> engine::Task<stockroom::PanelAsset> {
                if (type == PanelType::Of<screenstest::LevelStandIn>()) {
                    auto* root = engine::GameObject::Create("LevelStandIn");
                    // Switched off before the components go on, so the controller is already
                    // disabled by the time the object is first activated.
                    root->SetActive(false);
                    root->AddComponent<screenstest::LevelStandIn>();
                    root->AddComponent<stockroom::GameControl>()->SetEnabled(false);
                    co_return stockroom::PanelAsset(root);
                }
                co_return stockroom::PanelAsset(
                    co_await stockroom::AddressableManager::LoadPFAddressable(type.ShortName()));
            }));
        // The show task is not awaited, so the controller is checked after Shown has been asked
        // for the panel.
        UIFrame::Show<screenstest::LevelStandIn>().Forget();
        Shown<screenstest::LevelStandIn>();
        ASSERT_TRUE(stockroom::GameControl::I);
    }
    Settings& OpenSettings() { return Open<Settings>("SetUpButton"); }
    static glm::vec3 At(const engine::Ref<engine::RectTransform>& t) { return t->localPosition(); }
    static const std::shared_ptr<engine::Sprite>& Sprite(const engine::Ref<engine::Image>& image) {
        return image->sprite();
    }
    // Music and Effects look the control up on each call and need it to exist, so the tests call
    // OpenGame before using them.
    engine::AudioSource& Music() { return *stockroom::SoundControl::instance->audioBgmSource; }
    engine::AudioSource& Effects() { return *stockroom::SoundControl::instance->audioSource; }

    // Keeps web addresses and the game's own pages in separate lists, so a test can tell which way
    // a page was opened.
    engine::RecordingBrowserOpener browser;
};

TEST_F(SettingsTest, FromTheMenuThereIsNoWayHomeAndThePrivacyButtonSitsHigher) {
    OpenGame();
    Settings& window = OpenSettings();
    EXPECT_FALSE(window.homeButton->activeSelf());
    // The layout depends on Home. Without it the privacy button is at y 59 and the bottom button
    // at -120; in a level they move down to -30 and -181.
    EXPECT_EQ(At(window.privacyPolicyButton), glm::vec3(0, 59, 0));
    EXPECT_EQ(At(window.bottomButton), glm::vec3(0, -120, 0));
    // The test has stored nothing, so both switches read 0, which means on and shows sprite 0.
    EXPECT_EQ(Sprite(window.soundImage), window.soundSprites[0].asset);
    EXPECT_EQ(Sprite(window.backgroundMusicImage), window.backgroundMusicSprites[0].asset);
    Click("@Close");
    Run(0.2f);
    EXPECT_FALSE(IsShown(PanelType::Of<Settings>()));
    EXPECT_TRUE(IsShown(PanelType::Of<stockroom::Zhu>()));
}

TEST_F(SettingsTest, InALevelHomeHidesTheWindowAndTheGameScreenAndTheMenuShowsAgain) {
    OpenGame();
    EnterLevel();
    EXPECT_FALSE(IsShown(PanelType::Of<stockroom::Zhu>()));
    Settings& window = OpenSettings();
    EXPECT_TRUE(window.homeButton->activeSelf());
    EXPECT_EQ(At(window.privacyPolicyButton), glm::vec3(0, -30, 0));
    EXPECT_EQ(At(window.bottomButton), glm::vec3(0, -181, 0));
    // One click has to take away two panels, the window and the level below it, and bring back a
    // menu that the test does not show itself.
    Click("@Home");
    Run(0.3f);
    EXPECT_FALSE(IsShown(PanelType::Of<Settings>()));
    EXPECT_FALSE(IsShown(PanelType::Of<screenstest::LevelStandIn>()));
    EXPECT_TRUE(IsShown(PanelType::Of<stockroom::Zhu>()));
}

// The top bar is drawn over the windows, but takes no taps while one is open: no settings (whose Home
// would leave that window over the menu) and no cash window over another window.
TEST_F(SettingsTest, TheTopBarTakesTapsOnlyWhileNoWindowIsOpen) {
    OpenGame();
    Open<stockroom::Sp>("@Shop");
    // TapAt returns what the raycast hit. "Shield" means that the press was stopped above the
    // button, although the button is still drawn.
    for (const char* button : {"SetUpButton", "CashCounter", "MoneuyCashOut"}) {
        EXPECT_EQ(TapAt(Find(button)), "Shield") << button;
    }
    // Half a second lets a window that was wrongly asked for appear, so that the two checks below
    // mean something.
    Run(0.5f);
    EXPECT_FALSE(IsShown(PanelType::Of<Settings>()));
    EXPECT_FALSE(IsShown(PanelType::Of<stockroom::Cs>()));

    Click("@Close");
    Run(0.5f);
    ASSERT_FALSE(IsShown(PanelType::Of<stockroom::Sp>()));
    // The same tap reaches the button once the shop is gone, which shows that the open window was
    // what blocked it.
    EXPECT_EQ(TapAt(Find("SetUpButton")), "SetUpButton");
    EXPECT_TRUE(Shown<Settings>().gameObject()->activeInHierarchy());
}

TEST_F(SettingsTest, FlippingMusicTwiceRestoresTheSettingTheSpriteAndTheMusic) {
    OpenGame();
    Settings& window = OpenSettings();
    // Without music playing at the start, the silence expected after the first click would prove
    // nothing.
    ASSERT_TRUE(Music().isPlaying());
    Click("@BackgroundMusic");
    // The stored number is inverted: 1 is off and 0 is on.
    EXPECT_EQ(DataControl::GetMusic(), 1);
    EXPECT_EQ(Sprite(window.backgroundMusicImage), window.backgroundMusicSprites[1].asset);
    EXPECT_FALSE(Music().isPlaying());
    Click("@BackgroundMusic");
    EXPECT_EQ(DataControl::GetMusic(), 0);
    EXPECT_EQ(Sprite(window.backgroundMusicImage), window.backgroundMusicSprites[0].asset);
    EXPECT_TRUE(Music().isPlaying());
}

TEST_F(SettingsTest, TheSoundSwitchSilencesTheEffectsAndAnOddStoredValueReadsAsOff) {
    OpenGame();
    Settings& window = OpenSettings();
    Click("@Sound");
    EXPECT_EQ(DataControl::GetSound(), 1);
    EXPECT_EQ(Sprite(window.soundImage), window.soundSprites[1].asset);
    // Stops whatever the effects source was playing, so that isPlaying afterwards tells about
    // PlayClick alone.
    Effects().Stop();
    stockroom::SoundControl::instance->PlayClick();
    EXPECT_FALSE(Effects().isPlaying());
    Click("@Sound");
    EXPECT_FALSE(Effects().isPlaying());  // its own click came while the sound was still off
    stockroom::SoundControl::instance->PlayClick();
    EXPECT_TRUE(Effects().isPlaying());
    EXPECT_EQ(Sprite(window.soundImage), window.soundSprites[0].asset);

    Click("@Close");
    Run(0.3f);
    // Written while the window is closed, so reopening has to read it. 5 is neither 0 nor 1 and
    // must show sprite 1, the off one, instead of being used as an index.
    PlayerPrefs::SetInt("Sound", 5);
    Settings& again = OpenSettings();
    EXPECT_EQ(Sprite(again.soundImage), again.soundSprites[1].asset);
}

TEST_F(SettingsTest, ThePrivacyPolicyOpensTheGamesOwnPage) {
    OpenGame();
    OpenSettings();
    Click("@PrivacyPolicy");
    // The policy is a page shipped with the game, so it must appear among the pages and leave the
    // address list empty.
    EXPECT_TRUE(browser.Addresses().empty());
    EXPECT_EQ(browser.Pages(), std::vector<std::string>{stockroom::settings::kPrivacyUrl});
    // Checks as well that the page name resolves to an address under the assets folder.
    EXPECT_NE(engine::BrowserOpener::LocalPageAddress(engine::Directories::Assets(),
                                                      stockroom::settings::kPrivacyUrl),
              "");
}

class RatingTest : public SettingsTest {
protected:
    // Opens the main scene itself and shows the window directly, without a menu button.
    CommentPF& OpenRating() {
        OpenGame();
        UIFrame::Show<CommentPF>().Forget();
        return Shown<CommentPF>();
    }
    // Child 0 of a star is active when the star is not chosen, hence the inverted test: active
    // gives '.', inactive gives '*'.
    static std::string Chosen(CommentPF& window) {
        std::string marks;
        for (const auto& star : window.star) {
            marks += star->gameObject()->GetChild(0)->activeSelf() ? '.' : '*';
        }
        return marks;
    }
};

TEST_F(RatingTest, OpensWithFiveStarsAndTheThirdStarLeavesTheLastTwoUnchosen) {
    CommentPF& window = OpenRating();
    // The index counts from zero, so 4 is five stars and Star3 gives 2.
    EXPECT_EQ(window._starIndex, 4);
    EXPECT_EQ(Chosen(window), "*****");
    Click("Star3");
    EXPECT_EQ(window._starIndex, 2);
    EXPECT_EQ(Chosen(window), "***..");
    Click("Star1");
    EXPECT_EQ(Chosen(window), "*....");
    Click("Star5");
    EXPECT_EQ(Chosen(window), "*****");
}

TEST_F(RatingTest, ConfirmOpensTheStorePageWhateverTheStarsAndLaterOnlyCloses) {
    OpenRating();
    Click("Star1");
    Click("@Confrm");
    // One star is chosen, yet the store page opens and its address carries no rating.
    EXPECT_EQ(browser.Addresses(),
              std::vector<std::string>{std::string(stockroom::settings::kStoreHost) +
                                       "/store/apps/details?id=" + stockroom::settings::kPackageId});
    Run(0.2f);
    EXPECT_FALSE(IsShown(PanelType::Of<CommentPF>()));

    UIFrame::Show<CommentPF>().Forget();
    Shown<CommentPF>();
    Click("@Later");
    Run(0.2f);
    EXPECT_FALSE(IsShown(PanelType::Of<CommentPF>()));
    // The single address is the one from Confirm above, so Later has added none.
    EXPECT_EQ(browser.Addresses().size(), 1u);
}

}  // namespace
