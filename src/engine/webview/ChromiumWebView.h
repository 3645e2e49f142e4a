#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/webview/BrowserProcess.h"
#include "engine/webview/WebView.h"

namespace engine {

// The desktop web view: a headless Chromium run as a child process and driven over its DevTools
// pipe (no network port). The page's pictures come back as a screencast the renderer draws inside
// the game's window, and the window's pointer and keys are forwarded to the page.
// The browser gets a fresh profile under the cache directory, removed when the view closes, and
// can resolve no host name but localhost. A page keeps to the directory of the address it was
// loaded from: every other navigation and sub-resource is refused, and messages are taken only
// from a top-level document at that very address.
class ChromiumWebView final : public WebView {
public:
    struct Settings {
        // A path, or a program name looked up on PATH; empty tries chromium, chromium-browser and
        // google-chrome on PATH, in that order.
        std::string browserPath;
        // Where the throwaway browser profile is made; empty means the system's temporary directory.
        std::string cacheDirectory;
        // The page-to-host function the page calls with one text argument.
        std::string bindingName = "sendToHostNative";
        // The game's window in pixels; the page's viewport is the window less the margins.
        int windowWidth = 750;
        int windowHeight = 1334;
        // How far the window's safe area lies from its edges, in pixels (a notch, a home
        // indicator). The page reads them, less the margins, as env(safe-area-inset-*).
        struct Insets {
            int top = 0;
            int left = 0;
            int bottom = 0;
            int right = 0;
        };
        Insets safeArea;
        // Without headless the browser opens its own window, which helps when debugging a page.
        bool headless = true;
        // Streams the page's pictures (see LatestFrame) while the view is visible.
        bool screencast = true;
        std::string screencastFormat = "jpeg";  // or "png"
        int screencastQuality = 85;
        // How long the browser may take to start and accept the page; then the view fails.
        std::chrono::milliseconds startTimeout{20000};
        // How long a closing browser may take to exit before it is killed.
        std::chrono::milliseconds closeTimeout{5000};
        // Receives the browser's own stdout and stderr; empty discards them.
        std::string browserLogPath;
    };

    // The latest screencast picture: encoded image bytes (PNG or JPEG) the renderer decodes.
    struct Frame {
        std::vector<unsigned char> bytes;
        std::string format;
        int width = 0;  // the page's size in CSS pixels when the picture was taken
        int height = 0;
        uint64_t serial = 0;  // grows with each new picture; 0 while none has arrived
    };

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    enum class MouseButton { Left, Middle, Right };
    enum class Key {
        Backspace,
        Enter,
        Tab,
        Escape,
        Delete,
        ArrowLeft,
        ArrowRight,
        ArrowUp,
        ArrowDown,
        Home,
        End
    };

    // The page's messages handed to the host in one Pump; the rest wait, in order, for the next
    // ones, so a page sending thousands at once cannot stall a frame.
    static constexpr int kMaxPageMessagesPerPump = 8;
    // The page's messages that may wait for a later Pump; more are dropped, with one log line per
    // Pump that drops any, so a page that floods cannot take the game's memory.
    static constexpr size_t kMaxWaitingPageMessages = 256;

    explicit ChromiumWebView(Settings settings);
    ~ChromiumWebView() override;

    // The browser the settings name, or the first one found; empty when there is none.
    static std::string FindBrowser(const std::string& setting);

    void Init(const WebViewOptions& options) override;
    bool IsInitialized() const override { return phase_ == Phase::Ready; }
    bool IsFailed() const override { return failed_; }
    void SetMargins(int left, int top, int right, int bottom) override;
    void SetTextZoom(int percent) override;
    void SetVisible(bool visible) override;
    void LoadUrl(const std::string& url) override;
    void EvaluateJavaScript(const std::string& script) override;
    void EvaluateJavaScript(const std::string& script, ScriptCallback done) override;
    const std::string& BindingName() const override { return settings_.bindingName; }
    void Close() override;
    void Pump() override;

    // The window changed size (pixels).
    void SetWindowSize(int width, int height);
    bool IsVisible() const { return visible_; }
    // Where the page sits in the window, in pixels.
    Rect ViewRect() const;
    const Frame& LatestFrame() const { return frame_; }
    // The browser's process id (kept after Close), or -1 if it never started.
    pid_t BrowserPid() const { return process_.pid(); }

    // Input in window pixels; ignored until the view is initialised and while it is hidden.
    void MouseMove(double x, double y);
    void MouseButtonEvent(double x, double y, MouseButton button, bool pressed);
    void MouseWheel(double x, double y, double deltaX, double deltaY);
    void InsertText(const std::string& text);
    void PressKey(Key key);

private:
    using Json = nlohmann::json;
    using ReplyHandler = std::function<void(const Json& reply)>;
    enum class Phase { Idle, Starting, Attaching, Ready, Down };
    struct QueuedCall {
        std::function<void()> run;
        ScriptCallback done;  // told of the failure if the view goes down before `run`
    };

    bool StartBrowser(std::string& error);
    // Returns the command's id.
    int Send(const std::string& method, Json params, ReplyHandler onReply, bool toPage);
    void Dispatch(const Json& message);
    void OnPageEvent(const std::string& method, const Json& params);
    void AttachTo(const std::string& targetId);
    void SetUpPage();
    void BecomeReady();
    void WhenReady(std::function<void()> run, ScriptCallback done = nullptr);
    void AnswerScript(int id, const Json& reply);
    void ApplyViewport();
    void ApplyTextZoom();
    void ApplyScreencast();
    void Fail(const std::string& reason);
    void Shutdown(bool orderly, const std::string& reason);
    bool CanTakeInput() const;
    void DispatchMouse(const std::string& type, double x, double y, const std::string& button, Json extra);

    Settings settings_;
    WebViewOptions options_;
    Phase phase_ = Phase::Idle;
    bool failed_ = false;
    BrowserProcess process_;
    std::string profileDirectory_;
    std::chrono::steady_clock::time_point startDeadline_;

    int nextId_ = 1;
    std::map<int, ReplyHandler> replies_;
    std::map<int, ScriptCallback> scriptCallbacks_;
    std::deque<QueuedCall> queued_;
    // The browser's messages read but not yet handled (held back by kMaxPageMessagesPerPump).
    std::deque<Json> received_;
    // How many of received_ are the page's messages.
    size_t waitingPageMessages_ = 0;
    // Scripts asked of a view that cannot run them, answered by the next Pump, with the reason.
    std::deque<std::pair<ScriptCallback, std::string>> refused_;

    std::string targetId_;
    std::string sessionId_;
    std::string mainFrameId_;
    std::string currentUrl_;
    // The top-level document's address without its fragment; empty for the browser's error pages.
    std::string documentUrl_;
    // The address LoadUrl asked for (without a fragment), and the directory it lies in.
    std::string pageUrl_;
    std::string pageDirectoryUrl_;
    std::map<int, std::string> defaultContexts_;  // execution context id -> its frame
    bool navigated_ = false;

    int marginLeft_ = 0;
    int marginTop_ = 0;
    int marginRight_ = 0;
    int marginBottom_ = 0;
    int textZoom_ = 100;
    bool visible_ = false;
    bool screencasting_ = false;
    Frame frame_;
    int pressedButtons_ = 0;
};

}  // namespace engine
