/*
 * Drives FakeWebView the way a host and a page would and checks what is recorded and when
 * callbacks run. Requests made by the host can be read back at once, while injected page events
 * and script answers wait for a Pump, either called by hand or made by World::Step after
 * PumpEachFrame. Close and failure end that flow: later scripts are answered with an error instead
 * of being left waiting. Received collects what the callbacks deliver.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "support/engine/FakeWebView.h"

using engine::FakeWebView;
using engine::WebViewOptions;
using engine::WebViewScriptResult;

namespace {

// The callbacks hold this object's address, so it must stay where it is once Options has been
// handed to a view.
struct Received {
    std::vector<std::string> messages;
    std::vector<std::string> loads;
    WebViewOptions Options() {
        WebViewOptions o;
        o.onMessage = [this](const std::string& m) { messages.push_back(m); };
        o.onLoaded = [this](const std::string& u) { loads.push_back(u); };
        return o;
    }
};

}  // namespace

TEST(WebViewFake, RecordsRequestsAndDeliversPageEventsFromTheWorldsInputPhase) {
    engine::World world;
    FakeWebView view;
    Received got;
    view.PumpEachFrame(world);
    view.Init(got.Options());
    // Init alone does not make this view ready; MarkInitialized plays the part of the browser
    // coming up.
    EXPECT_FALSE(view.IsInitialized());
    view.MarkInitialized();
    EXPECT_TRUE(view.IsInitialized());

    view.SetMargins(1, 2, 3, 4);
    view.SetTextZoom(100);
    view.SetVisible(true);
    view.LoadUrl("file:///cache/index.html");
    view.EvaluateJavaScript("a()");
    EXPECT_EQ(view.margins(), (FakeWebView::Margins{1, 2, 3, 4}));
    EXPECT_EQ(view.textZoom(), 100);
    EXPECT_TRUE(view.visible());
    EXPECT_EQ(view.navigations(), std::vector<std::string>{"file:///cache/index.html"});
    EXPECT_EQ(view.scripts(), std::vector<std::string>{"a()"});
    EXPECT_EQ(view.BindingName(), "sendToHostNative");

    view.InjectMessage("one");
    view.InjectLoaded("file:///cache/index.html");
    view.InjectMessage("two");
    EXPECT_TRUE(got.messages.empty()) << "nothing arrives before the frame pumps";
    world.Step(0.1f);
    EXPECT_EQ(got.messages, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(got.loads, std::vector<std::string>{"file:///cache/index.html"});

    // This only cuts the link to the world's frames. The message stays queued, and a Pump by hand
    // still delivers it.
    view.StopPumping();
    view.InjectMessage("three");
    world.Step(0.1f);
    EXPECT_EQ(got.messages.size(), 2u);
    view.Pump();
    EXPECT_EQ(got.messages.back(), "three");
}

TEST(WebViewFake, ScriptResultsArriveOnTheNextPumpAndCloseAnswersWhatWaits) {
    // With true as the second argument the view is ready straight after Init, without
    // MarkInitialized.
    FakeWebView view("hostCall", true);
    Received got;
    view.Init(got.Options());
    EXPECT_TRUE(view.IsInitialized());
    EXPECT_EQ(view.BindingName(), "hostCall");

    std::vector<WebViewScriptResult> results;
    auto collect = [&results](const WebViewScriptResult& r) { results.push_back(r); };
    // Asked before a responder is set, and still answered with ok.
    view.EvaluateJavaScript("plain", collect);
    view.SetScriptResponder([](const std::string& script) {
        return WebViewScriptResult{true, {{"echo", script}}, ""};
    });
    view.EvaluateJavaScript("answered", collect);
    EXPECT_TRUE(results.empty());
    view.Pump();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[1].value, (nlohmann::json{{"echo", "answered"}}));

    view.EvaluateJavaScript("waiting", collect);
    view.InjectMessage("late");
    // Close answers the waiting script before it returns, but drops the queued message:
    // got.messages is still empty after the later Pump.
    view.Close();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_FALSE(results[2].ok);
    EXPECT_EQ(results[2].error, "the web view is closed");
    // Answered at once with an error and left out of scripts(), just as the address below is left
    // out of navigations().
    view.EvaluateJavaScript("after", collect);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_FALSE(results[3].ok);
    view.LoadUrl("file:///ignored");
    view.Pump();
    EXPECT_TRUE(got.messages.empty());
    EXPECT_TRUE(view.navigations().empty());
    EXPECT_FALSE(view.IsInitialized());
    EXPECT_EQ(view.scripts(), (std::vector<std::string>{"plain", "answered", "waiting"}));
}

TEST(WebViewFake, ClosingFromACallbackStopsTheRestAndFailureAnswersScriptsWithAnError) {
    FakeWebView view;
    Received got;
    WebViewOptions options = got.Options();
    // Closes the view from inside its own Pump. The message queued behind this one must then not
    // be delivered.
    options.onMessage = [&](const std::string& m) {
        got.messages.push_back(m);
        if (m == "close_webview") {
            view.Close();
        }
    };
    view.Init(options);
    view.InjectMessage("close_webview");
    view.InjectMessage("after close");
    view.Pump();
    EXPECT_EQ(got.messages, std::vector<std::string>{"close_webview"});

    FakeWebView failing;
    failing.Init(got.Options());
    failing.MarkFailed();
    EXPECT_TRUE(failing.IsFailed());
    EXPECT_FALSE(failing.IsInitialized());
    std::string error;
    // Writing "ok" for a success makes an answer of the wrong kind show up in the comparison.
    failing.EvaluateJavaScript("x", [&](const WebViewScriptResult& r) { error = r.ok ? "ok" : r.error; });
    failing.Pump();
    EXPECT_EQ(error, "the web view failed");
}
