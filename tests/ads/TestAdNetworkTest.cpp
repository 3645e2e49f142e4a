/*
 * Runs the built-in test ad network through load, show, countdown and close, with and without its
 * overlay. Loads and countdowns advance only as the world is stepped, so the tests choose how much
 * time passes between calls. Recorder counts the events the network fires, and the counts show
 * which outcome a sequence led to.
 */
#include <gtest/gtest.h>

#include "ads/TestAdNetwork.h"
#include "ads/TestAdOverlay.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace stockroom;

namespace {

struct Recorder {
    int loaded = 0, failed = 0, rewarded = 0, hidden = 0, revenue = 0;
    // The handlers keep this recorder's address, so it must stay in place for as long as the
    // network may fire events.
    void Attach(AdEvents& e) {
        e.onLoaded = [this](auto&&...) { ++loaded; };
        e.onLoadFailed = [this](auto&&...) { ++failed; };
        e.onRewardReceived = [this](auto&&...) { ++rewarded; };
        e.onHidden = [this](auto&&...) { ++hidden; };
        e.onRevenuePaid = [this](const std::string&, const AdInfo& info) {
            ++revenue;
            EXPECT_GT(info.revenue, 0);
            EXPECT_LT(info.revenue, 0.1);
        };
    }
};

class TestAdNetworkTest : public ::testing::Test {
protected:
    void Load() {
        network.LoadRewardedAd("unit");
        // Ten steps of 0.1 s cover the fixture's load delay of 1 s.
        for (int i = 0; i < 10; ++i) {
            world.Step(0.1f);
        }
        ASSERT_TRUE(network.IsRewardedAdReady("unit"));
    }
    engine::World world;
    TestAdNetwork network{TestAdNetwork::Settings{1.0f, 1.0f, 3.0f, 0.2f}};
    Recorder r;
};

TEST_F(TestAdNetworkTest, RewardOnlyWhenTheCountdownCompletedBeforeTheClose) {
    r.Attach(network.rewarded);
    Load();
    network.ShowRewardedAd("unit", "", "");
    EXPECT_TRUE(network.IsShowing());
    EXPECT_EQ(r.revenue, 1);
    world.Step(1.0f);
    // One second of the three-second countdown has run, so the close gives a hidden event but no
    // reward. The second round steps all three seconds and earns one.
    network.Close();  // early
    EXPECT_EQ(r.rewarded, 0);
    EXPECT_EQ(r.hidden, 1);

    Load();
    network.ShowRewardedAd("unit", "", "");
    for (int i = 0; i < 3; ++i) {
        world.Step(1.0f);
    }
    network.Close();
    EXPECT_EQ(r.rewarded, 1);
    EXPECT_EQ(r.hidden, 2);
}

TEST_F(TestAdNetworkTest, NoFillFailsTheLoad) {
    // A fill of 0 refuses each load. The answer takes 0.5 s, which six steps of 0.1 s pass.
    TestAdNetwork empty{TestAdNetwork::Settings{0.0f, 0.5f, 3.0f, 0.2f}};
    Recorder e;
    e.Attach(empty.rewarded);
    empty.LoadRewardedAd("unit");
    for (int i = 0; i < 6; ++i) {
        world.Step(0.1f);
    }
    EXPECT_EQ(e.failed, 1);
    EXPECT_FALSE(empty.IsRewardedAdReady("unit"));
}

TEST_F(TestAdNetworkTest, OverlayCountsDownAndItsCloseButtonClosesTheAd) {
    r.Attach(network.rewarded);
    network.SetOverlay(std::make_unique<TestAdOverlay>());
    Load();
    network.ShowRewardedAd("unit", "", "");
    engine::GameObject* overlay = world.Find("TestAd");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->dontDestroyOnLoad());
    EXPECT_EQ(overlay->Find("Card/Countdown")->GetComponent<engine::Text>()->text(), "Reward in 3 s");
    for (int i = 0; i < 3; ++i) {
        world.Step(1.0f);
    }
    EXPECT_EQ(overlay->Find("Card/Countdown")->GetComponent<engine::Text>()->text(),
              "Reward earned! Close the ad");
    // Goes through the button's own click handler rather than network.Close(), so the wiring
    // between overlay and network is covered too.
    overlay->Find("@CloseAd")->GetComponent<engine::Button>()->onClick().Invoke();
    EXPECT_EQ(r.rewarded, 1);
    EXPECT_FALSE(network.IsShowing());
    world.Step(0.1f);
    EXPECT_EQ(world.Find("TestAd"), nullptr);
}

}  // namespace

TEST(TestAdNetworkSeed, TheFillFollowsTheSeed) {
    engine::World world;
    auto fills = [&](uint64_t seed) {
        TestAdNetwork half{TestAdNetwork::Settings{0.5f, 0.1f, 3.0f, 0.2f}, seed};
        std::string pattern;
        half.rewarded.onLoaded = [&](auto&&...) { pattern += '1'; };
        half.rewarded.onLoadFailed = [&](auto&&...) { pattern += '0'; };
        for (int i = 0; i < 40; ++i) {
            // One load gives one character, so 40 rounds give 40. An ad that did load is shown and
            // closed to use it up before the next round.
            half.LoadRewardedAd("unit");
            world.Step(0.2f);
            if (half.IsRewardedAdReady("unit")) {
                half.ShowRewardedAd("unit", "", "");
                half.Close();
            }
        }
        return pattern;
    };
    std::string first = fills(11);
    EXPECT_EQ(first.size(), 40u);
    // The world's clock runs on from one call to the next, so an equal pattern depends on the seed
    // and not on the time.
    EXPECT_EQ(fills(11), first);
    EXPECT_NE(fills(12), first);
}
