/*
 * Checks the rules of the prize wheel without any screen: the odds table and the draw from it, the
 * angle at which the wheel stops for a prize, and the right to a free or an ad spin. The first two
 * need only numbers and seeds. The spin rights depend on stored preferences and the time, so their
 * fixture keeps the preferences in memory and the tests move the clock through `now`.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Random.h"
#include "screens/SpinRights.h"
#include "screens/WheelOdds.h"
#include "screens/WheelTurn.h"
#include "services/DataControl.h"
#include "support/services/FixedClock.h"

using engine::PlayerPrefs;
using stockroom::DataControl;
using stockroom::SpinKind;
using stockroom::SpinRights;
using stockroom::WheelOdds;
using stockroom::WheelTurn;
using namespace std::chrono;

namespace {

TEST(WheelOddsTest, TheShownOddsAreTheWeightsAndAddUpToAHundredPercent) {
    ASSERT_EQ(WheelOdds::TotalWeight(), 100);  // so every shown percentage is exact
    for (int i = 0; i < WheelOdds::kCount; ++i) {
        EXPECT_EQ(WheelOdds::OddsText(i), std::to_string(WheelOdds::Prizes[i].weight) + "%") << i;
        // A weight of zero would be a prize shown but never drawn, and would also make the
        // expected count below zero, by which the chi-square divides.
        EXPECT_GT(WheelOdds::Prizes[i].weight, 0) << i;
    }
}

// Pearson's chi-square of many seeded draws against the table's weights. With 7 degrees of
// freedom a fair draw exceeds 24.32 once in a thousand runs; a prize drawn a few percent too often
// or too rarely exceeds it by far at this many draws.
TEST(WheelOddsTest, TheDrawFollowsTheTableOverManySeededDraws) {
    constexpr int kDraws = 200'000;
    // Fixed seeds give the same draws on each run, so a failure can be repeated.
    for (uint64_t seed : {1u, 77u, 20261224u}) {
        engine::Random random(seed);
        std::array<int, WheelOdds::kCount> counts{};
        for (int n = 0; n < kDraws; ++n) {
            int index = WheelOdds::Draw(random);
            // Asserted before the index is used, since a value out of range would write outside
            // the counts.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, WheelOdds::kCount);
            ++counts[static_cast<size_t>(index)];
        }
        double chiSquare = 0;
        for (int i = 0; i < WheelOdds::kCount; ++i) {
            // A weight of 10 out of 100 would expect 20,000 draws; 20,200 drawn would then add 200
            // * 200 / 20,000 = 2 to the sum. The limit of 24.32 holds for eight prizes and must
            // change with their number.
            double expected =
                kDraws * static_cast<double>(WheelOdds::Prizes[i].weight) / WheelOdds::TotalWeight();
            double diff = counts[static_cast<size_t>(i)] - expected;
            chiSquare += diff * diff / expected;
        }
        EXPECT_LT(chiSquare, 24.32) << "seed " << seed;
    }
}

TEST(WheelTurnTest, EveryPrizeHasAStopAngleSeveralTurnsOnThatPutsItUnderThePointer) {
    // The starts cover rest, a wheel already turned several times (1822.5 is five turns and 22.5
    // degrees), a negative angle and one just short of a full turn.
    for (float from : {0.0f, 45.0f, 1822.5f, -90.0f, 359.9f}) {
        for (int i = 0; i < WheelOdds::kCount; ++i) {
            float stop = WheelTurn::StopAngle(i, from);
            EXPECT_EQ(WheelTurn::PrizeAt(stop), i) << "from " << from;
            EXPECT_GE(stop, from + 360.0f * WheelTurn::kFullTurns) << "from " << from;
            // The allowed range is exactly one turn wide with its upper end left out, so the wheel
            // makes the full turns and less than one more.
            EXPECT_LT(stop, from + 360.0f * (WheelTurn::kFullTurns + 1)) << "from " << from;
        }
    }
}

class SpinRightsTest : public ::testing::Test, protected testsupport::FixedClock {
protected:
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    void TearDown() override { PlayerPrefs::Close(); }
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void TakeAdSpins(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(SpinRights::Allows(SpinKind::Ad));
            SpinRights::Take(SpinKind::Ad);
        }
    }
};

TEST_F(SpinRightsTest, TheFreeSpinComesBackAfterTwentyFourHoursAndNotWhenTheClockIsSetBack) {
    EXPECT_EQ(SpinRights::Next(), SpinKind::Free);
    SpinRights::Take(SpinKind::Free);
    EXPECT_EQ(SpinRights::Next(), SpinKind::Ad);
    EXPECT_FALSE(SpinRights::Allows(SpinKind::Free));

    const system_clock::time_point spun = now;
    now = spun + hours(23) + minutes(59);
    EXPECT_FALSE(DataControl::GetIsLuckyFree());
    now = spun - hours(1);
    EXPECT_FALSE(DataControl::GetIsLuckyFree()) << "a clock set back gives no spin";
    // Thirty days back is more than 24 hours away in size, so this fails if the elapsed time is
    // compared without its sign.
    now = spun - hours(24 * 30);
    EXPECT_FALSE(DataControl::GetIsLuckyFree()) << "not even a month back";
    // Exactly 24 hours is enough; the minute before, tested above, was not.
    now = spun + hours(24);
    EXPECT_EQ(SpinRights::Next(), SpinKind::Free);
}

TEST_F(SpinRightsTest, FiveAdSpinsADayThenNoneUntilTheNextDay) {
    // The free spin comes first in Next, so it must be used up before Next can answer Ad or None.
    SpinRights::Take(SpinKind::Free);
    TakeAdSpins(SpinRights::kAdSpinsPerDay);
    EXPECT_EQ(SpinRights::AdSpinsLeft(), 0);
    EXPECT_EQ(SpinRights::Next(), SpinKind::None);
    EXPECT_FALSE(SpinRights::Allows(SpinKind::Ad));

    now -= hours(48);  // set back: the day's count still holds
    EXPECT_EQ(SpinRights::AdSpinsLeft(), 0);
    EXPECT_EQ(SpinRights::Next(), SpinKind::None);

    // Undoes the 48 hours and adds 24, one day after the start, so the free spin is back as well.
    now += hours(48 + 24);  // the next day
    EXPECT_EQ(SpinRights::AdSpinsLeft(), SpinRights::kAdSpinsPerDay);
    SpinRights::Take(SpinKind::Free);
    TakeAdSpins(2);
    EXPECT_EQ(SpinRights::AdSpinsLeft(), 3);
    EXPECT_EQ(DataControl::GetLuckyAdSpins(), 2);
}

TEST_F(SpinRightsTest, AnUnreadableStoredDayOrTimeLocksNothing) {
    PlayerPrefs::SetString("LuckyFreeSpin", "yesterday");
    PlayerPrefs::SetString("LuckyAdSpinDay", "zzzz");
    // A full count that belongs to no readable day must not count against today.
    PlayerPrefs::SetInt("LuckyAdSpins", 5);
    EXPECT_TRUE(DataControl::GetIsLuckyFree());
    EXPECT_EQ(SpinRights::AdSpinsLeft(), SpinRights::kAdSpinsPerDay);
}

}  // namespace
