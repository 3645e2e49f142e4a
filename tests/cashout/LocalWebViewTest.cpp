// The cash-out page's host against the fake web view: what it asks of the view, the page's
// messages, the copy of the page files and a machine without a browser.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "LocalWebViewTestSupport.h"
#include "cashout/LocalWebView.h"
#include "cashout/TxInfo.h"
#include "cashout/WebViewMessage.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/Directories.h"
#include "engine/platform/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/util/Base64.h"
#include "engine/util/Log.h"
#include "services/HintExpand.h"
#include "support/LocalHttpServer.h"
#include "support/engine/FakeWebView.h"

namespace fs = std::filesystem;
using engine::FakeWebView;
using engine::Files;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::World;
using stockroom::LocalWebView;
using stockroom::TxInfo;

namespace {

// The tests compare this text whole against the scripts the host ran, so a changed space or quote
// there makes the count drop to zero.
const char* const kUaScript = "WebViewCallLumo('ua=' + navigator.userAgent);";

// A fake that tells the test when the host has let go of it.
class TrackedWebView : public FakeWebView {
public:
    // With initializeOnInit true the view is ready as soon as the host has initialised it; with
    // false it stays unready until the test calls MarkInitialized.
    TrackedWebView(bool initializeOnInit, std::shared_ptr<bool> gone)
        : FakeWebView(LocalWebView::BindingName, initializeOnInit), gone_(std::move(gone)) {}
    ~TrackedWebView() override { *gone_ = true; }

private:
    // Shared with the fixture's gone list, so the flag can still be read after the view that sets
    // it has been destroyed.
    std::shared_ptr<bool> gone_;
};

using testsupport::LocalHttpServer;

// Runs the host in a world of its own with in-memory prefs and a factory that hands out fakes. A
// test plays the page by injecting messages into the last fake, steps the world so the host
// handles them, then looks at the fake's recorded calls, the log and the prefs.
class LocalWebViewTest : public testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<World>();
        hosttest::ResetHostStatics();
        // Spaces, "#" and "%" in the cache path: the page's address must still name it.
        cacheDir = dir / "cache dir #1 %";
        engine::Directories::SetCache(cacheDir);
        engine::Directories::SetAssets(STOCKROOM_ASSETS_DIR);
        PlayerPrefs::OpenInMemory();
        // The factory runs when the host opens a page, not here, so a test has until OpenWebView
        // to change initializeOnInit. It adds one flag and one pointer per view, which keeps
        // gone[i] and views[i] about the same view.
        LocalWebView::SetWebViewFactory([this]() -> std::unique_ptr<engine::WebView> {
            gone.push_back(std::make_shared<bool>(false));
            auto view = std::make_unique<TrackedWebView>(initializeOnInit, gone.back());
            views.push_back(view.get());
            return view;
        });
    }

    void TearDown() override {
        world.reset();
        hosttest::ResetHostStatics();
    }

    LocalWebView* MakeHost(std::vector<std::string> sceneEntries = {}) {
        panel = GameObject::Create("StuckPanel");
        panel->SetActive(false);
        auto* object = GameObject::Create("LocalWebView");
        // The object stays inactive until the panel and the scene's entries are set, because the
        // host reads them and starts copying the page's files as it wakes. Anything that steers
        // the copy, such as SetPageSource, must therefore be set before MakeHost is called.
        object->SetActive(false);
        auto* host = object->AddComponent<LocalWebView>();
        host->stuckPanel = panel;
        host->dependResources = std::move(sceneEntries);
        object->SetActive(true);
        return host;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            world->Step(1.0f / 60.0f);
        }
    }

    // The view the host made last; the host keeps it alive while it is open.
    FakeWebView& Last() { return *views.back(); }

    std::string ExpectedUrl() const {
        // Written out by hand rather than built with PageUrl, so it checks the escaping
        // independently: a space becomes %20, "#" becomes %23 and "%" becomes %25. The temporary
        // directory is inserted as it is, so its own path must need no escaping.
        return "file://" + dir.Path().string() + "/cache%20dir%20%231%20%25/page/index.html";
    }

    // The JSON inside the last LumoCallWebView('<Base64>'); script the page was sent.
    nlohmann::ordered_json LastReply() {
        // Searches from the newest script back, since user-agent scripts may have been run after
        // the reply. The JSON is parsed as ordered so that a test can compare the key order too.
        const std::string head = "LumoCallWebView('";
        for (auto it = Last().scripts().rbegin(); it != Last().scripts().rend(); ++it) {
            if (it->rfind(head, 0) == 0) {
                return nlohmann::ordered_json::parse(
                    engine::Base64::Decode(it->substr(head.size(), it->size() - head.size() - 3)));
            }
        }
        ADD_FAILURE() << "no reply was sent to the page";
        return {};
    }

    hosttest::TempDir dir;
    fs::path cacheDir;
    engine::CapturingLogSink log;
    std::unique_ptr<World> world;
    GameObject* panel = nullptr;
    bool initializeOnInit = true;
    // Plain pointers to views the host owns. Once a view has been destroyed its entry dangles, so
    // tests ask the matching flag in gone instead.
    std::vector<FakeWebView*> views;
    std::vector<std::shared_ptr<bool>> gone;
};

// A missing file gives no bytes, so the comparison fails under that file's name and the loop goes
// on to the remaining files.
std::vector<uint8_t> ReadOrEmpty(const fs::path& path) {
    return fs::exists(path) ? Files::Read(path) : std::vector<uint8_t>{};
}

}  // namespace

TEST_F(LocalWebViewTest, OpensThePageAsAskedAndAnswersAFirstLaunchWithTheDefaults) {
    LocalWebView* host = MakeHost();
    EXPECT_EQ(LocalWebView::I.Get(), host);
    // MakeHost passed no scene entries, so the list holds just the page files, which the host
    // added itself while waking.
    EXPECT_EQ(host->dependResources, LocalWebView::PageFiles());
    ASSERT_EQ(LocalWebView::PageFiles().size(), 21u);
    EXPECT_EQ(LocalWebView::PageFiles().front(), "common.js");
    EXPECT_EQ(LocalWebView::PageFiles().back(), "index.html");
    EXPECT_FALSE(panel->activeSelf());

    host->OpenWebView(75);
    // A view that is ready at once is loaded in the same frame: the first check is not deferred.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(host->IsOpen());
    EXPECT_EQ(TxInfo::Amount, 75);
    EXPECT_EQ(Last().initCount(), 1);
    const engine::WebViewOptions& options = Last().options();
    EXPECT_TRUE(options.onMessage && options.onLoaded);
    EXPECT_EQ(options.userAgent, "");
    EXPECT_FALSE(options.transparent);
    EXPECT_FALSE(options.zoom);
    EXPECT_EQ(options.cornerRadius, 0);
    EXPECT_EQ(options.androidForceDarkMode, 0);
    EXPECT_TRUE(options.iosWKWebView);
    EXPECT_EQ(options.iosContentMode, 0);
    EXPECT_TRUE(options.iosAllowsLinkPreview);
    EXPECT_TRUE(options.iosAllowsBackForwardGestures);
    EXPECT_FALSE(options.separated);
    EXPECT_EQ(Last().margins(), (FakeWebView::Margins{0, 0, 0, 0}));
    EXPECT_EQ(Last().textZoom(), 100);
    EXPECT_TRUE(Last().visible());
    EXPECT_EQ(Last().navigations(), std::vector<std::string>{ExpectedUrl()});
    EXPECT_EQ(LocalWebView::PageUrl(host->CopiedPageDirectory()), ExpectedUrl());
    EXPECT_TRUE(fs::exists(cacheDir / "page" / "index.html"));

    Last().InjectMessage(R"({"eventName":"get_cash_out_info"})");
    Step();
    nlohmann::ordered_json reply = LastReply();
    // The whole text is compared, so key order counts. The amount is the 75 given to OpenWebView,
    // and history is a string holding a JSON array, not an array itself.
    EXPECT_EQ(
        reply.dump(),
        R"({"eventName":"receive_cash_out_info","amount":75,"channel":"paypal","account":"","history":"[]"})");

    // Automation reads the page through the same view.
    Last().SetScriptResponder([](const std::string& script) {
        return engine::WebViewScriptResult{true, script == "1 + 1" ? nlohmann::json(2) : nlohmann::json(),
                                           ""};
    });
    engine::WebViewScriptResult result;
    host->EvaluateForResult("1 + 1", [&](const engine::WebViewScriptResult& r) { result = r; });
    Step();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.value, 2);
}

TEST_F(LocalWebViewTest, WaitsForTheViewOnceAFrameBeforeLoadingThePage) {
    // Must be set before OpenWebView, because the factory reads it while making the view.
    initializeOnInit = false;
    LocalWebView* host = MakeHost();
    host->OpenWebView(5);
    Step(3);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(Last().navigations().empty());
    EXPECT_FALSE(Last().visible());
    Last().MarkInitialized();
    Step();
    EXPECT_EQ(Last().navigations(), std::vector<std::string>{ExpectedUrl()});
    // Still one after several frames of waiting: the host polls the view it has and does not
    // initialise it again.
    EXPECT_EQ(Last().initCount(), 1);
}

TEST_F(LocalWebViewTest, OpenCloseOpenMakesASecondViewAndTheFirstIsGone) {
    LocalWebView* host = MakeHost();
    host->OpenWebView(10);
    host->OpenWebView(20);  // a second tap while open changes nothing
    Step();
    ASSERT_EQ(views.size(), 1u);
    // The amount is still 10, so the second call returned before storing its 20.
    EXPECT_EQ(TxInfo::Amount, 10);
    GameObject* first = world->Find("WebView");
    ASSERT_NE(first, nullptr);
    // The Ref turns empty when the object is destroyed, whereas the plain pointer would dangle and
    // could not be tested.
    engine::Ref<GameObject> firstObject(first);

    // The page's close button.
    Last().InjectMessage(R"({"eventName":"close_webview"})");
    Step();
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(firstObject);
    EXPECT_TRUE(*gone[0]);
    // Starts out as a success, so the checks below fail if the callback is not run. There is no
    // Step in between: with no page open the answer comes at once.
    engine::WebViewScriptResult result{true, nullptr, ""};
    host->EvaluateForResult("1", [&](const engine::WebViewScriptResult& r) { result = r; });
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "no page is open");

    host->OpenWebView(30);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(TxInfo::Amount, 30);
    EXPECT_EQ(Last().navigations(), std::vector<std::string>{ExpectedUrl()});
    host->CloseWebView();
    Step();
    EXPECT_TRUE(*gone[1]);
    EXPECT_EQ(world->Find("WebView"), nullptr);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LocalWebViewTest, EachPageLoadBringsOneUserAgentExchangeThatChangesNothing) {
    PlayerPrefs::SetInt("Coins", 250);
    PlayerPrefs::SetInt("Money", 40);
    LocalWebView* host = MakeHost();
    host->OpenWebView(40);
    // The reference holds for the whole test because nothing here closes the page; the reload
    // happens inside the same view.
    FakeWebView& view = Last();
    const auto storedBefore = PlayerPrefs::All().size();

    // The first load and a reload inside the view.
    for (int load = 1; load <= 2; ++load) {
        view.InjectLoaded(ExpectedUrl());
        Step();
        // The count must match the load number: one script after the first load, two after the
        // reload. Fewer would mean a load was missed, more that one load was answered twice.
        EXPECT_EQ(std::count(view.scripts().begin(), view.scripts().end(), kUaScript), load);
        view.InjectMessage("ua=Mozilla/5.0 (X11; Linux x86_64) HeadlessChrome/120.0");
        Step();
    }
    EXPECT_EQ(view.scripts().size(), 2u) << "the user agent is not answered";
    EXPECT_TRUE(log.Contains("ld " + ExpectedUrl()));
    EXPECT_TRUE(log.Contains("WebView Call Lumo: ua=Mozilla/5.0"));
    EXPECT_EQ(PlayerPrefs::All().size(), storedBefore);
    EXPECT_TRUE(TxInfo::History.empty());
    EXPECT_EQ(TxInfo::Amount, 40);

    // An exchange is recorded and spends from the cash balance, nothing else.
    EXPECT_EQ(TxInfo::AmountChangeEvent.ListenerCount(), 1u);
    // The balance was 40 and the record takes 10.00, so the page reports 30 left. Amount and the
    // stored Money both end on 30, while Coins stays at 250.
    view.InjectMessage(
        R"({"eventName":"exchange_item","amount":30,"history":{"account":"a@b.cd","channel":"paypal","dollar":"10.00","state":0,"timestamp":1766000000000}})");
    Step();
    ASSERT_EQ(TxInfo::History.size(), 1u);
    EXPECT_EQ(TxInfo::Amount, 30);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 250);
    EXPECT_EQ(PlayerPrefs::GetInt("Money"), 30);
}

TEST_F(LocalWebViewTest, DestroyingTheHostLetsGoOfThePageAndTheProtocol) {
    LocalWebView* host = MakeHost();
    host->OpenWebView(5);
    // The page is still open here, so the host has to give up the view, the overlay and its
    // listener by itself, with no CloseWebView before it.
    engine::Object::Destroy(host->gameObject());
    Step();
    EXPECT_FALSE(LocalWebView::I);
    EXPECT_EQ(TxInfo::AmountChangeEvent.ListenerCount(), 0u);
    EXPECT_TRUE(*gone[0]);
    EXPECT_FALSE(panel->activeSelf());
    // Cleared so that the message checked below can only come from the Decode call, which asks for
    // a reply when there is no host left to run it.
    log.Clear();
    stockroom::WebViewMessage::Decode(R"({"eventName":"get_cash_out_info"})");
    EXPECT_TRUE(log.Contains("no open web view to run the reply in"));
}

TEST_F(LocalWebViewTest, APageThatFailsAfterOpeningIsClosed) {
    LocalWebView* host = MakeHost();
    host->OpenWebView(5);
    // The view was ready and the page already requested, so this covers a failure the host must
    // notice while the page is open, not one during start-up.
    Last().MarkFailed();
    Step();
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(log.Contains("the cash-out page cannot be shown"));
    EXPECT_TRUE(*gone[0]);
}

// A page that hangs, or an error page whose messages are ignored, never asks to close: Escape
// closes it whatever the page does, and the game's screen is the player's again.
TEST_F(LocalWebViewTest, EscapeClosesAPageThatNeverAsksToClose) {
    LocalWebView* host = MakeHost();
    host->OpenWebView(5);
    Step();
    Last().InjectLoaded(ExpectedUrl());
    Step(30);
    ASSERT_TRUE(host->IsOpen());
    // Enter shows that the host closes on Escape and not on just any key.
    engine::Keyboard::SendKey(engine::Keyboard::Key::Enter);
    EXPECT_TRUE(host->IsOpen());
    engine::Keyboard::SendKey(engine::Keyboard::Key::Escape);
    // Checked without a Step: the host counts as closed as soon as the key arrives, while the view
    // itself is destroyed in the following frame.
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(panel->activeSelf());
    Step();
    EXPECT_TRUE(*gone[0]);
    // A closed page must give the keyboard back, or later keys would still go to the host.
    EXPECT_FALSE(engine::Keyboard::HasReceiver());
    // Escape while the page is still opening closes it too.
    host->OpenWebView(5);
    engine::Keyboard::SendKey(engine::Keyboard::Key::Escape);
    EXPECT_FALSE(host->IsOpen());
    EXPECT_FALSE(panel->activeSelf());
}

// A cache that cannot take the page's files (full, or not a directory) opens no page the player
// would wait on: the overlay goes and a hint says so. The copy is tried again at the next open.
TEST_F(LocalWebViewTest, APageWhoseFilesCannotBeCopiedIsNotShown) {
    auto* hintObject = GameObject::Create("Hint");
    // Kept inactive until the icon and text are assigned, so the hint finds both when it wakes.
    hintObject->SetActive(false);
    auto* icon = GameObject::Create("Icon", hintObject);
    icon->SetActive(false);
    auto* hint = hintObject->AddComponent<stockroom::HintExpand>();
    hint->hintIcon = icon;
    hint->hintContent = icon->AddComponent<engine::Text>();
    hintObject->SetActive(true);

    fs::create_directories(cacheDir);
    // A plain file with the directory's name makes it impossible to create the directory, so every
    // copy into it fails.
    Files::WriteText(cacheDir / "page", "a file where the page's directory goes");
    LocalWebView* host = MakeHost();
    host->OpenWebView(5);
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return !host->IsOpen(); }));
    EXPECT_TRUE(Last().navigations().empty());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(log.Contains("the cash-out page cannot be shown: its files were not copied"));
    EXPECT_EQ(hint->hintContent->text(), LocalWebView::kCopyFailedHint);

    fs::remove(cacheDir / "page");
    // The same host is used again, so the files can only arrive through a new copy started by this
    // call, not through a new host waking.
    host->OpenWebView(5);
    Step(2);
    EXPECT_TRUE(host->IsOpen());
    EXPECT_EQ(Last().navigations(), std::vector<std::string>{ExpectedUrl()});
}

TEST_F(LocalWebViewTest, CopiesEveryPageFileOnEveryLaunchAndReportsWhatItCannot) {
    const fs::path page = cacheDir / "page";
    fs::create_directories(page);
    Files::WriteText(page / "index.html", "left from an older version");
    // One entry names a file that is not among the assets, the other tries to climb out of the
    // page directory. Both must be reported without stopping the copy of the real files.
    LocalWebView* host = MakeHost({"missing.png", "../outside.txt"});
    EXPECT_FALSE(host->IsCopying()) << "plain files are copied while the host wakes";
    // Two scene entries plus 21 page files make 23. The scene's entries keep indexes 0 and 1, so
    // the page's own list starts at index 2.
    ASSERT_EQ(host->dependResources.size(), 23u);
    EXPECT_EQ(host->dependResources[0], "missing.png");
    EXPECT_EQ(host->dependResources[2], "common.js");

    for (const std::string& name : LocalWebView::PageFiles()) {
        EXPECT_EQ(ReadOrEmpty(page / name), Files::Read(fs::path(STOCKROOM_ASSETS_DIR) / "page" / name))
            << name;
    }
    EXPECT_TRUE(log.Contains("cannot copy"));
    EXPECT_TRUE(log.Contains("missing.png"));
    EXPECT_TRUE(log.Contains("\"../outside.txt\" is not a plain file name"));
    EXPECT_FALSE(fs::exists(cacheDir / "outside.txt"));
    // The two bad entries are not counted: 23 listed less 2 leaves 21.
    EXPECT_TRUE(log.Contains("copied 21 page file(s)"));
}

TEST_F(LocalWebViewTest, CopyingByRequestGivesTheSameFilesAndThePageWaitsForIt) {
    LocalHttpServer server(fs::path(STOCKROOM_ASSETS_DIR) / "page");
    ASSERT_GT(server.Port(), 0) << "python3 -m http.server did not start";
    // Has to come before MakeHost, since the host begins copying as it wakes. From a server the
    // copy spans several frames, so IsCopying is still true after the page is opened.
    LocalWebView::SetPageSource(server.Url());
    const fs::path page = cacheDir / "page";
    fs::create_directories(page);
    // The server has no such file and answers with an error page; the old content shows whether
    // that answer was written to disk.
    Files::WriteText(page / "missing.png", "kept");

    LocalWebView* host = MakeHost({"missing.png"});
    host->OpenWebView(10);
    EXPECT_TRUE(host->IsCopying());
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(Last().navigations().empty()) << "the page is loaded only once its files are in place";
    ASSERT_TRUE(hosttest::StepUntil(*world, [&] { return !host->IsCopying(); })) << "the copy did not end";
    // One more frame lets the waiting host see that the copy has ended and load the page.
    Step();
    EXPECT_EQ(Last().navigations(), std::vector<std::string>{ExpectedUrl()});

    for (const std::string& name : LocalWebView::PageFiles()) {
        EXPECT_EQ(ReadOrEmpty(page / name), Files::Read(fs::path(STOCKROOM_ASSETS_DIR) / "page" / name))
            << name;
    }
    // The server's error page is not written over the file.
    EXPECT_EQ(Files::ReadText(page / "missing.png"), "kept");
    EXPECT_TRUE(log.Contains("cannot copy " + server.Url() + "/missing.png"));
    EXPECT_TRUE(log.Contains("copied 21 page file(s)"));
}

// One way of having no browser: the test's name, the path given to the host (empty means searching
// PATH) and the text the log must contain.
struct NoBrowserCase {
    const char* name;
    const char* browserPath;
    const char* expected;
};

class LocalWebViewNoBrowser : public LocalWebViewTest, public testing::WithParamInterface<NoBrowserCase> {};

TEST_P(LocalWebViewNoBrowser, OpeningLogsWhyHidesTheOverlayAndTheGameGoesOn) {
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    const fs::path emptyBin = dir / "empty bin";
    // An existing but empty directory as the whole PATH means the search finds nothing, even on a
    // machine with a browser installed.
    fs::create_directories(emptyBin);
    ::setenv("PATH", emptyBin.c_str(), 1);
    // Removes the fake factory that SetUp installed, so the host goes through its real browser
    // view and its search for an executable.
    LocalWebView::SetWebViewFactory(nullptr);
    LocalWebView::SetBrowserPath(GetParam().browserPath);

    LocalWebView* host = MakeHost();
    host->OpenWebView(10);
    Step();
    ::setenv("PATH", savedPath.c_str(), 1);

    EXPECT_TRUE(log.Contains(GetParam().expected));
    EXPECT_TRUE(log.Contains("the cash-out page cannot be shown"));
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(host->IsOpen());
    EXPECT_EQ(world->Find("WebView"), nullptr);
    // Just the page is given up: the host stays registered and the world can run another frame.
    EXPECT_EQ(LocalWebView::I.Get(), host);
    Step();
}

// The last argument names each case after its name field, which must therefore be unique and made
// of letters and digits for GoogleTest to accept it.
INSTANTIATE_TEST_SUITE_P(Cases, LocalWebViewNoBrowser,
                         testing::Values(NoBrowserCase{"NoneOnPath", "", "no browser found"},
                                         NoBrowserCase{"NamedOneMissing", "/nonexistent/chromium",
                                                       "'/nonexistent/chromium' is not an executable file"}),
                         [](const auto& info) { return std::string(info.param.name); });
