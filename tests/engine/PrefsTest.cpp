/*
 * Runs one set of tests against the PlayerPrefs facade twice, once on a store in memory and once
 * on an SQLite file in a temporary directory. The fixture opens the chosen backing before a test
 * and closes it afterwards, because the facade is process-wide state that the next test would
 * otherwise inherit. Tests write values, call Reopen so that the SQLite run has to read them back
 * from disk, and then check values, kinds, listing and transactions. A separate test without the
 * fixture covers calls made while no store is open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/util/Log.h"
#include "support/TempDir.h"

using engine::CapturingLogSink;
using engine::PlayerPrefs;

namespace {

enum class Backing { Memory, Sqlite };

// Every behaviour of the facade must hold for both backings; the SQLite one is also reopened to
// show the value came back from the file rather than from memory.
class PrefsTest : public testing::TestWithParam<Backing> {
protected:
    void SetUp() override { Open(); }
    // Runs before dir_ is destroyed, so the SQLite store is closed while its directory still
    // exists.
    void TearDown() override { PlayerPrefs::Close(); }

    void Open() {
        if (GetParam() == Backing::Memory) {
            PlayerPrefs::OpenInMemory();
        } else {
            PlayerPrefs::Open(dir_.Path());
        }
    }
    // Does nothing for the memory backing, which has no file to come back from; the checks after
    // it then read the store that is still open.
    void Reopen() {
        if (GetParam() == Backing::Sqlite) {
            PlayerPrefs::Close();
            Open();
        }
    }

    // googletest builds a new fixture for each test, so no test finds keys left in the directory
    // by another.
    testsupport::TempDir dir_;
};

TEST_P(PrefsTest, AbsentKeysReadAsTheCallersDefault) {
    // Installed before the reads so that the last check can show that a missing key is not logged.
    CapturingLogSink log;
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CpExhibit", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("TxInfo_Channel", "paypal"), "paypal");
    EXPECT_EQ(PlayerPrefs::GetString("TxInfo_Account"), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(PrefsTest, ValuesRoundTripIncludingTheEdgesOfTheirRange) {
    const std::string big(1 << 20, 'x');
    // The explicit length keeps the zero byte and the b after it; built from the pointer alone the
    // string would end at "a".
    const std::string withNul("a\0b", 3);
    PlayerPrefs::SetInt("min", std::numeric_limits<int32_t>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int32_t>::max());
    PlayerPrefs::SetInt("zero", 0);
    PlayerPrefs::SetString("empty", "");
    PlayerPrefs::SetString("big", big);
    PlayerPrefs::SetString("nul", withNul);
    PlayerPrefs::SetString("ключ 🔑 鍵", "значение ✓ 日本語 🎁");
    PlayerPrefs::SetString("", "empty key");
    Reopen();
    // The defaults passed from here on differ from the stored values, so a lost key reads as 1 and
    // fails instead of passing by chance.
    EXPECT_EQ(PlayerPrefs::GetInt("min", 1), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max", 1), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PlayerPrefs::GetInt("zero", 1), 0);
    // A stored empty string must stay distinct from an absent key, which would return "default"
    // below.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_EQ(PlayerPrefs::GetString("big"), big);
    EXPECT_EQ(PlayerPrefs::GetString("nul"), withNul);
    EXPECT_EQ(PlayerPrefs::GetString("ключ 🔑 鍵"), "значение ✓ 日本語 🎁");
    EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
}

TEST_P(PrefsTest, KeysAreExactAndASetReplacesTheKind) {
    PlayerPrefs::SetInt("Coins", 5);
    // The three integer keys differ just in case or in a trailing space, so a backing that folds
    // or trims keys would overwrite one with another.
    PlayerPrefs::SetInt("coins", 6);
    PlayerPrefs::SetInt("Coins ", 7);
    PlayerPrefs::SetString("Coins", "now text");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("Coins"), "now text");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 6);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins "), 7);
    PlayerPrefs::SetInt("Coins", 8);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 8);
    // The integer set above removed the text, so the old "now text" must not come back through
    // GetString.
    EXPECT_EQ(PlayerPrefs::GetString("Coins", "none"), "none");
}

TEST_P(PrefsTest, TheOtherKindReadsAsTheDefaultAndLogsNothing) {
    PlayerPrefs::SetString("IsSignin", "12");
    PlayerPrefs::SetInt("Level", 3);
    CapturingLogSink log;
    // The text "12" is not converted to a number: a value answers only to the getter of its own
    // kind, though HasKey sees it either way.
    EXPECT_EQ(PlayerPrefs::GetInt("IsSignin", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("Level", "d"), "d");
    EXPECT_TRUE(PlayerPrefs::HasKey("IsSignin"));
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_P(PrefsTest, DeleteKeyDeleteAllAndListing) {
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("a", "one");
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::DeleteKey("c");
    // Deleting a key that does not exist is accepted and leaves the other keys alone.
    PlayerPrefs::DeleteKey("never stored");
    PlayerPrefs::Save();
    Reopen();
    auto all = PlayerPrefs::All();
    ASSERT_EQ(all.size(), 2u);
    // "b" was set before "a", so this order shows that the listing goes by key and not by time of
    // insertion.
    EXPECT_EQ(all[0].key, "a");
    EXPECT_FALSE(all[0].isInt);
    EXPECT_EQ(all[0].textValue, "one");
    EXPECT_EQ(all[1].key, "b");
    EXPECT_TRUE(all[1].isInt);
    EXPECT_EQ(all[1].intValue, 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    PlayerPrefs::DeleteAll();
    Reopen();
    EXPECT_TRUE(PlayerPrefs::All().empty());
}

TEST_P(PrefsTest, InvalidUtf8IsRefusedAndStoresNothing) {
    // In turn: a byte UTF-8 does not use, a lead byte without its continuation, an overlong form,
    // a surrogate, and a code point above U+10FFFF.
    const std::string bad[] = {"\xff", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const auto& text : bad) {
        EXPECT_THROW(PlayerPrefs::SetString("k", text), std::invalid_argument);
        // The same text is refused as a key too, and the empty listing below shows neither call
        // left a row behind.
        EXPECT_THROW(PlayerPrefs::SetInt(text, 1), std::invalid_argument);
    }
    EXPECT_TRUE(PlayerPrefs::All().empty());
}

// One decision, one write: the sets of a transaction are stored together or, when it ends without
// a commit, not at all; an inner transaction joins the outer one, and an inner one rolled back
// takes the outer one with it.
TEST_P(PrefsTest, ATransactionStoresAllOfItsSetsOrNone) {
    PlayerPrefs::SetInt("Coins", 5);
    {
        // Leaves its scope without Commit, so its destructor rolls back and Coins returns from 105
        // to 5.
        engine::PrefsTransaction dropped;
        PlayerPrefs::SetInt("Coins", 105);
        PlayerPrefs::SetString("IsSignin", "today");
        EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 105);  // the transaction reads its own sets
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
    EXPECT_FALSE(PlayerPrefs::HasKey("IsSignin"));
    {
        engine::PrefsTransaction kept;
        PlayerPrefs::SetInt("Coins", 105);
        {
            engine::PrefsTransaction inner;
            PlayerPrefs::SetString("IsSignin", "today");
            PlayerPrefs::Save();  // waits for the commit rather than flushing half a decision
            inner.Commit();
        }
        // Committing the inner transaction stores nothing yet; the outer one still decides.
        EXPECT_TRUE(PlayerPrefs::InTransaction());
        kept.Commit();
    }
    EXPECT_FALSE(PlayerPrefs::InTransaction());
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 105);
    EXPECT_EQ(PlayerPrefs::GetString("IsSignin"), "today");
    {
        engine::PrefsTransaction outer;
        PlayerPrefs::SetInt("Coins", 1);
        { engine::PrefsTransaction inner; }  // failed on its way out
        // The inner transaction ended without a commit, so the outer one can no longer succeed and
        // Coins stays 105 rather than 1.
        EXPECT_THROW(outer.Commit(), std::runtime_error);
    }
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 105);
    // With no transaction open, Commit is a misuse and throws logic_error, unlike the
    // runtime_error of a decision that was rolled back.
    EXPECT_THROW(PlayerPrefs::Commit(), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(Backings, PrefsTest, testing::Values(Backing::Memory, Backing::Sqlite),
                         [](const auto& info) {
                             // Becomes the suffix of the test name, where googletest accepts just
                             // letters, digits and underscores.
                             return info.param == Backing::Memory ? "Memory" : "Sqlite";
                         });

TEST(PrefsFacade, UseBeforeOpenIsAnError) {
    // Earlier tests share the facade, so it is closed first rather than assumed to be closed.
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_THROW(PlayerPrefs::GetInt("Coins"), std::logic_error);
    EXPECT_THROW(PlayerPrefs::SetInt("Coins", 1), std::logic_error);
    PlayerPrefs::OpenInMemory();
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::Close();
}

}  // namespace
