#pragma once

#include <memory>
#include <string>
#include <utility>

#include "ScreensTestSupport.h"
#include "ads/AdInfo.h"
#include "ads/MaxControl.h"
#include "ads/Sdks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "panels/PanelType.h"
#include "panels/UIFrame.h"
#include "support/ads/FakeSdks.h"

namespace screenstest {

// The main scene with the menu up and the ad controller set up on the recording ad SDK; windows
// are shown directly, as the board and the menu show them.
class RewardWindowsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        engine::PlayerPrefs::SetInt("First", 1);  // no first-run hint over the menu
    }

    void OpenMain() {
        OpenGame();
        ads = dynamic_cast<stockroom::FakeAdMediationSdk*>(&stockroom::Sdks::Ads());
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(stockroom::Sdks::Ads().onInitialized);
        stockroom::Sdks::Ads().onInitialized();
        analytics->events.clear();
        stockroom::UIFrame::OnRefresh.Add(stockroom::UIFrame::PanelHandler([this](stockroom::UIBase& panel) {
            txcShows += stockroom::PanelType::Of(panel).ShortName() == "TXC" ? 1 : 0;
        }));
    }

    template <class T>
    engine::Ref<T> Show(stockroom::PanelData data = nullptr) {
        auto shown = stockroom::UIFrame::Show<T>(std::move(data));
        for (int i = 0; i < 10 && !shown.IsCompleted(); ++i) {
            world.Step(kStep);
        }
        EXPECT_TRUE(shown.IsCompletedSuccessfully());
        return shown.IsCompletedSuccessfully() ? shown.Result() : engine::Ref<T>();
    }

    // The class's instance is on screen.
    template <class T>
    bool Shown() {
        engine::Ref<T> panel = stockroom::UIFrame::Get<T>();
        return panel && panel->gameObject()->activeSelf();
    }

    // The ad network grants the reward of the ad on screen.
    void GrantReward() { stockroom::Sdks::Ads().rewarded.onRewardReceived("", stockroom::AdInfo{}); }

    int Sent(const std::string& id, const std::string& label) const {
        int n = 0;
        for (const auto& [eventId, eventLabel] : analytics->events) {
            n += eventId == id && eventLabel == label ? 1 : 0;
        }
        return n;
    }
    int Sent(const std::string& id) const {
        int n = 0;
        for (const auto& event : analytics->events) {
            n += event.first == id ? 1 : 0;
        }
        return n;
    }

    // Shows of the gift-card progress window so far.
    int TxcShows() {
        Run(0.3f);
        return txcShows;
    }

    stockroom::FakeAdMediationSdk* ads = nullptr;
    int txcShows = 0;
};

}  // namespace screenstest
