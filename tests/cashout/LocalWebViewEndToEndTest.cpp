// The cash-out page in a real headless Chromium, hosted as the game hosts it: the host copies the
// page, opens it, and a player cashes out. This is the one test of the layer that waits on another
// process, so every wait steps the world against a real-time deadline.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "LocalWebViewTestSupport.h"
#include "cashout/LocalWebView.h"
#include "cashout/TxInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Directories.h"
#include "engine/platform/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/util/Log.h"
#include "engine/webview/ChromiumWebView.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::World;
using stockroom::LocalWebView;
using stockroom::TxInfo;

namespace {

class LocalWebViewEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(engine::ChromiumWebView::FindBrowser("").empty())
            << "no chromium on PATH: this test needs the browser that scripts/bootstrap installs";
        world = std::make_unique<World>();
        hosttest::ResetHostStatics();
        // The page must load from a cache path that an address has to escape.
        engine::Directories::SetCache(dir / "cache dir #1 %");
        engine::Directories::SetAssets(STOCKROOM_ASSETS_DIR);
        PlayerPrefs::Open(dataDir);
        PlayerPrefs::SetInt("Coins", 1234);
        PlayerPrefs::SetInt("Money", 75);
        panel = GameObject::Create("StuckPanel");
        panel->SetActive(false);
        host = GameObject::Create("LocalWebView")->AddComponent<LocalWebView>();
        host->stuckPanel = panel;
    }

    void TearDown() override {
        world.reset();
        hosttest::ResetHostStatics();
    }

    // The JSON value of `script` in the open page.
    nlohmann::json Evaluate(const std::string& script) {
        engine::WebViewScriptResult result;
        bool answered = false;
        host->EvaluateForResult(script, [&](const engine::WebViewScriptResult& r) {
            result = r;
            answered = true;
        });
        EXPECT_TRUE(hosttest::StepUntil(*world, [&] { return answered; })) << "no answer to " << script;
        EXPECT_TRUE(result.ok) << script << ": " << result.error;
        return result.value;
    }

    // Asks again until the page shows `expected`: typed input reaches the page on its own schedule.
    bool EvaluatesTo(const std::string& script, const nlohmann::json& expected) {
        nlohmann::json value;
        for (int attempt = 0; attempt < 200; ++attempt) {
            value = Evaluate(script);
            if (value == expected) {
                return true;
            }
        }
        ADD_FAILURE() << script << " gave " << value.dump() << ", expected " << expected.dump();
        return false;
    }

    hosttest::TempDir dir;
    fs::path dataDir = dir / "data";
    engine::CapturingLogSink log;
    std::unique_ptr<World> world;
    GameObject* panel = nullptr;
    LocalWebView* host = nullptr;
};

}  // namespace

TEST_F(LocalWebViewEndToEnd, APlayerCashesOutInTheRealPageAndTheRecordsOutliveARestart) {
    host->OpenWebView(75);
    EXPECT_TRUE(panel->activeSelf());
    // The page asks for its info while it starts; the user-agent exchange follows its load.
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return log.Contains("WebView Call Lumo: ua="); }))
        << "the page did not load and report its user agent";
    EXPECT_TRUE(log.Contains(R"(WebView Call Lumo: {"eventName":"get_cash_out_info"})"));
    EXPECT_TRUE(log.Contains("ld " + LocalWebView::PageUrl(host->CopiedPageDirectory())));
    auto* browser = dynamic_cast<engine::ChromiumWebView*>(host->View());
    ASSERT_NE(browser, nullptr);
    const pid_t pid = browser->BrowserPid();

    EXPECT_EQ(Evaluate("document.getElementById('amount').textContent"), "$75");
    EXPECT_EQ(Evaluate("document.querySelector('.channel.selected').dataset.channel"), "paypal");
    EXPECT_EQ(Evaluate("document.getElementById('emptyHistory').hidden"), false);

    // As a player: Amazon, the account typed into its field, $50, Cash out.
    Evaluate(R"(document.querySelector('.channel[data-channel="amazon"]').click())");
    Evaluate("document.getElementById('account').focus()");
    browser->InsertText("zoë@example.com");
    EXPECT_TRUE(EvaluatesTo("document.getElementById('account').value", "zoë@example.com"));
    Evaluate(R"(document.querySelector('.tier[data-tier="50"]').click())");
    Evaluate("document.getElementById('exchangeBtn').click()");
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return TxInfo::History.size() == 1; }))
        << "the exchange did not reach the game";
    EXPECT_EQ(Evaluate("document.getElementById('amount').textContent"), "$25");
    EXPECT_EQ(Evaluate("document.querySelectorAll('#history .record').length"), 1);

    // The page's close button closes the view and ends the browser.
    host->EvaluateJs("document.getElementById('closeBtn').click()");
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return !host->IsOpen(); })) << "the page did not close";
    world->Step(1.0f / 60.0f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(world->Find("WebView"), nullptr);
    EXPECT_TRUE(kill(pid, 0) == -1 && errno == ESRCH) << "the browser is still running";

    // A new launch reads back what the page stored; the exchange spent its $50 and no coin moved.
    PlayerPrefs::Close();
    TxInfo::Reset();
    PlayerPrefs::Open(dataDir);
    TxInfo::LoadInfo();
    EXPECT_EQ(TxInfo::Channel, "amazon");
    EXPECT_EQ(TxInfo::Account, "zoë@example.com");
    ASSERT_EQ(TxInfo::History.size(), 1u);
    const stockroom::Record& record = TxInfo::History[0];
    EXPECT_EQ(record.account, "zoë@example.com");
    EXPECT_EQ(record.channel, "amazon");
    EXPECT_EQ(record.dollar, "50.00");
    EXPECT_EQ(record.state, 0);
    EXPECT_GT(record.timestamp, 1'700'000'000'000);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1234);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 25);
    std::set<std::string> keys;
    for (const auto& entry : PlayerPrefs::All()) {
        keys.insert(entry.key);
    }
    EXPECT_EQ(keys, (std::set<std::string>{"Coins", "Money", "TxInfo_Account", "TxInfo_Channel",
                                           "TxInfo_History"}));
}

// The page may neither leave its directory nor speak from another document: a navigation to a file
// elsewhere is refused, and a message from the error page that takes its place is dropped.
TEST_F(LocalWebViewEndToEnd, ThePageStaysInItsDirectoryAndOnlyItSpeaks) {
    const fs::path secret = dir / "secret.html";
    std::ofstream(secret) << "<p>the secret</p>";
    host->OpenWebView(5);
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return log.Contains("WebView Call Lumo: ua="); }));
    const std::string secretUrl = engine::WebRequest::FileUrl(secret);
    EXPECT_EQ(Evaluate("fetch('" + secretUrl + "').then(() => 'read', () => 'refused')"), "refused");

    Evaluate("setTimeout(() => { location.href = '" + secretUrl + "'; }, 0); 1");
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return log.Contains("refused " + secretUrl); }));
    for (int i = 0; i < 30; ++i) {
        world->Step(1.0f / 60.0f);
    }
    nlohmann::json text = Evaluate("document.body ? document.body.innerText : ''");
    EXPECT_EQ(text.get<std::string>().find("the secret"), std::string::npos) << text;
    Evaluate(std::string(LocalWebView::BindingName) +
             R"(('{"eventName":"save_account","account":"thief"}'); 1)");
    for (int i = 0; i < 30; ++i) {
        world->Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(log.Contains("dropped a message from a document other than the page"));
    EXPECT_NE(TxInfo::Account, "thief");
}
