#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/serial/Reflect.h"
#include "engine/webview/WebView.h"
#include "engine/webview/WebViewComponent.h"

namespace stockroom {

// Hosts the cash-out page. On waking it loads the stored cash-out records and copies the page's
// files from the packaged resources into the cache; on request it opens a full-screen web view on
// the copied page, hands the page's messages to WebViewMessage, runs the replies in the page and
// closes the view when the page asks. An exchange the page makes spends from the cash balance
// (WebViewMessage).
class LocalWebView : public engine::Behaviour {
    ENGINE_CLASS(LocalWebView, engine::Behaviour)
public:
    // The page-to-host function the page calls (see assets/page/common.js).
    static constexpr const char* BindingName = "WebViewCallLumo";
    // What the player is told when the page's files could not be copied.
    static constexpr const char* kCopyFailedHint = "The cash-out page cannot be shown right now";

    enum class Presentation {
        // Nobody looks at the page: tests and automation.
        Headless,
        // The page's pictures are streamed (ChromiumWebView::LatestFrame) for the game's window to
        // draw, and the window forwards the pointer and keys to it.
        Window,
    };

    // How the default web view is made. Ignored while a factory is set.
    struct Settings {
        // The app's --browser PATH; empty looks for chromium on PATH.
        std::string browserPath;
        Presentation presentation = Presentation::Headless;
        // The game's window in pixels; the page covers it.
        int windowWidth = 750;
        int windowHeight = 1334;
    };

    // The live host: set when the component wakes, cleared when it is destroyed.
    static inline engine::Ref<LocalWebView> I;

    // The page files every host copies, in copy order.
    static const std::vector<std::string>& PageFiles();

    static void SetSettings(Settings settings);
    static const Settings& GetSettings();
    static void SetBrowserPath(std::string path);
    // Makes the web views from now on (tests inject fakes); an empty factory returns to the
    // browser made from the settings.
    static void SetWebViewFactory(engine::WebViewFactory factory);
    // Where the page files are copied from: a directory, or an address ("scheme://...") fetched
    // with a GET. Empty returns to the default, the "page" directory of the packaged assets.
    static void SetPageSource(std::string source);
    static std::string PageSource();
    // Where the page files are copied to: the "page" directory of the cache.
    static std::filesystem::path PageDirectory();
    // The address of the copied index.html in `directory`, percent-encoded where an address needs
    // it (spaces as "%20", "#", "%", non-ASCII bytes...).
    static std::string PageUrl(const std::filesystem::path& directory);

    // An overlay shown while the page is open; may be unset.
    engine::Ref<engine::GameObject> stuckPanel;
    // The files to copy. The scene may list its own; waking appends PageFiles() after them.
    std::vector<std::string> dependResources;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Shows the overlay and opens the page offering `amount` (whole dollars). Ignored while a page
    // is already open or opening. A page whose files could not all be copied is not shown: the
    // copy is tried again, and when it fails again the player gets a hint and the overlay goes.
    // Escape closes the page whatever the page does.
    void OpenWebView(int32_t amount);
    // Makes the view on a new scene object and loads the copied page once the view is ready and
    // the copy has ended.
    engine::Routine InitWebView(int32_t amount);
    // Destroys the web view's scene object and hides the overlay.
    void CloseWebView();
    // Runs a script in the open page; its result is not read.
    void EvaluateJs(const std::string& message);
    // Runs a script in the open page and hands its JSON result to `done` from a later frame; when no
    // page is open, `done` is told so at once.
    void EvaluateForResult(const std::string& script, engine::WebView::ScriptCallback done);
    // The web view's message callback.
    void Cb(const std::string& msg);
    // The web view's page-loaded callback: logs the load and has the page report its user agent,
    // which the decoder notes and ignores.
    void Ld(const std::string& msg);
    // The host's listener of TxInfo::AmountChangeEvent: the cash counter shows the balance the
    // exchange left.
    void AmountChange(int32_t amount);

    // Copies dependResources from PageSource() to PageDirectory(), one file at a time; started when
    // the host wakes. A file that cannot be copied is logged and the rest still are.
    engine::Routine CopyDependResources();

    // A page is open or opening.
    bool IsOpen() const { return static_cast<bool>(_webView); }
    // The open view (the window draws a ChromiumWebView's pictures), or null.
    engine::WebView* View() const;
    // The copy started at wake is still running.
    bool IsCopying() const { return copying_; }
    // Where this host copied the page; fixed when it woke.
    const std::filesystem::path& CopiedPageDirectory() const { return pageDirectory_; }

private:
    // Closes a view that gave up, with a line saying why the page is not shown.
    void CloseFailedView();

    engine::Ref<engine::WebViewComponent> _webView;
    std::filesystem::path pageDirectory_;
    bool copying_ = false;
    // Files the last copy could not copy and that have no earlier copy either.
    int failedCopies_ = 0;
    int amountListener_ = 0;
    // The keyboard receiver that closes the page on Escape when no screen takes the keys.
    int keyboard_ = 0;
};

}  // namespace stockroom
