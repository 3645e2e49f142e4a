#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/webview/WebView.h"

namespace engine {

// The browser build's web view: the page in a sandboxed iframe over the game's canvas (scripts
// only: no same origin, so it reaches neither the game's storage nor its document). The frame's
// copy of the page is the one the game's own files serve (page/ beside the game), so an address in
// the page's copy directory is loaded from there. Host and page speak only by postMessage, through
// the bridge script the served page carries; the host takes messages only from that frame's window,
// carrying the secret of the frame's current load, and in the bridge's form.
class IframeWebView final : public WebView {
public:
    // At most this many page messages are handled per Pump; the rest wait, in order.
    static constexpr int kMaxPageMessagesPerPump = 8;
    // Messages waiting beyond this are dropped, with one log line, so a page cannot fill memory.
    static constexpr size_t kMaxWaitingMessages = 256;

    explicit IframeWebView(std::string bindingName);
    ~IframeWebView() override;

    void Init(const WebViewOptions& options) override;
    bool IsInitialized() const override { return initialized_; }
    bool IsFailed() const override { return failed_; }
    void SetMargins(int left, int top, int right, int bottom) override;
    void SetTextZoom(int percent) override;
    void SetVisible(bool visible) override;
    void LoadUrl(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script) override;
    void EvaluateJavaScript(const std::string& script, ScriptCallback done) override;
    const std::string& BindingName() const override { return bindingName_; }
    void Close() override;
    void Pump() override;

    // The address the frame loads for `url`: a file of the page's copy directory becomes the same
    // file of the served page/ folder; anything else is refused (empty).
    static std::string ServedAddress(const std::string& url, const std::string& copyDirectoryUrl);

    // The absolute address of the served page/ folder, beside the game's own page.
    static std::string ServedFolder();

    // From the page's event handlers.
    void Received(int kind, int id, bool ok, std::string text);

private:
    enum Kind { kMessage = 1, kLoaded = 2, kResult = 3 };
    struct Event {
        int kind = 0;
        int id = 0;
        bool ok = false;
        std::string text;
    };

    void FailScripts(const std::string& why);

    std::string bindingName_;
    int handle_ = 0;
    bool initialized_ = false;
    bool failed_ = false;
    bool closed_ = false;
    bool dropping_ = false;
    WebViewOptions options_;
    std::string url_;
    int nextScript_ = 1;
    std::map<int, ScriptCallback> scripts_;
    std::deque<Event> events_;
};

}  // namespace engine
