#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/webview/WebView.h"

namespace engine {

// A web view for unit tests: records what the host asks of it, and lets the test play the page
// (messages, load events) and the platform (initialisation, failure). Injected events and script
// results are delivered by Pump, as a real view delivers them, never from inside the call that
// caused them.
class FakeWebView : public WebView {
public:
    struct Margins {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        bool operator==(const Margins&) const = default;
    };
    // Answers EvaluateJavaScript(script, done); without one every script yields null.
    using ScriptResponder = std::function<WebViewScriptResult(const std::string& script)>;

    // With `initializeOnInit` the view reports itself initialised as soon as Init returns.
    explicit FakeWebView(std::string bindingName = "sendToHostNative", bool initializeOnInit = false);
    ~FakeWebView() override;

    void Init(const WebViewOptions& options) override;
    bool IsInitialized() const override { return initialized_ && !closed_; }
    bool IsFailed() const override { return failed_; }
    void SetMargins(int left, int top, int right, int bottom) override;
    void SetTextZoom(int percent) override { textZoom_ = percent; }
    void SetVisible(bool visible) override { visible_ = visible; }
    void LoadUrl(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script) override;
    void EvaluateJavaScript(const std::string& script, ScriptCallback done) override;
    const std::string& BindingName() const override { return bindingName_; }
    void Close() override;
    void Pump() override;

    // Test controls.
    void MarkInitialized() { initialized_ = true; }
    void MarkFailed();
    void InjectMessage(std::string message);
    void InjectLoaded(std::string url);
    void SetScriptResponder(ScriptResponder responder) { responder_ = std::move(responder); }

    // Records.
    int initCount() const { return initCount_; }
    const WebViewOptions& options() const { return options_; }
    const std::vector<std::string>& navigations() const { return navigations_; }
    // Every script run, with and without a result, in call order.
    const std::vector<std::string>& scripts() const { return scripts_; }
    const Margins& margins() const { return margins_; }
    int textZoom() const { return textZoom_; }
    bool visible() const { return visible_; }
    bool closed() const { return closed_; }

private:
    struct PendingScript {
        std::string script;
        ScriptCallback done;
    };
    struct Event {
        bool isLoad = false;
        std::string text;
    };

    void FailPendingScripts(const std::string& reason);

    std::string bindingName_;
    bool initializeOnInit_;
    int initCount_ = 0;
    WebViewOptions options_;
    bool initialized_ = false;
    bool failed_ = false;
    bool closed_ = false;
    Margins margins_;
    int textZoom_ = 100;
    bool visible_ = false;
    std::vector<std::string> navigations_;
    std::vector<std::string> scripts_;
    std::deque<Event> events_;
    std::deque<PendingScript> pendingScripts_;
    ScriptResponder responder_;
};

}  // namespace engine
