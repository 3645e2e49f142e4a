#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "services/DataControl.h"
#include "support/services/FixedClock.h"

using engine::PlayerPrefs;
using stockroom::DataControl;
using namespace std::chrono;

namespace {

class DataControlTest : public ::testing::Test, protected testsupport::FixedClock {
protected:
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    void TearDown() override { PlayerPrefs::Close(); }
};

TEST_F(DataControlTest, FreshInstallDefaults) {
    // The getters are static, so plain function pointers can sit in the table beside the value
    // each gives for a missing key.
    struct Case {
        const char* name;
        int (*get)();
        int expected;
    };
    const Case cases[] = {
        {"Coins", DataControl::GetCoinsNumber, 0},
        {"Money", DataControl::GetGoldNumber, 0},
        {"Level", DataControl::GetLevel, 0},
        {"Elimination", DataControl::GetEliminationNumber, 0},
        {"RandomProps", DataControl::GetRandomPropsNumber, 0},
        {"WithdrawProps", DataControl::GetWithdrawPropsNumber, 0},
        {"Signin", DataControl::GetSignin, 0},
        {"TxCard", DataControl::GetTxCardNumber, 0},
        {"Sound", DataControl::GetSound, 0},
        {"Music", DataControl::GetMusic, 0},
        {"CpExhibit", DataControl::GetCpExhibit, 1},
        {"CpReceive", DataControl::GetCpReceive, 1},
        {"CpCgReceive", DataControl::GetCpCgReceive, 1},
        {"JbExhibit", DataControl::GetJbExhibit, 1},
        {"JbReceive", DataControl::GetJbReceive, 1},
        {"JbCgReceive", DataControl::GetJbCgReceive, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.get(), c.expected) << c.name;
    }
    // With no sign-in time stored, the sign-in counts as due.
    EXPECT_TRUE(DataControl::GetIsSignin());
    EXPECT_FALSE(DataControl::GetIsGuide());
    EXPECT_EQ(DataControl::GetTaskState("Passing 3 levels"), 0);
    EXPECT_EQ(DataControl::LevelReward[19], 500);
    EXPECT_EQ(DataControl::EliminationTarget[2], 100);
}

TEST_F(DataControlTest, SettersWriteThroughAtOnce) {
    // The tests write and read the raw keys too, which pins the key names as well as the sums: 30
    // - 100 = -70.
    PlayerPrefs::SetInt("Coins", 30);
    DataControl::SetCoins(-100);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), -70);  // not clamped: callers check before spending
    DataControl::SetGold(12);
    DataControl::SetLevel();
    DataControl::SetCpExhibit();
    DataControl::SetRandomPropsNumber(2);
    DataControl::SetWithdrawPropsNumber(-1);
    DataControl::SetTaskState("Matching 10 times");
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 12);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CpExhibit"), 2);  // counts on from its default of 1
    EXPECT_EQ(PlayerPrefs::GetInt("RandomProps"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("WithdrawProps"), -1);
    EXPECT_EQ(DataControl::GetTaskState("Matching 10 times"), 1);
}

TEST_F(DataControlTest, SoundAndMusicFlipAndGuideIsPresence) {
    DataControl::SetSound();
    DataControl::SetSound();
    EXPECT_EQ(DataControl::GetSound(), 0);
    // A stored 5 goes to 0 just as 1 does, so every value but 0 seen here counts as on. Computing
    // 1 - value would give -4.
    PlayerPrefs::SetInt("Sound", 5);
    DataControl::SetSound();
    EXPECT_EQ(DataControl::GetSound(), 0);
    DataControl::SetMusic();
    EXPECT_EQ(DataControl::GetMusic(), 1);
    // The guide flag goes by whether the key exists; even a stored 0 makes it true.
    PlayerPrefs::SetInt("IsGuide", 0);
    EXPECT_TRUE(DataControl::GetIsGuide());
}

TEST_F(DataControlTest, SigninCycleAndDueTime) {
    // The counter runs from 0 to 6. The seventh sign-in wraps it back to 0.
    for (int i = 0; i < 6; ++i) {
        DataControl::SetSignin();
    }
    EXPECT_EQ(DataControl::GetSignin(), 6);
    DataControl::SetSignin();
    EXPECT_EQ(DataControl::GetSignin(), 0);

    struct Case {
        const char* name;
        system_clock::duration later;
        bool due;
    };
    // Exactly 24 hours is already due, one minute less is not, and a clock moved back does not
    // make it due.
    for (const Case& c :
         {Case{"23h59m", hours(23) + minutes(59), false}, Case{"24h", hours(24), true},
          Case{"clock set back", -hours(30), false}, Case{"same moment", seconds(0), false}}) {
        auto signedAt = now;
        DataControl::SetSignin();
        now = signedAt + c.later;
        EXPECT_EQ(DataControl::GetIsSignin(), c.due) << c.name;
        // The clock is put back so that every case signs in at the same moment and the offsets do
        // not add up.
        now = signedAt;
    }
}

TEST_F(DataControlTest, StoredSigninTimeReadsBackAndBadTextMakesItDue) {
    // The time is a whole number of seconds, so the text form can return exactly the same time
    // point.
    auto t = system_clock::time_point(seconds(1'766'400'000));
    system_clock::time_point back;
    ASSERT_TRUE(DataControl::ParseTime(DataControl::FormatTime(t), back));
    EXPECT_EQ(back, t);
    // 03:04:05 at five and a half hours ahead of UTC is 21:34:05 UTC on the day before, 1 January.
    ASSERT_TRUE(DataControl::ParseTime("2026-01-02T03:04:05+05:30", back));
    EXPECT_EQ(back, system_clock::time_point(seconds(1767303245)));
    // The last entry is well formed except for its missing offset. Without one the moment would be
    // ambiguous, so it is refused.
    for (const char* bad : {"", "12/22/2026 11:00 PM", "2026-13-01T00:00:00+00:00", "2026-01-01T00:00:00"}) {
        EXPECT_FALSE(DataControl::ParseTime(bad, back)) << bad;
    }
    engine::CapturingLogSink log;
    PlayerPrefs::SetString("IsSignin", "22.12.2026 23:00");
    EXPECT_TRUE(DataControl::GetIsSignin());
    EXPECT_TRUE(log.Contains("unreadable"));
}

// Central European time, written out so that the test needs no time-zone database: +01:00, and
// +02:00 from the last Sunday of March 02:00 to the last Sunday of October 03:00.
class SigninAcrossDaylightSavingTest : public DataControlTest {
protected:
    // The zone is a setting of the whole process. The old value is kept for TearDown, and tzset
    // makes the C library read the new one.
    void SetUp() override {
        DataControlTest::SetUp();
        if (const char* tz = getenv("TZ")) {
            saved = tz;
        }
        // POSIX counts offsets westward, so CET-1 means one hour ahead of UTC.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (saved) {
            setenv("TZ", saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        DataControlTest::TearDown();
    }
    // Turns a UTC text from the table into a time point. A text that does not parse is reported
    // with its wording, and the test goes on with the clock's epoch.
    static system_clock::time_point Utc(const char* text) {
        system_clock::time_point t;
        EXPECT_TRUE(DataControl::ParseTime(text, t)) << text;
        return t;
    }
    // Empty when TZ was not set at all, in which case TearDown removes the variable instead of
    // setting it to an empty text.
    std::optional<std::string> saved;
};

TEST_F(SigninAcrossDaylightSavingTest, ASignInIsDueAtTheSameLocalTimeTheNextDayAndADayOfInstantsLater) {
    struct Case {
        const char* name;
        const char* signedAt;  // UTC
        const char* stored;    // local
        hours later;
        bool due;
    };
    const Case cases[] = {
        // Clocks go forward in the night of 28 to 29 March 2026: noon to noon is 23 hours, and a
        // day also needs 24 hours between the instants, so it comes at 13:00.
        {"spring, 23 h", "2026-03-28T11:00:00+00:00", "2026-03-28T12:00:00+01:00", hours(23), false},
        {"spring, 24 h", "2026-03-28T11:00:00+00:00", "2026-03-28T12:00:00+01:00", hours(24), true},
        // Clocks go back in the night of 24 to 25 October 2026: noon to noon is 25 hours.
        {"autumn, 24 h", "2026-10-24T10:00:00+00:00", "2026-10-24T12:00:00+02:00", hours(24), false},
        {"autumn, 25 h", "2026-10-24T10:00:00+00:00", "2026-10-24T12:00:00+02:00", hours(25), true},
    };
    for (const Case& c : cases) {
        now = Utc(c.signedAt);
        DataControl::SetSignin();
        EXPECT_EQ(PlayerPrefs::GetString("IsSignin"), c.stored) << c.name;
        now += c.later;
        EXPECT_EQ(DataControl::GetIsSignin(), c.due) << c.name;
    }
}

// The machine's time zone changed between two readings of the clock (TZ=Etc/GMT+12, then
// Etc/GMT-14 a second later, written as POSIX zones so no zone database is needed): the local
// clock jumps 26 hours ahead, the instant one second.
class TimeZoneChangeTest : public SigninAcrossDaylightSavingTest {
protected:
    static void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    static constexpr const char* kWest = "<-12>12";   // UTC-12
    static constexpr const char* kEast = "<+14>-14";  // UTC+14
};

TEST_F(TimeZoneChangeTest, DailyRightsHoldInInstantsWhenTheZoneMovesAhead) {
    const auto start = Utc("2026-05-10T00:00:00+00:00");  // 12:00 on 9 May in the west
    struct Case {
        const char* name;
        const char* zone;
        system_clock::duration later;
        bool dayDue;      // a sign-in and a free spin
        int32_t adSpins;  // ad spins still counted for the day
    };
    const Case cases[] = {
        {"same zone, a second later", kWest, seconds(1), false, 5},
        {"zone moved east, a second later", kEast, seconds(1), false, 5},
        {"zone moved east, 11 h later", kEast, hours(11), false, 5},
        // 9 May in the west has lasted a day of instants from its midnight: new ad spins.
        {"zone moved east, 12 h later", kEast, hours(12), false, 0},
        {"same zone, next local day", kWest, hours(12) + seconds(1), false, 0},
        {"zone moved east, 24 h later", kEast, hours(24), true, 0},
        {"same zone, 24 h later", kWest, hours(24), true, 0},
        // Moving west sets the local clock back: nothing is due until it passes the stored time.
        {"zone moved west of east, 24 h later", "<-13>13", hours(24), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        Zone(kWest);
        now = start;
        DataControl::SetSignin();
        DataControl::SetLuckyFree();
        for (int i = 0; i < 5; ++i) {
            DataControl::SetLuckyAdSpins();
        }
        Zone(c.zone);
        now = start + c.later;
        EXPECT_EQ(DataControl::GetIsSignin(), c.dayDue);
        EXPECT_EQ(DataControl::GetIsLuckyFree(), c.dayDue);
        EXPECT_EQ(DataControl::GetLuckyAdSpins(), c.adSpins);
    }
}

}  // namespace
