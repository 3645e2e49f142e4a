/*
 * Checks the ad component against four fake SDKs. The fixture installs the fakes, adds the
 * component and runs one frame; a test then plays the ad SDK's part by firing its callbacks and
 * looks at the calls the fakes recorded. Waits pass only when a test steps the world, so delays of
 * a minute are checked without real waiting.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "ads/BuildSettings.h"
#include "ads/MaxControl.h"
#include "ads/Sdks.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"
#include "support/ads/FakeSdks.h"

using namespace stockroom;

namespace {

class MaxControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto ads = std::make_unique<FakeAdMediationSdk>();
        auto attribution = std::make_unique<FakeAttributionSdk>();
        auto analytics = std::make_unique<FakeAnalyticsSdk>();
        auto revenue = std::make_unique<FakeAdRevenueSdk>();
        // The plain pointers are taken before the moves, because the local owners are empty after
        // Install. They own nothing and serve to fire callbacks and read records.
        sdk = ads.get();
        af = attribution.get();
        um = analytics.get();
        rev = revenue.get();
        Sdks::Install(std::move(ads), std::move(attribution), std::move(analytics), std::move(revenue));
        control = engine::GameObject::Create("Ads")->AddComponent<MaxControl>();
        world.Step(0.5f);  // first frame: analytics, then the ad SDK
    }
    // Reports the ad SDK as ready, then drops the startup calls and the first two loads from the
    // record, so that a test's counts start at zero.
    void Ready() {
        sdk->onInitialized();
        sdk->calls.clear();
    }
    // Steps whole seconds and returns after how many a rewarded load was asked for again.
    int SecondsUntilRewardedLoad() {
        // Compares with the count on entry, not with zero, since a test may call this several
        // times and earlier loads stay recorded.
        int before = sdk->Count("loadRewarded");
        // The bound lies above the longest expected delay of 64 s; -1 means that no load came at
        // all.
        for (int s = 1; s <= 100; ++s) {
            world.Step(1.0f);
            if (sdk->Count("loadRewarded") > before) {
                return s;
            }
        }
        return -1;
    }

    engine::World world;
    FakeAdMediationSdk* sdk;
    FakeAttributionSdk* af;
    FakeAnalyticsSdk* um;
    FakeAdRevenueSdk* rev;
    MaxControl* control;
};

TEST_F(MaxControlTest, StartsAnalyticsEvenIfTheAdSdkNeverReportsReady) {
    EXPECT_EQ(um->appKey, settings::kAnalyticsAppKey);
    // The build settings keep the documented shapes.
    EXPECT_EQ(std::string(settings::kMaxKey).size(), 86u);
    EXPECT_EQ(std::string(settings::kRewardedAdUnitId).size(), 16u);
    EXPECT_EQ(std::string(settings::kInterstitialAdUnitId).size(), 16u);
    EXPECT_EQ(std::string(settings::kAttributionDevKey).size(), 22u);
    EXPECT_EQ(std::string(settings::kAnalyticsAppKey).size(), 24u);
    EXPECT_EQ(um->channel, "Google");
    // Comparing the whole list also shows that the key is set before initialization and that no ad
    // is loaded until the SDK reports ready.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{std::string("key:") + settings::kMaxKey, "initialize"}));
    EXPECT_TRUE(control->gameObject()->dontDestroyOnLoad());
    EXPECT_EQ(MaxControl::Instance.Get(), control);

    sdk->onInitialized();  // interstitials first, then rewarded ads
    EXPECT_EQ(sdk->calls[2], std::string("loadInterstitial:") + settings::kInterstitialAdUnitId);
    EXPECT_EQ(sdk->calls[3], std::string("loadRewarded:") + settings::kRewardedAdUnitId);
}

TEST_F(MaxControlTest, RewardedLoadBacksOffAndResetsOnSuccess) {
    Ready();
    std::vector<int> delays;
    for (int i = 0; i < 7; ++i) {
        sdk->rewarded.onLoadFailed("unit", "no fill");
        // Steps until the reload has been made, so each failure answers the load before it and no
        // two waits overlap.
        delays.push_back(SecondsUntilRewardedLoad());
    }
    // The delay doubles with each failure in a row, from 2 s up to 64 s at the sixth; the seventh
    // stays at 64 instead of going to 128.
    EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));
    sdk->rewarded.onLoaded("unit", {});
    sdk->rewarded.onLoadFailed("unit", "no fill");
    EXPECT_EQ(SecondsUntilRewardedLoad(), 2);
}

TEST_F(MaxControlTest, OnlyTheLatestRewardActionRunsAndOnlyOnGrant) {
    Ready();
    int first = 0, second = 0;
    control->ShowRewardedAd([&] { ++first; });
    control->ShowRewardedAd([&] { ++second; });
    sdk->rewarded.onHidden("unit", {});  // closed early: nothing granted
    EXPECT_EQ(first + second, 0);
    // The grant comes after the ad was hidden and must still run the action, so hiding may not
    // discard it.
    sdk->rewarded.onRewardReceived("unit", {});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(SecondsUntilRewardedLoad(), 1);  // reload a second after the ad was hidden
}

TEST_F(MaxControlTest, NotReadyShowsNothingAndAsksForNoAd) {
    Ready();
    EXPECT_FALSE(control->OnRewardedReady());
    sdk->rewardedReady = true;
    EXPECT_TRUE(control->OnRewardedReady());
    EXPECT_EQ(sdk->Count("showRewarded"), 0);
}

TEST_F(MaxControlTest, InterstitialOnTheFourthDeclineAndRetriedUntilShown) {
    Ready();
    engine::CapturingLogSink log;
    for (int i = 0; i < 3; ++i) {
        control->AdState();
    }
    EXPECT_EQ(sdk->Count("showInterstitial"), 0);
    EXPECT_FALSE(log.Contains("Interstitial Not Ready"));
    control->AdState();  // 4th, none loaded
    EXPECT_TRUE(log.Contains("Interstitial Not Ready"));
    // A try that finds no ad keeps the count at 4, so the very next call tries again. Only a shown
    // ad sets it back to 0, and the three calls after that show nothing.
    EXPECT_EQ(control->interval(), 4);
    sdk->interstitialReady = true;
    control->AdState();  // 5th tries again
    EXPECT_EQ(sdk->Count("showInterstitial"), 1);
    EXPECT_EQ(control->interval(), 0);
    for (int i = 0; i < 3; ++i) {
        control->AdState();
    }
    EXPECT_EQ(sdk->Count("showInterstitial"), 1);
    sdk->interstitial.onHidden("unit", {});
    // No world step lies between hiding and this check, so the load is made in the callback
    // itself; a rewarded ad waits a second.
    EXPECT_EQ(sdk->Count("loadInterstitial"), 1);  // at once
}

TEST_F(MaxControlTest, RevenueGoesToBothSdksInALocaleIndependentForm) {
    Ready();
    AdInfo info;
    info.revenue = 0.0123;
    // A decimal-comma locale must not change what is sent.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because the next setlocale call may overwrite the text that the
    // returned pointer refers to.
    std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap makes this locale";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5");  // the locale really writes a decimal comma
    sdk->rewarded.onRevenuePaid("unit", info);
    // Restored before the checks below: a failed ASSERT leaves the test at once and would
    // otherwise hand the decimal comma to later tests.
    std::setlocale(LC_ALL, saved.c_str());

    ASSERT_EQ(rev->records.size(), 1u);
    EXPECT_EQ(rev->records[0].attributionPlatform, "fake-attribution");
    EXPECT_EQ(rev->records[0].attributionUserId, "attribution-user");
    ASSERT_EQ(af->events.size(), 1u);
    EXPECT_EQ(af->events[0].first, "af_ad_revenue_custom");
    EXPECT_EQ(af->events[0].second.at("af_currency"), "USD");
    EXPECT_EQ(af->events[0].second.at("af_revenue"), "0.0123");
    // A third needs these sixteen digits to read back as the same double, while a whole amount is
    // written without a decimal point.
    EXPECT_EQ(MaxControl::RevenueText(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(MaxControl::RevenueText(2.0), "2");
}

}  // namespace
