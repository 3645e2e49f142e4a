/*
 * Checks how the cash-out values are loaded from the preferences store into static fields, what
 * becomes of a stored history that cannot be read, and when the fields return to their defaults.
 * The fixture's tests use an in-memory store and reset the static values before and after each
 * test, because statics would otherwise carry over to the next one. The last test has no fixture:
 * there the end of an engine world does the clean-up.
 */
#include <gtest/gtest.h>

#include <string>

#include "cashout/TxInfo.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"

using engine::LogLevel;
using engine::PlayerPrefs;
using stockroom::Record;
using stockroom::TxInfo;

namespace {

class TxInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        TxInfo::Reset();
    }
    void TearDown() override {
        TxInfo::Reset();
        PlayerPrefs::Close();
    }
    engine::CapturingLogSink log;
};

const std::string kGood = R"({"account":"a","channel":"paypal","dollar":"1.00","state":1,"timestamp":5})";

TEST_F(TxInfoTest, NothingStoredGivesTheDefaults) {
    // A leftover value shows that loading overwrites the field even when its key is absent.
    TxInfo::Channel = "stale";
    TxInfo::LoadInfo();
    EXPECT_EQ(TxInfo::Channel, "paypal");
    EXPECT_EQ(TxInfo::Account, "");
    EXPECT_TRUE(TxInfo::History.empty());
    EXPECT_EQ(TxInfo::HistoryJson(), "[]");
    EXPECT_EQ(TxInfo::Amount, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(TxInfo::HistoryKey));  // loading writes nothing
}

TEST_F(TxInfoTest, StoredHistoryReadsBackInOrder) {
    // The extra spaces and the newline are valid JSON, so they raise no warning; HistoryJson is
    // compact because it is written from the records, not copied from the stored text.
    PlayerPrefs::SetString(TxInfo::HistoryKey, "[ " + kGood + ",\n" + kGood + " ]");
    TxInfo::LoadInfo();
    ASSERT_EQ(TxInfo::History.size(), 2u);
    EXPECT_EQ(TxInfo::History[0], (Record{"a", "paypal", "1.00", 1, 5}));
    EXPECT_EQ(TxInfo::HistoryJson(), "[" + kGood + "," + kGood + "]");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(TxInfoTest, DamagedHistoryIsBackedUpNeverDropped) {
    struct Case {
        std::string stored;
        size_t readable;
        const char* reason;
    };
    const Case cases[] = {
        {"[{\"account\":", 0, "not JSON"},
        {"", 0, "not JSON"},
        {"{}", 0, "not a JSON array (object)"},
        {"\"[]\"", 0, "not a JSON array (string)"},
        {"[" + kGood + ",{\"account\":\"b\"}," + kGood + "]", 2, "record 1: missing key \"channel\""},
        {"[7]", 0, "record 0: a record is not a JSON object"},
    };
    // The backup of the previous case has to go first. With it still there, the next damaged text
    // would be kept under a numbered key and the check on HistoryBackupKey would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::DeleteAll();
        log.Clear();
        PlayerPrefs::SetString(TxInfo::HistoryKey, c.stored);
        TxInfo::LoadInfo();
        EXPECT_EQ(TxInfo::History.size(), c.readable);
        EXPECT_EQ(PlayerPrefs::GetString(TxInfo::HistoryBackupKey, "<none>"), c.stored);
        // The main key is rewritten with the readable records alone, while the backup keeps the
        // whole text. In the three-element case the middle one lacks a channel, so two remain and
        // the reason, counting from zero, names record 1.
        EXPECT_EQ(PlayerPrefs::GetString(TxInfo::HistoryKey), TxInfo::HistoryJson());
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(c.reason));
        EXPECT_TRUE(log.Contains(TxInfo::HistoryBackupKey));
    }
}

TEST_F(TxInfoTest, ALaterDamageKeepsTheEarlierBackup) {
    PlayerPrefs::SetString(TxInfo::HistoryKey, "first damage");
    TxInfo::LoadInfo();
    PlayerPrefs::SetString(TxInfo::HistoryKey, "second damage");
    TxInfo::LoadInfo();
    PlayerPrefs::SetString(TxInfo::HistoryKey, "first damage");
    TxInfo::LoadInfo();  // the same text again is not backed up twice
    EXPECT_EQ(PlayerPrefs::GetString(TxInfo::HistoryBackupKey), "first damage");
    EXPECT_EQ(PlayerPrefs::GetString(std::string(TxInfo::HistoryBackupKey) + "_2"), "second damage");
    EXPECT_FALSE(PlayerPrefs::HasKey(std::string(TxInfo::HistoryBackupKey) + "_3"));
    EXPECT_EQ(PlayerPrefs::GetString(TxInfo::HistoryKey), "[]");
}

// The values keep their static names; the world that loaded them puts them back as it goes, and a
// world made inside it leaves them to the outer one.
TEST(TxInfoRunTest, AWorldThatLoadedTheValuesLeavesAFreshRunsValues) {
    {
        engine::World world;
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetString(TxInfo::ChannelKey, "amazon");
        PlayerPrefs::SetString(TxInfo::AccountKey, "a@example.com");
        PlayerPrefs::SetString(TxInfo::HistoryKey, std::string("[") + kGood + "]");
        TxInfo::LoadInfo();
        TxInfo::Amount = 7;
        TxInfo::AmountChangeEvent.Add([](int32_t) {});
        {
            // The inner world opens a store and saves, but never calls LoadInfo, so its end must
            // not reset the values or drop the listener.
            engine::World inner;
            PlayerPrefs::OpenInMemory();
            TxInfo::SaveChannel();
        }
        EXPECT_EQ(TxInfo::Channel, "amazon");
        EXPECT_EQ(TxInfo::Amount, 7);
        EXPECT_EQ(TxInfo::History.size(), 1u);
        EXPECT_EQ(TxInfo::AmountChangeEvent.ListenerCount(), 1u);
    }
    EXPECT_EQ(TxInfo::Amount, 0);
    EXPECT_EQ(TxInfo::Channel, TxInfo::DefaultChannel);
    EXPECT_TRUE(TxInfo::Account.empty());
    EXPECT_TRUE(TxInfo::History.empty());
    EXPECT_EQ(TxInfo::AmountChangeEvent.ListenerCount(), 0u);
}

}  // namespace
