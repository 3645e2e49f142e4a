#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class World;

// What the host hands to a web view when it starts it. Only the two callbacks and the user-agent
// override change anything on the desktop; the other values are what the phone's web views take,
// accepted so the host can pass the same settings everywhere.
struct WebViewOptions {
    // Text the page passed to the page-to-host function.
    std::function<void(const std::string& message)> onMessage;
    // A page (the first load, another address or a reload) finished loading; carries its URL.
    std::function<void(const std::string& url)> onLoaded;
    // Empty keeps the browser's own user agent.
    std::string userAgent;

    bool transparent = false;
    bool zoom = false;
    int cornerRadius = 0;
    int androidForceDarkMode = 0;
    bool iosWKWebView = true;
    int iosContentMode = 0;
    bool iosAllowsLinkPreview = true;
    bool iosAllowsBackForwardGestures = true;
    bool separated = false;
};

// The outcome of a script run for its value: `value` is the script's result as JSON (null for
// undefined); `ok` is false with `error` set when the script threw or the view could not run it.
struct WebViewScriptResult {
    bool ok = false;
    nlohmann::json value;
    std::string error;
};

// An embedded web page on top of the game. Every callback arrives on the main thread from Pump(),
// which the owner calls once per frame (or lets PumpEachFrame do from the world's input phase).
// A view may be closed from inside one of its own callbacks; it must not be destroyed there.
class WebView {
public:
    using ScriptCallback = std::function<void(const WebViewScriptResult&)>;

    WebView() = default;
    virtual ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Starts the view; IsInitialized() turns true on a later (or the same) frame.
    virtual void Init(const WebViewOptions& options) = 0;
    virtual bool IsInitialized() const = 0;
    // True once the view has given up (no browser, the browser died, ...); it stays so.
    virtual bool IsFailed() const = 0;

    // Distances in window pixels between each window edge and the view.
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual void SetTextZoom(int percent) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void LoadUrl(const std::string& url) = 0;
    // Runs a script in the page; its result is not read, a thrown error is logged.
    virtual void EvaluateJavaScript(const std::string& script) = 0;
    // Runs a script (awaiting a promise it returns) and hands its JSON value to `done` from a later Pump.
    virtual void EvaluateJavaScript(const std::string& script, ScriptCallback done) = 0;
    // The name of the function the page calls to send text to the host.
    virtual const std::string& BindingName() const = 0;
    // Stops the view for good: no callback arrives afterwards; scripts still waiting get an error.
    virtual void Close() = 0;

    // Delivers what arrived since the last call. Main thread only.
    virtual void Pump() = 0;
    // Pumps from the input phase of every frame of `world` until StopPumping or destruction;
    // the world must outlive the view or StopPumping must be called first.
    void PumpEachFrame(World& world);
    void StopPumping();

protected:
    // Shared with Pump so it can tell that a callback destroyed the view despite the rule above.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

private:
    World* world_ = nullptr;
    int hookId_ = 0;
};

using WebViewFactory = std::function<std::unique_ptr<WebView>()>;

}  // namespace engine
