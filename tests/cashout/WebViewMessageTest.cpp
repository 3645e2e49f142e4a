/*
 * Plays the page's side of the cash-out dialogue: each test hands JSON text to
 * WebViewMessage::Decode and then looks at the scripts sent back, the values in TxInfo, the keys
 * in PlayerPrefs and the log. The fixture collects scripts and close requests through the two
 * static hooks and keeps its store in a directory of its own, so a test can reopen it midway.
 * Replies travel as Base64 inside a script call, which the helpers undo before comparing. A
 * recurring rule is that a refused message leaves both memory and store as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "cashout/TxInfo.h"
#include "cashout/WebViewMessage.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Base64.h"
#include "engine/util/Log.h"

using engine::LogLevel;
using engine::PlayerPrefs;
using stockroom::Record;
using stockroom::TxInfo;
using stockroom::WebViewMessage;

namespace {

// A real store on disk, so "restart" closes and reopens it the way a new launch would.
class CashOutTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's store. The directory is removed before opening, so leftovers under the same name
        // cannot pass for a first launch.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("cashout_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir);
        PlayerPrefs::Open(dir);
        TxInfo::Reset();
        WebViewMessage::SetScriptRunner([this](const std::string& script) { scripts.push_back(script); });
        WebViewMessage::SetCloseRequest([this] { ++closeRequests; });
        TxInfo::LoadInfo();
    }

    void TearDown() override {
        // The hooks are static and their lambdas hold this fixture's address, so they must be
        // cleared before the fixture is destroyed; a later Decode would otherwise write into dead
        // members.
        WebViewMessage::SetScriptRunner(nullptr);
        WebViewMessage::SetCloseRequest(nullptr);
        TxInfo::Reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
    }

    // Memory is reset while the store is closed, so what a test sees afterwards was read back from
    // disk. The hooks and the collected scripts are left alone, so a reply asked for after the
    // restart is still captured.
    void Restart() {
        PlayerPrefs::Close();
        TxInfo::Reset();
        PlayerPrefs::Open(dir);
        TxInfo::LoadInfo();
    }

    // The JSON text inside the last reply script, decoded from its Base64 argument.
    std::string LastReplyText() {
        EXPECT_FALSE(scripts.empty());
        // EXPECT_FALSE records a failure but goes on, and the ASSERT macros cannot be used in a
        // function that returns a value, so this return is what keeps back() from being called on
        // an empty vector.
        if (scripts.empty()) {
            return {};
        }
        const std::string& script = scripts.back();
        const std::string head = "LumoCallWebView('";
        const std::string tail = "');";
        EXPECT_EQ(script.rfind(head, 0), 0u) << script;
        EXPECT_GE(script.size(), head.size() + tail.size());
        EXPECT_EQ(script.substr(script.size() - tail.size()), tail) << script;
        // What lies between head and tail is the Base64 text: head has 17 characters and tail 3,
        // so the argument starts at index 17 and is 20 characters shorter than the script.
        return engine::Base64::Decode(script.substr(head.size(), script.size() - head.size() - tail.size()));
    }

    // Reads the reply straight after Decode, so it relies on the script runner being called before
    // Decode returns. The history inside the parsed reply is still a string and needs a second
    // parse.
    nlohmann::ordered_json AskInfo() {
        WebViewMessage::Decode(R"({"eventName":"get_cash_out_info"})");
        return nlohmann::ordered_json::parse(LastReplyText());
    }

    // Callers compare the whole vector, so an unexpected extra key fails them, and so does a
    // change in the order in which All() gives the entries.
    std::vector<std::string> StoredKeys() {
        std::vector<std::string> keys;
        for (const auto& entry : PlayerPrefs::All()) {
            keys.push_back(entry.key);
        }
        return keys;
    }

    // Here amount is what remains after the exchange, not what is spent: with a balance of 300, an
    // amount of 200 spends 100. The history member carries the one new record as an object,
    // whereas a reply carries the full list as a string.
    static std::string Exchange(int amount, const std::string& dollar, int state, int64_t timestamp,
                                const std::string& account = "me@example.com",
                                const std::string& channel = "paypal") {
        nlohmann::ordered_json message = {{"eventName", "exchange_item"},
                                          {"amount", amount},
                                          {"history",
                                           {{"account", account},
                                            {"channel", channel},
                                            {"dollar", dollar},
                                            {"state", state},
                                            {"timestamp", timestamp}}}};
        return message.dump();
    }

    std::filesystem::path dir;
    std::vector<std::string> scripts;
    int closeRequests = 0;
    engine::CapturingLogSink log;
};

TEST_F(CashOutTest, FirstLaunchAnswersWithTheDefaultsAndLogsBothDirections) {
    TxInfo::Amount = 250;  // what opening the page with 250 sets
    const std::string ask = R"({"eventName":"get_cash_out_info"})";
    WebViewMessage::Decode(ask);

    ASSERT_EQ(scripts.size(), 1u);
    // The raw text is compared, not parsed values, so the order of the keys and the quoting of the
    // empty history are fixed as well.
    EXPECT_EQ(LastReplyText(),
              R"({"eventName":"receive_cash_out_info","amount":250,"channel":"paypal","account":"",)"
              R"("history":"[]"})");
    // The exact script, so the Base64 form (standard alphabet, "=" padding) is pinned too.
    EXPECT_EQ(
        scripts[0],
        "LumoCallWebView('eyJldmVudE5hbWUiOiJyZWNlaXZlX2Nhc2hfb3V0X2luZm8iLCJhbW91bnQiOjI1MCwiY2hhbm5lbCI6"
        "InBheXBhbCIsImFjY291bnQiOiIiLCJoaXN0b3J5IjoiW10ifQ==');");
    // The sink is a fixture member and so exists before SetUp runs. The fixed indexes therefore
    // also require that opening and loading an empty store logs nothing.
    ASSERT_GE(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].text, "WebView Call Lumo: " + ask);
    EXPECT_EQ(log.Lines()[1].text, "Lumo Call WebView: " + scripts[0]);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    EXPECT_TRUE(StoredKeys().empty());  // answering stores nothing
}

TEST_F(CashOutTest, ExchangesAreKeptOldestFirstAcrossARestart) {
    std::vector<int32_t> raised;
    std::vector<std::string> storedWhenRaised;
    // The listener reads the store while the event is being raised, which reveals whether the
    // record was saved before or after; looking once Decode has returned could not tell the two
    // apart.
    TxInfo::AmountChangeEvent.Add([&](int32_t amount) {
        raised.push_back(amount);
        storedWhenRaised.push_back(PlayerPrefs::GetString(TxInfo::HistoryKey, ""));
    });
    PlayerPrefs::SetInt("Money", 300);
    TxInfo::Amount = 300;
    WebViewMessage::Decode(Exchange(200, "1.00", 0, 1'766'000'000'000));
    // Keys beyond those the handling reads are ignored, not refused.
    auto second = nlohmann::json::parse(Exchange(100, "$1", 2, 1'766'000'100'000, "other", "amazon"));
    second["note"] = "extra";
    second["history"]["extra"] = true;
    WebViewMessage::Decode(second.dump());

    // The records hold just the five known keys, so the page's extra ones are not stored, and the
    // dollar text stays as sent, sign included. The timestamps do not fit in 32 bits, so a
    // narrower type anywhere on the way would show here.
    const std::string expected =
        R"([{"account":"me@example.com","channel":"paypal","dollar":"1.00","state":0,"timestamp":1766000000000},)"
        R"({"account":"other","channel":"amazon","dollar":"$1","state":2,"timestamp":1766000100000}])";
    EXPECT_EQ(PlayerPrefs::GetString(TxInfo::HistoryKey), expected);
    EXPECT_EQ(raised, (std::vector<int32_t>{200, 100}));
    ASSERT_EQ(storedWhenRaised.size(), 2u);
    EXPECT_EQ(storedWhenRaised[1], expected);  // raised only once the record is on disk
    EXPECT_EQ(TxInfo::Amount, 100);
    // Each exchange spends: the amount the page leaves is the cash balance, stored with the record.
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 100);
    // The second exchange named another account and channel, yet neither is stored under its own
    // key: a record does not change the saved account or channel.
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"Money", TxInfo::HistoryKey}));

    Restart();
    ASSERT_EQ(TxInfo::History.size(), 2u);
    EXPECT_EQ(TxInfo::History[0], (Record{"me@example.com", "paypal", "1.00", 0, 1'766'000'000'000}));
    EXPECT_EQ(TxInfo::History[1].account, "other");
    EXPECT_EQ(TxInfo::Amount, 0);  // the offer lives for one run only
    const auto reply = AskInfo();
    EXPECT_EQ(reply["history"], expected);  // carried as a string, the page parses it again
    EXPECT_TRUE(reply["history"].is_string());
}

// The page may lower the cash balance, never raise it; an exchange the balance cannot cover is not
// recorded, and the page is told what is stored.
TEST_F(CashOutTest, AnExchangeSpendsOnlyWhatTheBalanceCovers) {
    struct Case {
        int32_t left;
        bool recorded;
    };
    // With a balance of 12 both ends of the range are accepted, 12 and 0. 13 is the first value
    // that would raise the balance, and -8 would overdraw it.
    for (const Case c : {Case{12, true}, Case{2, true}, Case{0, true}, Case{13, false}, Case{-8, false},
                         Case{2'000'000'000, false}}) {
        SCOPED_TRACE(c.left);
        PlayerPrefs::DeleteAll();
        TxInfo::Reset();
        PlayerPrefs::SetInt("Money", 12);
        scripts.clear();
        int raised = 0;
        TxInfo::AmountChangeEvent.Add([&](int32_t) { ++raised; });

        WebViewMessage::Decode(Exchange(c.left, "10.00", 0, 1'766'000'000'000));
        EXPECT_EQ(PlayerPrefs::GetInt("Money"), c.recorded ? c.left : 12);
        EXPECT_EQ(TxInfo::History.size(), c.recorded ? 1u : 0u);
        EXPECT_EQ(PlayerPrefs::HasKey(TxInfo::HistoryKey), c.recorded);
        EXPECT_EQ(raised, c.recorded ? 1 : 0);
        if (!c.recorded) {
            // The reply carries TxInfo::Amount, still 0 since the reset above, and not the refused
            // figure or the balance of 12.
            EXPECT_EQ(nlohmann::json::parse(LastReplyText())["amount"], 0);
            EXPECT_TRUE(log.Contains("not between 0 and the cash balance 12"));
        }
    }
}

// Cashing out again and again spends each time, until the balance no longer covers it.
TEST_F(CashOutTest, RepeatedExchangesDrainTheBalance) {
    PlayerPrefs::SetInt("Money", 25);
    WebViewMessage::Decode(Exchange(15, "10.00", 0, 1));
    WebViewMessage::Decode(Exchange(5, "10.00", 0, 2));
    // A page that forgot to lower its amount cannot mint a third record for free.
    WebViewMessage::Decode(Exchange(5, "10.00", 0, 3));
    // 15 was within the balance at the start, but 5 is left by now, so this one is refused: the
    // limit is the current balance, not the first one.
    WebViewMessage::Decode(Exchange(15, "10.00", 0, 4));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 5);
    EXPECT_EQ(TxInfo::History.size(), 3u);
}

TEST_F(CashOutTest, SavedChannelAndAccountAreAnsweredAndSurviveARestart) {
    WebViewMessage::Decode(R"({"eventName":"save_channel","channel":"google_play"})");
    WebViewMessage::Decode(R"({"eventName":"save_account","account":"player@example.com"})");
    EXPECT_TRUE(scripts.empty());  // neither is answered
    auto reply = AskInfo();
    EXPECT_EQ(reply["channel"], "google_play");
    EXPECT_EQ(reply["account"], "player@example.com");

    Restart();
    EXPECT_EQ(TxInfo::Channel, "google_play");
    EXPECT_EQ(TxInfo::Account, "player@example.com");
    // The account key is listed first although the channel was saved first, so the order of the
    // entries is not the order of saving.
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{TxInfo::AccountKey, TxInfo::ChannelKey}));
}

TEST_F(CashOutTest, NonAsciiAccountAndChannelComeBackUnchanged) {
    const std::string account = "Zoë Šimková 王小明 🎁";
    const std::string channel = "Pâypäl ☕";
    nlohmann::json save = {{"eventName", "save_account"}, {"account", account}};
    WebViewMessage::Decode(save.dump());
    // The exchange below leaves 5, so the balance must be at least 5 for it to be recorded.
    PlayerPrefs::SetInt("Money", 5);
    // The page may send non-ASCII either escaped or raw; both are the same text.
    WebViewMessage::Decode(R"({"eventName":"save_channel","channel":"P\u00e2yp\u00e4l \u2615"})");
    WebViewMessage::Decode(Exchange(5, "€5", 1, 7, account, channel));

    const auto reply = AskInfo();
    EXPECT_EQ(reply["account"], account);
    EXPECT_EQ(reply["channel"], channel);
    const auto history = nlohmann::json::parse(reply["history"].get<std::string>());
    EXPECT_EQ(history[0]["account"], account);
    EXPECT_EQ(history[0]["dollar"], "€5");
    // Stored and sent as raw UTF-8, not as \u escapes.
    EXPECT_NE(PlayerPrefs::GetString(TxInfo::HistoryKey).find("王小明"), std::string::npos);
    EXPECT_NE(LastReplyText().find("Šimková"), std::string::npos);

    Restart();
    EXPECT_EQ(TxInfo::Account, account);
    EXPECT_EQ(TxInfo::Channel, channel);
}

TEST_F(CashOutTest, CloseRequestReachesTheHostOnlyUnderItsExactName) {
    WebViewMessage::Decode(R"({"eventName":"close_webview"})");
    EXPECT_EQ(closeRequests, 1);
    WebViewMessage::Decode(R"({"eventName":"CLOSE_WEBVIEW"})");
    WebViewMessage::Decode(R"({"eventName":"Close_Webview"})");
    EXPECT_EQ(closeRequests, 1);
    EXPECT_TRUE(scripts.empty());
}

TEST_F(CashOutTest, MessagesThatCannotBeHandledChangeNothingAndAreLogged) {
    TxInfo::Amount = 40;
    WebViewMessage::Decode(Exchange(40, "1", 0, 1));
    WebViewMessage::Decode(R"({"eventName":"save_account","account":"kept"})");
    // Cleared so that the check after the loop speaks for the listed cases alone. The two
    // snapshots that follow are what memory and store are compared with at the end.
    scripts.clear();
    const auto storedBefore = PlayerPrefs::All();
    const auto historyBefore = TxInfo::History;

    struct Case {
        const char* message;
        const char* logged;  // the reason, or "" when it is enough that the message was logged
    };
    // One more than the largest signed 32-bit value, 2147483647. The history that goes with it is
    // complete, so the amount is the sole reason to refuse. The message is a named string because
    // the table keeps only a pointer to its text, which must outlive the loop.
    const std::string bigInt = "2147483648";
    const std::string badAmount =
        R"({"eventName":"exchange_item","amount":)" + bigInt +
        R"(,"history":{"account":"a","channel":"c","dollar":"1","state":0,"timestamp":1}})";
    // Several messages with a bad amount also have an empty history object, which is unfit too;
    // the expected reason names the amount, so that is checked first.
    const Case cases[] = {
        {"ua=Mozilla/5.0 (X11; Linux x86_64) Chrome/120", "page user agent"},
        {"not json {", "not JSON"},
        {R"({"eventName":"exchange_item")", "not JSON"},
        {"", "not JSON"},
        {R"(["get_cash_out_info"])", "not a JSON object (array)"},
        {R"("get_cash_out_info")", "not a JSON object (string)"},
        {"null", "not a JSON object (null)"},
        {"42", "not a JSON object (number)"},
        {R"({"event":"get_cash_out_info"})", "missing key \"eventName\""},
        {R"({"eventName":5})", "\"eventName\" is not a string"},
        {R"({"eventName":"GET_CASH_OUT_INFO"})", "unknown event name"},
        {R"({"eventName":"Exchange_Item","amount":1})", "unknown event name"},
        {R"({"eventName":"withdraw"})", "unknown event name"},
        {R"({"eventName":"exchange_item","history":{}})", "missing key \"amount\""},
        {R"({"eventName":"exchange_item","amount":1.5,"history":{}})", "\"amount\" is not an integer"},
        {R"({"eventName":"exchange_item","amount":"100","history":{}})", "\"amount\" is not an integer"},
        {R"({"eventName":"exchange_item","amount":true,"history":{}})", "\"amount\" is not an integer"},
        {badAmount.c_str(), "\"amount\" is not an integer of 32 bits"},
        {R"({"eventName":"exchange_item","amount":1})", "missing key \"history\""},
        {R"({"eventName":"exchange_item","amount":1,"history":"[]"})", "not a JSON object (string)"},
        {R"({"eventName":"exchange_item","amount":1,"history":{"account":"a","channel":"c","dollar":1,"state":0,"timestamp":1}})",
         "\"dollar\" is not a string"},
        {R"({"eventName":"exchange_item","amount":1,"history":{"account":"a","channel":"c","dollar":"1","timestamp":1}})",
         "missing key \"state\""},
        {R"({"eventName":"exchange_item","amount":1,"history":{"account":"a","channel":"c","dollar":"1","state":0,"timestamp":1.25}})",
         "\"timestamp\" is not an integer of 64 bits"},
        {R"({"eventName":"save_account"})", "missing key \"account\""},
        {R"({"eventName":"save_account","account":5})", "\"account\" is not a string"},
        {R"({"eventName":"save_channel","channel":null})", "\"channel\" is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        log.Clear();
        WebViewMessage::Decode(c.message);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines()[0].text, std::string("WebView Call Lumo: ") + c.message);
        EXPECT_TRUE(log.Contains(c.logged));
        // A bad message is expected to be refused by the ordinary checks, not by way of an
        // exception that ends up in the log.
        EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    }
    EXPECT_TRUE(scripts.empty());
    EXPECT_EQ(closeRequests, 0);
    EXPECT_EQ(TxInfo::Amount, 40);
    EXPECT_EQ(TxInfo::Account, "kept");
    EXPECT_EQ(TxInfo::History, historyBefore);
    const auto storedAfter = PlayerPrefs::All();
    // The sizes must match before the loop, since it indexes both lists by the same i; going on
    // with a shorter list would read past its end.
    ASSERT_EQ(storedAfter.size(), storedBefore.size());
    for (size_t i = 0; i < storedAfter.size(); ++i) {
        EXPECT_EQ(storedAfter[i].key, storedBefore[i].key);
        EXPECT_EQ(storedAfter[i].textValue, storedBefore[i].textValue);
    }
}

// A message is at most 64 KB: a larger one stores nothing; long texts are logged shortened, under
// the lines' usual beginnings.
TEST_F(CashOutTest, MessagesOverTheSizeLimitAreIgnoredAndLongTextsLoggedShortened) {
    // Padded with a key the handling ignores, since every text it reads has a bound of its own.
    auto saveAccount = [](size_t size) {
        const std::string head = R"({"eventName":"save_account","account":"me@example.com","pad":")";
        // The 2 stands for the closing quote and brace. The head is 62 bytes, so for a size of
        // 65536 the padding is 65472 and the parts add up exactly. A size below 64 would wrap
        // around in the unsigned subtraction.
        return head + std::string(size - head.size() - 2, 'a') + "\"}";
    };
    const std::string largest = saveAccount(WebViewMessage::kMaxMessageBytes);
    // The message that is one byte too long goes first, while the account is still empty, so that
    // storing any part of it would show.
    WebViewMessage::Decode(saveAccount(WebViewMessage::kMaxMessageBytes + 1));
    EXPECT_EQ(TxInfo::Account, "");
    EXPECT_TRUE(log.Contains("ignored a page message of 65537 bytes, more than 65536"));
    WebViewMessage::Decode(largest);
    EXPECT_EQ(TxInfo::Account, "me@example.com");

    // A reply carries the whole history, which may well pass 1 KB.
    PlayerPrefs::SetInt("Money", 100);
    // Each exchange leaves the full 100, so the balance covers all ten. With accounts of 256 bytes
    // the history passes 2560 bytes, and Base64 makes the reply a third longer again.
    for (int i = 0; i < 10; ++i) {
        WebViewMessage::Decode(Exchange(100, "0.00", 0, i, std::string(Record::kMaxAccountBytes, 'b')));
    }
    ASSERT_EQ(TxInfo::History.size(), 10u);
    log.Clear();
    WebViewMessage::Decode(largest);
    AskInfo();
    // Three lines are expected in this order: the large save, which is not answered, then the
    // request for the info, then the reply at index 2.
    ASSERT_GE(log.Lines().size(), 3u);
    for (const auto& line : log.Lines()) {
        EXPECT_LT(line.text.size(), 1100u) << line.text.substr(0, 80);
    }
    EXPECT_EQ(log.Lines()[0].text.rfind("WebView Call Lumo: {\"eventName\":\"save_account\"", 0), 0u);
    // The note gives the size of the full message, not of the part that was kept.
    EXPECT_NE(log.Lines()[0].text.find("… (65536 bytes)"), std::string::npos);
    EXPECT_EQ(log.Lines()[2].text.rfind("Lumo Call WebView: LumoCallWebView('", 0), 0u);
    EXPECT_NE(log.Lines()[2].text.find("bytes)"), std::string::npos);
}

// Each text the page sends has a bound; a longer one is refused whole and nothing is stored.
TEST_F(CashOutTest, TextsOverTheirBoundAreRefused) {
    PlayerPrefs::SetInt("Money", 50);
    // Each text is one past its bound. The bounds count bytes, not characters: a character that
    // takes three bytes in UTF-8 fits 85 times into 256.
    const std::string longAccount(Record::kMaxAccountBytes + 1, 'a');
    const std::string longChannel(Record::kMaxChannelBytes + 1, 'c');
    const std::string longDollar(Record::kMaxDollarBytes + 1, '9');
    struct Case {
        std::string message;
        const char* logged;
    };
    // An amount of 40 is within the balance of 50, so the length of the text is the one thing
    // wrong with each exchange, and the balance must still be 50 afterwards.
    const Case cases[] = {
        {nlohmann::json{{"eventName", "save_account"}, {"account", longAccount}}.dump(),
         "\"account\" is 257 bytes"},
        {nlohmann::json{{"eventName", "save_channel"}, {"channel", longChannel}}.dump(),
         "\"channel\" is 65 bytes"},
        {Exchange(40, "10", 0, 1, longAccount), "\"account\" is 257 bytes, more than 256"},
        {Exchange(40, "10", 0, 1, "me@example.com", longChannel), "\"channel\" is 65 bytes, more than 64"},
        {Exchange(40, longDollar, 0, 1), "\"dollar\" is 65 bytes, more than 64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        log.Clear();
        WebViewMessage::Decode(c.message);
        EXPECT_TRUE(log.Contains(c.logged));
    }
    EXPECT_EQ(StoredKeys(), (std::vector<std::string>{"Money"}));
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 50);
    // At the bound itself they are taken.
    WebViewMessage::Decode(Exchange(40, std::string(Record::kMaxDollarBytes, '9'), 0, 1,
                                    std::string(Record::kMaxAccountBytes, 'a'),
                                    std::string(Record::kMaxChannelBytes, 'c')));
    EXPECT_EQ(TxInfo::History.size(), 1u);
}

TEST_F(CashOutTest, AnExchangeTheStoreRefusesIsNotKeptInMemoryEither) {
    int raised = 0;
    TxInfo::AmountChangeEvent.Add([&](int32_t) { ++raised; });
    TxInfo::Amount = 9;
    // With the store closed neither message can be saved. The history, the amount of 9 and the
    // channel must then stay as they were, so memory may not run ahead of a write that fails, and
    // the event may not be raised.
    PlayerPrefs::Close();
    WebViewMessage::Decode(Exchange(3, "1", 0, 1));
    WebViewMessage::Decode(R"({"eventName":"save_channel","channel":"amazon"})");
    EXPECT_TRUE(TxInfo::History.empty());
    EXPECT_EQ(TxInfo::Amount, 9);
    EXPECT_EQ(TxInfo::Channel, "paypal");
    EXPECT_EQ(raised, 0);
    // One for each message. Decode has to catch the failure itself, since an exception leaving it
    // would end the test here.
    EXPECT_EQ(log.Count(LogLevel::Exception), 2);
    PlayerPrefs::Open(dir);  // TearDown closes it again
}

TEST_F(CashOutTest, AReplyWithoutAnOpenPageIsLoggedAndDropped) {
    // A null runner stands for having no page open. The reply is still built and logged as usual,
    // and a second note then says that it had nowhere to go.
    WebViewMessage::SetScriptRunner(nullptr);
    WebViewMessage::Decode(R"({"eventName":"get_cash_out_info"})");
    EXPECT_TRUE(log.Contains("Lumo Call WebView: LumoCallWebView('"));
    EXPECT_TRUE(log.Contains("no open web view"));
}

}  // namespace
