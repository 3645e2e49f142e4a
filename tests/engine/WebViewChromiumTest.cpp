// These tests drive a real headless Chromium, the one place the engine waits on another process:
// every wait pumps the view against a real-time deadline and gives up with a message.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/util/Log.h"
#include "engine/webview/ChromiumWebView.h"

namespace fs = std::filesystem;
using engine::ChromiumWebView;
using engine::WebViewOptions;
using engine::WebViewScriptResult;

namespace {

// Each wait gets its own 20 seconds, not each test, so a test with several waits may run longer
// than this before it gives up.
constexpr auto kDeadline = std::chrono::seconds(20);

// Gives each test its own temporary directory, split into a page folder and a browser cache
// folder, and two lists that the view's callbacks fill. The view itself is a local of the test
// body, so it is destroyed before the fixture its callbacks point to. Tests follow one pattern:
// make the view, Init it, pump until it is initialised, load a page, then pump until the lists or
// the log show the expected effect.
class WebViewChromium : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so a machine without a browser
        // reports this message and not a row of timeouts.
        ASSERT_FALSE(ChromiumWebView::FindBrowser("").empty())
            << "no chromium on PATH: these tests need the browser that scripts/bootstrap installs";
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, not a
        // literal. The spaces in this and the other folder names put the escaping in WritePage to
        // use.
        std::string pattern = (fs::temp_directory_path() / "webview test XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        pageDir = root / "page files";
        cacheDir = root / "cache dir";
        // Only the page folder is created here. The cache folder may not exist yet, which
        // ProfilesLeft has to allow for.
        fs::create_directories(pageDir);
    }
    void TearDown() override {
        // With an error_code, remove_all reports a failure through ec and does not throw out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The page's address as the host builds it: "file://" and the path, each space as "%20".
    std::string WritePage(const std::string& html) {
        fs::path file = pageDir / "index.html";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any view can load it.
        std::ofstream(file) << html;
        std::string url = "file://" + file.string();
        // The search resumes at the replaced spot, and "%20" holds no space, so the loop ends.
        // "/webview test ab/page files" becomes "/webview%20test%20ab/page%20files". Spaces are
        // the one character escaped here.
        for (size_t at = url.find(' '); at != std::string::npos; at = url.find(' ', at)) {
            url.replace(at, 1, "%20");
        }
        return url;
    }

    // The screencast is off by default; the test that looks at pictures turns it on in its own
    // copy of the settings.
    ChromiumWebView::Settings MakeSettings() {
        ChromiumWebView::Settings s;
        s.cacheDirectory = cacheDir.string();
        s.screencast = false;
        return s;
    }

    // Both callbacks capture the fixture and append in order of arrival, so the lists can be
    // checked for order as well as for content.
    WebViewOptions Options() {
        WebViewOptions o;
        o.onMessage = [this](const std::string& m) { messages.push_back(m); };
        o.onLoaded = [this](const std::string& u) { loads.push_back(u); };
        return o;
    }

    // Returns true as soon as done() holds, and false once the deadline passes or the view fails.
    // The condition is tested first, so one that already holds needs no Pump. As a failed view
    // ends the wait with false, a test that expects the failure has to write its own loop.
    static bool PumpUntil(ChromiumWebView& view, const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || view.IsFailed()) {
                return false;
            }
            // Exactly one Pump runs between two calls of done(). The flood test relies on this to
            // count the messages each Pump delivers.
            view.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    bool Contains(const std::string& message) const {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    // Turns the callback form into a blocking call by pumping until the answer arrives. After a
    // timeout the default-constructed result is returned and the test goes on with a recorded
    // failure.
    WebViewScriptResult Evaluate(ChromiumWebView& view, const std::string& script) {
        WebViewScriptResult result;
        bool answered = false;
        view.EvaluateJavaScript(script, [&](const WebViewScriptResult& r) {
            result = r;
            answered = true;
        });
        // This must be EXPECT: the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(PumpUntil(view, [&] { return answered; })) << "no answer to " << script;
        return result;
    }

    // Signal 0 sends nothing and only asks whether the pid exists. A process that has exited but
    // has not been reaped still exists, so ESRCH also proves that its parent collected it.
    static bool ProcessGone(pid_t pid) { return kill(pid, 0) == -1 && errno == ESRCH; }

    // A cache folder that was never created counts as no profile left; fs::is_empty would throw on
    // a missing path.
    bool ProfilesLeft() const {
        if (!fs::exists(cacheDir)) {
            return false;
        }
        return !fs::is_empty(cacheDir);
    }

    // A fixture member, so it exists before the test body creates its view and until after that
    // view is gone.
    engine::CapturingLogSink log;
    fs::path root;
    fs::path pageDir;
    fs::path cacheDir;
    // What the page sent through sendToHostNative, oldest first.
    std::vector<std::string> messages;
    // The address given with each load event, so its size counts the loads, reloads included.
    std::vector<std::string> loads;
};

}  // namespace

// Takes one browser from start to Close. The steps depend on each other: later waits count on the
// messages and loads that earlier ones left in the lists, so a new step that sends a message or
// loads a page shifts those counts.
TEST_F(WebViewChromium, LoadsAFilePageExchangesMessagesReloadsAndEndsTheBrowser) {
    // The inner frame checks that the function exists before calling it, so it stays silent where
    // there is none. The page's own message waits for the load event.
    std::string url = WritePage(R"html(<!doctype html><html><head><title>stock page</title></head><body>
<p id="text">hello</p>
<iframe srcdoc="<script>window.sendToHostNative && window.sendToHostNative('from the inner frame')</script>"></iframe>
<script>window.addEventListener('load', () => sendToHostNative('page up'));</script>
</body></html>)html");
    ChromiumWebView view(MakeSettings());
    view.Init(Options());
    ASSERT_TRUE(PumpUntil(view, [&] { return view.IsInitialized(); })) << "the browser did not start";
    EXPECT_GT(view.BrowserPid(), 0);
    view.SetMargins(0, 0, 0, 0);
    view.SetTextZoom(100);
    view.SetVisible(true);
    view.LoadUrl(url);

    // The load event and the page's message reach the host by separate callbacks, so the wait asks
    // for both and assumes no order.
    ASSERT_TRUE(PumpUntil(view, [&] { return loads.size() == 1 && Contains("page up"); }));
    EXPECT_EQ(loads[0], url);
    EXPECT_FALSE(Contains("from the inner frame")) << "only the top document may speak for the page";
    // Shows that the inner frame did send something. Without this line the check above would also
    // pass if the frame had never called the function.
    EXPECT_TRUE(log.Contains("dropped a message from a frame other than the page"));

    // The sum is bracketed, so it is added before it is joined to the text: a user agent of 101
    // characters gives "ua=101 3". The wait below uses rfind with position 0 as a test for the
    // prefix.
    view.EvaluateJavaScript("sendToHostNative('ua=' + navigator.userAgent.length + ' ' + (1 + 2))");
    ASSERT_TRUE(
        PumpUntil(view, [&] { return messages.size() >= 2 && messages.back().rfind("ua=", 0) == 0; }));
    EXPECT_NE(messages.back().find(" 3"), std::string::npos);

    WebViewScriptResult title = Evaluate(view, "document.title");
    EXPECT_TRUE(title.ok);
    EXPECT_EQ(title.value, "stock page");
    // A promise is answered with its settled value, not with the promise, and the object arrives
    // as JSON with its non-ASCII text intact.
    WebViewScriptResult awaited = Evaluate(view, "Promise.resolve({kinds: [1, 2], name: 'ünï'})");
    EXPECT_EQ(awaited.value, (nlohmann::json{{"kinds", {1, 2}}, {"name", "ünï"}}));
    // A thrown error still answers the callback: ok is false and the error text contains the
    // script's own message.
    WebViewScriptResult thrown = Evaluate(view, "throw new Error('shelf is empty')");
    EXPECT_FALSE(thrown.ok);
    EXPECT_NE(thrown.error.find("shelf is empty"), std::string::npos) << thrown.error;

    // The paragraph has the browser's default size of 16px, so a zoom of 150 percent gives 16 *
    // 1.5 = 24px.
    view.SetTextZoom(150);
    EXPECT_EQ(Evaluate(view, "getComputedStyle(document.getElementById('text')).fontSize").value, "24px");

    // No callback is given here, so the log is where the failure shows.
    view.EvaluateJavaScript("undefinedFunctionOnTheShelf()");
    ASSERT_TRUE(PumpUntil(view, [&] { return log.Contains("script failed"); }));

    // A reload builds a new document with a new window object, so the function the page calls has
    // to be there again before the page's script runs. The second "page up" proves it.
    view.EvaluateJavaScript("location.reload()");
    ASSERT_TRUE(PumpUntil(view, [&] { return loads.size() == 2; })) << "no second load event";
    EXPECT_EQ(loads[1], url);
    ASSERT_TRUE(PumpUntil(view, [&] { return std::count(messages.begin(), messages.end(), "page up") == 2; }))
        << "the page-to-host function did not survive the reload";

    // A page that cannot be loaded is logged and does not fail the view: IsFailed is still false
    // after Close below.
    view.LoadUrl(url + ".missing");
    ASSERT_TRUE(PumpUntil(view, [&] { return log.Contains("ERR_FILE_NOT_FOUND"); }));

    // Kept before Close, because the checks after it need the pid of the process that was running.
    pid_t pid = view.BrowserPid();
    view.Close();
    EXPECT_FALSE(view.IsInitialized());
    EXPECT_FALSE(view.IsFailed());
    EXPECT_TRUE(ProcessGone(pid)) << "the browser outlived Close";
    // The same pid is used as the process group's id, so helper processes in that group are looked
    // for too, not only the main process.
    EXPECT_FALSE(engine::BrowserProcess::GroupHasLiveProcess(pid))
        << "a helper of the browser outlived Close";
    EXPECT_FALSE(ProfilesLeft()) << "the browser profile was not removed";

    // Pumping a closed view is allowed and must deliver nothing more.
    size_t before = messages.size();
    view.Pump();
    EXPECT_EQ(messages.size(), before);
    WebViewScriptResult afterClose;
    // No Pump follows, so the callback has to run inside this call, with an error, for the next
    // check to pass.
    view.EvaluateJavaScript("1", [&](const WebViewScriptResult& r) { afterClose = r; });
    EXPECT_EQ(afterClose.error, "the web view is closed");
}

// Checks the three coordinate systems against each other: the window, the view inside its margins,
// and the page. The window is 400 by 600 and the top margin 50, so a window y is 50 more than the
// page's y.
TEST_F(WebViewChromium, StreamsPicturesAndForwardsPointerAndKeys) {
    // viewport-fit=cover lets the page receive safe-area insets, which the padding of the first
    // div makes readable as computed style. The button covers page y 0 to 100 and the input field
    // y 200 to 240.
    std::string url = WritePage(R"html(<!doctype html><html>
<head><meta name="viewport" content="width=device-width, viewport-fit=cover"></head>
<body style="margin:0">
<div id="safe" style="padding: env(safe-area-inset-top, 0px) 0 env(safe-area-inset-bottom, 0px)"></div>
<button id="b" style="position:absolute;left:0;top:0;width:200px;height:100px"
        onclick="sendToHostNative('clicked')">take</button>
<input id="i" style="position:absolute;left:0;top:200px;width:200px;height:40px">
<script>
const input = document.getElementById('i');
input.addEventListener('keydown', e => { if (e.key === 'Enter') sendToHostNative('typed ' + input.value); });
window.addEventListener('load', () => sendToHostNative('page up'));
</script></body></html>)html");
    ChromiumWebView::Settings settings = MakeSettings();
    settings.screencast = true;
    settings.screencastFormat = "png";
    settings.windowWidth = 400;
    settings.windowHeight = 600;
    // The first value is the top inset and the third the bottom one. With a top margin of 50 the
    // page should see 80 - 50 = 30 at the top, and with no bottom margin the full 30 at the
    // bottom.
    settings.safeArea = {80, 0, 30, 0};
    ChromiumWebView view(settings);
    view.Init(Options());
    ASSERT_TRUE(PumpUntil(view, [&] { return view.IsInitialized(); }));
    view.SetMargins(0, 50, 0, 0);
    view.SetVisible(true);
    view.LoadUrl(url);
    ASSERT_TRUE(PumpUntil(view, [&] { return Contains("page up"); }));

    ChromiumWebView::Rect rect = view.ViewRect();
    EXPECT_EQ(rect.y, 50);
    EXPECT_EQ(rect.width, 400);
    // 600 pixels of window less the top margin of 50.
    EXPECT_EQ(rect.height, 550);
    EXPECT_EQ(Evaluate(view, "[innerWidth, innerHeight]").value, (nlohmann::json{400, 550}));
    // The window's safe area, less what the margins already keep clear.
    EXPECT_EQ(
        Evaluate(view, "[getComputedStyle(safe).paddingTop, getComputedStyle(safe).paddingBottom]").value,
        (nlohmann::json{"30px", "30px"}));

    // The serial is above 0 once a picture has arrived. The page's own message does not imply
    // that, so the picture has its own wait.
    ASSERT_TRUE(PumpUntil(view, [&] { return view.LatestFrame().serial > 0; })) << "no picture of the page";
    const auto& frame = view.LatestFrame();
    // Fatal on purpose of the next line, which reads the first four bytes and must not run past
    // the end of a short buffer.
    ASSERT_GE(frame.bytes.size(), 8u);
    EXPECT_EQ(std::string(frame.bytes.begin(), frame.bytes.begin() + 4), "\x89PNG");
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.height, 550);

    // Window pixels: the page starts 50 pixels down.
    view.MouseMove(100, 100);
    // Window y 100 is page y 50, inside the button. A click needs both the press and the release
    // on the same element.
    view.MouseButtonEvent(100, 100, ChromiumWebView::MouseButton::Left, true);
    view.MouseButtonEvent(100, 100, ChromiumWebView::MouseButton::Left, false);
    ASSERT_TRUE(PumpUntil(view, [&] { return Contains("clicked"); }));

    // Window y 270 is page y 220, inside the input field. The click gives it the focus that the
    // typed text and keys below need.
    view.MouseButtonEvent(100, 270, ChromiumWebView::MouseButton::Left, true);
    view.MouseButtonEvent(100, 270, ChromiumWebView::MouseButton::Left, false);
    // "abc" loses its c to Backspace, "d€" is added, and Enter makes the page report "typed abd€".
    // The euro sign checks text beyond ASCII.
    view.InsertText("abc");
    view.PressKey(ChromiumWebView::Key::Backspace);
    view.InsertText("d€");
    view.PressKey(ChromiumWebView::Key::Enter);
    ASSERT_TRUE(PumpUntil(view, [&] { return Contains("typed abd€"); }));

    view.SetVisible(false);
    view.MouseButtonEvent(100, 100, ChromiumWebView::MouseButton::Left, true);
    view.MouseButtonEvent(100, 100, ChromiumWebView::MouseButton::Left, false);
    // The answer to this script takes a round trip through the browser, which gives a wrongly
    // forwarded click time to show up before the count.
    Evaluate(view, "0");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "clicked"), 1) << "a hidden view took input";
    view.Close();
}

TEST_F(WebViewChromium, ABrowserThatDiesFailsTheViewAndAnswersWaitingScripts) {
    ChromiumWebView view(MakeSettings());
    view.Init(Options());
    ASSERT_TRUE(PumpUntil(view, [&] { return view.IsInitialized(); }));
    pid_t pid = view.BrowserPid();
    WebViewScriptResult waiting;
    bool answered = false;
    // This promise never settles, so the callback can be answered only by the browser's death.
    view.EvaluateJavaScript("new Promise(() => {})", [&](const WebViewScriptResult& r) {
        waiting = r;
        answered = true;
    });
    view.Pump();
    // SIGKILL cannot be caught, so the browser gets no chance to tidy up; whatever is cleaned
    // afterwards is the view's work.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    // PumpUntil would return false at the very failure awaited here, hence a loop of its own.
    while (!view.IsFailed() && std::chrono::steady_clock::now() < deadline) {
        view.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(view.IsFailed());
    EXPECT_FALSE(view.IsInitialized());
    EXPECT_TRUE(log.Contains("the browser exited unexpectedly"));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(waiting.ok);
    // These checks come before Close, so the failure itself must have reaped the process, ended
    // its group and removed the profile.
    EXPECT_TRUE(ProcessGone(pid));
    EXPECT_FALSE(engine::BrowserProcess::GroupHasLiveProcess(pid));
    EXPECT_FALSE(ProfilesLeft());
    view.Close();
}

// A plain TEST, because the fixture refuses to run without an installed browser and this test
// needs none.
TEST(WebViewChromiumMissing, WithoutABrowserInitFailsWithAClearError) {
    // The setting is the configured browser path. A null path leaves PATH as it is; otherwise it
    // replaces PATH for the time of Init.
    struct Case {
        const char* setting;
        const char* path;
        const char* expected;
    };
    for (const Case& c :
         {Case{"/nonexistent/chromium", nullptr, "'/nonexistent/chromium' is not an executable file"},
          Case{"", "/nonexistent", "no browser found"}}) {
        SCOPED_TRACE(c.expected);
        const char* path = getenv("PATH");
        // Copied at once, because setenv may invalidate the pointer that getenv returned.
        std::string oldPath = path != nullptr ? path : "";
        if (c.path != nullptr) {
            setenv("PATH", c.path, 1);
        }
        engine::CapturingLogSink log;
        ChromiumWebView::Settings settings;
        settings.browserPath = c.setting;
        ChromiumWebView view(settings);
        std::string error;
        view.Init({});
        // PATH is put back before the checks, so a failing one cannot leave it changed. No Pump
        // has run yet either: a missing browser must fail the view within Init.
        setenv("PATH", oldPath.c_str(), 1);
        EXPECT_TRUE(view.IsFailed());
        EXPECT_FALSE(view.IsInitialized());
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.expected));
        // A failed view still takes calls: the script is answered with an error and the load does
        // nothing. The error is read after the Pump, so the test does not fix which of the two
        // calls answers it.
        view.EvaluateJavaScript("1", [&](const WebViewScriptResult& r) { error = r.error; });
        view.LoadUrl("file:///nothing");
        view.Pump();
        EXPECT_EQ(error, "the web view failed");
        EXPECT_EQ(view.BrowserPid(), -1);
    }
}

// Uses small shell scripts in place of the browser to check the time limits, both for a start that
// never completes and for a Close during the start.
TEST(WebViewChromiumBadBrowser, ABrowserThatNeverAnswersOrExitsAtOnceIsEndedWithinItsBounds) {
    struct Case {
        const char* script;
        // When set, the view is closed straight after Init and the expected log text is not looked
        // at.
        bool closeAtOnce;
        const char* expected;
    };
    std::string pattern = (fs::temp_directory_path() / "webview bad XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    // exec replaces the shell with sleep, so the pid the view holds is the sleeping process itself
    // and no child is left behind when it is ended.
    for (const Case& c :
         {Case{"exec sleep 30", false, "did not get its page ready within 300 ms"},
          Case{"exec sleep 30", true, ""}, Case{"exit 3", false, "the browser exited unexpectedly"}}) {
        SCOPED_TRACE(std::string(c.script) + (c.closeAtOnce ? ", closed" : ""));
        fs::path browser = dir / "fake browser";
        // The temporary stream is closed here, so the script is complete before Init runs it. Each
        // round overwrites the same file.
        std::ofstream(browser) << "#!/bin/sh\n" << c.script << "\n";
        fs::permissions(browser, fs::perms::owner_all);
        engine::CapturingLogSink log;
        ChromiumWebView::Settings settings;
        settings.browserPath = browser.string();
        settings.cacheDirectory = (dir / "cache").string();
        settings.startTimeout = std::chrono::milliseconds(300);
        settings.closeTimeout = std::chrono::milliseconds(300);
        ChromiumWebView view(settings);
        view.Init({});
        // Read before any Pump: Init has to return with a started process, even for the script
        // that exits at once.
        pid_t pid = view.BrowserPid();
        ASSERT_GT(pid, 0);
        auto begin = std::chrono::steady_clock::now();
        if (c.closeAtOnce) {
            view.Close();
            EXPECT_FALSE(view.IsFailed());
        } else {
            while (!view.IsFailed() && std::chrono::steady_clock::now() - begin < kDeadline) {
                view.Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_TRUE(view.IsFailed());
            EXPECT_TRUE(log.Contains(c.expected));
        }
        // Five seconds is well above the two limits of 300 ms and well below the sleep of 30
        // seconds, so passing means the process was ended, not waited out.
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
        EXPECT_TRUE(kill(pid, 0) == -1 && errno == ESRCH) << "the browser outlived the view";
        // The view is still alive here, so Close or the failure must have removed the profile, not
        // the destructor. is_empty throws on a missing path, so the cache folder itself has to
        // remain.
        EXPECT_TRUE(fs::is_empty(dir / "cache")) << "the browser profile was not removed";
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A page sending a flood of messages at once hands them over a few per Pump, all in order.
TEST_F(WebViewChromium, AFloodOfPageMessagesArrivesAFewPerPumpInOrder) {
    std::string url = WritePage("<!doctype html><html><body>flood</body></html>");
    ChromiumWebView view(MakeSettings());
    view.Init(Options());
    ASSERT_TRUE(PumpUntil(view, [&] { return view.IsInitialized(); })) << "the browser did not start";
    view.LoadUrl(url);
    ASSERT_TRUE(PumpUntil(view, [&] { return loads.size() == 1; }));
    view.EvaluateJavaScript("for (let i = 0; i < 100; ++i) sendToHostNative(String(i))");
    size_t before = messages.size();
    size_t most = 0;
    // The condition runs once before each Pump, so the growth since its last call is what one Pump
    // delivered. Sizes of 0, 10 and 18 would give a most of 10.
    ASSERT_TRUE(PumpUntil(view, [&] {
        most = std::max(most, messages.size() - before);
        before = messages.size();
        // Exact equality: a duplicated message could step over 100 and end in a timeout.
        return messages.size() == 100;
    }));
    EXPECT_LE(most, static_cast<size_t>(ChromiumWebView::kMaxPageMessagesPerPump));
    // Entry i must read i, which rules out loss, repetition and reordering together.
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i], std::to_string(i));
    }
}

// A page that floods faster than the host handles cannot take the game's memory: at most
// kMaxWaitingPageMessages wait, the rest are dropped with a log line, and what arrives keeps its
// order.
TEST_F(WebViewChromium, AFloodBeyondTheWaitingBoundIsDroppedAndTheOrderKept) {
    // Hides the fixture's member of the same name, so the log checks below read this sink.
    engine::CapturingLogSink log;
    std::string url = WritePage("<!doctype html><html><body>flood</body></html>");
    ChromiumWebView view(MakeSettings());
    view.Init(Options());
    ASSERT_TRUE(PumpUntil(view, [&] { return view.IsInitialized(); })) << "the browser did not start";
    view.LoadUrl(url);
    ASSERT_TRUE(PumpUntil(view, [&] { return loads.size() == 1; }));
    // Leaves only the flood's numbers and the closing "end" in the list, which the number parsing
    // below depends on.
    messages.clear();
    view.EvaluateJavaScript("for (let i = 0; i < 5000; ++i) sendToHostNative(String(i))");
    ASSERT_TRUE(PumpUntil(view, [&] { return log.Contains("were already waiting"); }));
    // Once the waiting ones are handled, a later message arrives as usual.
    view.EvaluateJavaScript("setTimeout(() => sendToHostNative('end'), 500)");
    ASSERT_TRUE(PumpUntil(view, [&] { return !messages.empty() && messages.back() == "end"; }));
    // 5000 numbers and "end" would make 5001, so a smaller size means at least one was dropped.
    EXPECT_LT(messages.size(), 5001u);
    EXPECT_TRUE(log.Contains("page message(s): 256 were already waiting"));
    // Leaves out the last entry, "end", on which stoi would throw. Gaps are fine but order is not:
    // 0, 1, 7 passes and 7, 1 fails.
    for (size_t i = 1; i + 1 < messages.size(); ++i) {
        EXPECT_LT(std::stoi(messages[i - 1]), std::stoi(messages[i]));
    }
}

// The page's confinement covers WebRTC too, which the request filter does not see: a peer
// connection's STUN and TURN packets, over UDP or TCP, must never leave the browser.
TEST_F(WebViewChromium, APageCannotSendWebRtcPackets) {
    // Opens a loopback socket on a free port and returns it, with the port number in the second
    // argument. SOCK_CLOEXEC keeps the browser process from inheriting it.
    auto listen = [](int type, std::string& port) {
        int sock = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in the zeroed address is 0, so bind lets the system choose one and getsockname
        // reads it back. Only the stream socket needs listen; a datagram socket receives once
        // bound.
        if (sock < 0 || ::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (type == SOCK_STREAM && ::listen(sock, 4) != 0) ||
            ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "cannot listen on a local port";
        }
        port = std::to_string(ntohs(address.sin_port));
        return sock;
    };
    std::string udpPort;
    std::string tcpPort;
    const int udp = listen(SOCK_DGRAM, udpPort);
    const int tcp = listen(SOCK_STREAM, tcpPort);

    std::string url = WritePage("<!doctype html><html><body>rtc</body></html>");
    ChromiumWebView view(MakeSettings());
    view.Init(Options());
    ASSERT_TRUE(PumpUntil(view, [&] { return view.IsInitialized(); })) << "the browser did not start";
    view.LoadUrl(url);
    ASSERT_TRUE(PumpUntil(view, [&] { return loads.size() == 1; }));
    // The data channel gives the offer something to negotiate, and setting the local description
    // starts the search for candidates, which is when STUN and TURN servers are contacted. The
    // page then waits 1.5 seconds for that traffic. A browser without RTCPeerConnection answers
    // 'none', which is fine here too.
    WebViewScriptResult made =
        Evaluate(view,
                 "(async () => { if (typeof RTCPeerConnection !== 'function') return 'none';"
                 " const pc = new RTCPeerConnection({iceServers: [{urls: 'stun:127.0.0.1:" +
                     udpPort + "'}, {urls: 'turn:127.0.0.1:" + tcpPort +
                     "?transport=tcp', username: 'u', credential: 'c'}]});"
                     " pc.createDataChannel('x'); await pc.setLocalDescription(await pc.createOffer());"
                     " await new Promise(r => setTimeout(r, 1500)); return 'made'; })()");
    // A script that failed early would send nothing either, so the silence below counts only if
    // this holds.
    EXPECT_TRUE(made.ok) << made.error;
    pollfd entries[] = {{udp, POLLIN, 0}, {tcp, POLLIN, 0}};
    // Zero means the 200 ms passed with neither a datagram on the first socket nor a connection
    // waiting on the second. No accept is needed to notice a connection attempt.
    EXPECT_EQ(::poll(entries, 2, 200), 0)
        << "WebRTC reached a local port: udp " << udpPort << " " << entries[0].revents << ", tcp " << tcpPort
        << " " << entries[1].revents << " (" << made.value << ")";
    ::close(udp);
    ::close(tcp);
}
