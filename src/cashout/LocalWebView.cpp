#include "cashout/LocalWebView.h"

#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

#include "cashout/TxInfo.h"
#include "cashout/WebViewMessage.h"
#include "engine/input/Keyboard.h"
#include "engine/platform/Directories.h"
#include "engine/platform/Files.h"
#include "engine/platform/WebRequest.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/ui/SafeArea.h"
#include "engine/util/EngineContext.h"
#include "engine/util/Log.h"
#include "engine/util/PercentEncoding.h"
#ifndef __EMSCRIPTEN__
#include "cashout/WebViewScreen.h"
#include "engine/webview/ChromiumWebView.h"
#endif
#include "services/GoldControl.h"
#include "services/HintExpand.h"

namespace stockroom {
namespace {

namespace fs = std::filesystem;

// Kept for the whole process rather than per host, so these values can be set before a host wakes
// and remain when one is destroyed.
struct Statics {
    LocalWebView::Settings settings;
    engine::WebViewFactory factory;
    std::string pageSource;
};

// The run's: they go with its world, so the next one starts with the defaults.
Statics& State() {
    return engine::EngineContext::Current().Slot<Statics>();
}

bool IsAddress(const std::string& source) {
    return source.find("://") != std::string::npos;
}

// A name the copy may write into the cache directory: one plain file name, so no entry can reach
// a file outside it.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// `name` appended to an address, escaped where an address cannot carry the character as it is.
std::string JoinAddress(const std::string& base, const std::string& name) {
    std::string url = base;
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    return url + engine::PercentEncoding::Encode(name);
}

// The browser build has no chromium of its own: the app always sets its factory (a frame over
// the canvas), and it leaves the desktop's view out of the download.
std::unique_ptr<engine::WebView> MakeBrowserView() {
#ifdef __EMSCRIPTEN__
    return nullptr;
#else
    const LocalWebView::Settings& s = State().settings;
    engine::ChromiumWebView::Settings browser;
    browser.browserPath = s.browserPath;
    browser.cacheDirectory = engine::Directories::Cache().string();
    browser.bindingName = LocalWebView::BindingName;
    browser.windowWidth = s.windowWidth;
    browser.windowHeight = s.windowHeight;
    // The view covers the whole screen; the page keeps its content inside the safe area itself.
    const engine::SafeInsets safe = engine::SafeArea::PixelInsets();
    auto pixels = [](float v) { return static_cast<int>(std::lround(v)); };
    browser.safeArea = {pixels(safe.top), pixels(safe.left), pixels(safe.bottom), pixels(safe.right)};
    // The browser never opens a window of its own: in the game's window its pictures are drawn
    // by the game.
    browser.headless = true;
    browser.screencast = s.presentation == LocalWebView::Presentation::Window;
    return std::make_unique<engine::ChromiumWebView>(std::move(browser));
#endif
}

// Draws the page into the game's window when the view is the desktop's own chromium; false where
// nothing of the game's draws it (a fake, a headless run, the browser's frame).
bool AttachScreen([[maybe_unused]] engine::GameObject& object,
                  [[maybe_unused]] engine::WebViewComponent& component) {
#ifdef __EMSCRIPTEN__
    return false;
#else
    if (State().settings.presentation != LocalWebView::Presentation::Window || State().factory) {
        return false;
    }
    WebViewScreen::Attach(object, component);
    return true;
#endif
}

void WriteCopy(const fs::path& target, const std::vector<uint8_t>& bytes) {
    // The cache is made again on every launch, so the copy need not reach the disk at once.
    engine::Files::Write(target, bytes, engine::Files::Sync::Relaxed);
}

}  // namespace

ENGINE_REGISTER_CLASS(LocalWebView, "stockroom.LocalWebView") {
    c.Field("stuckPanel", &LocalWebView::stuckPanel, engine::Required);
    c.Field("dependResources", &LocalWebView::dependResources);
}

const std::vector<std::string>& LocalWebView::PageFiles() {
    static const std::vector<std::string> names = {
        "common.js",     "loading.png",       "google_play.png",
        "amazon.png",    "paypal.png",        "home_1.png",
        "coin.png",      "clock.png",         "arrow.png",
        "back.png",      "info.png",          "badge.png",
        "warn.png",      "tips.png",          "success.png",
        "no_record.png", "bootstrap.min.css", "bootstrap.bundle.min.js",
        "index.css",     "index.js",          "index.html"};
    return names;
}

void LocalWebView::SetSettings(Settings settings) {
    State().settings = std::move(settings);
}

const LocalWebView::Settings& LocalWebView::GetSettings() {
    return State().settings;
}

void LocalWebView::SetBrowserPath(std::string path) {
    State().settings.browserPath = std::move(path);
}

void LocalWebView::SetWebViewFactory(engine::WebViewFactory factory) {
    State().factory = std::move(factory);
}

void LocalWebView::SetPageSource(std::string source) {
    State().pageSource = std::move(source);
}

std::string LocalWebView::PageSource() {
    if (!State().pageSource.empty()) {
        return State().pageSource;
    }
    return (engine::Directories::Assets() / "page").string();
}

fs::path LocalWebView::PageDirectory() {
    return engine::Directories::Cache() / "page";
}

std::string LocalWebView::PageUrl(const fs::path& directory) {
    return engine::WebRequest::FileUrl(directory / "index.html");
}

void LocalWebView::Awake() {
    // A host that wakes later takes this place from an earlier one; OnDestroy allows for that.
    I = this;
    // Appends without looking for duplicates: a name the scene already lists is copied twice, the
    // second time over the first.
    dependResources.insert(dependResources.end(), PageFiles().begin(), PageFiles().end());
    // A store that throws must not keep the host from waking. The hooks and the copy below are
    // still set up, with TxInfo holding whatever it had at the throw.
    try {
        TxInfo::LoadInfo();
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("LocalWebView: cannot load the stored cash-out records: ") +
                               e.what());
    }
    // Both hooks look the host up through `I` when they are called instead of capturing this one,
    // so they reach whichever host is current, or do nothing when there is none.
    WebViewMessage::SetScriptRunner([](const std::string& script) {
        if (LocalWebView* host = I.Get()) {
            host->EvaluateJs(script);
        }
    });
    WebViewMessage::SetCloseRequest([] {
        if (LocalWebView* host = I.Get()) {
            host->CloseWebView();
        }
    });
    // A copy from a directory has no wait in it and ends before Awake goes on; one from an address
    // can span many frames, and `copying_` then stays true until the routine ends.
    if (!StartRoutine(CopyDependResources())) {
        // Finished at once, or never started because the host is disabled.
        copying_ = false;
    }
    // AmountEvent::Invoke walks a copy of its listeners, so this one can still be called after
    // OnDestroy has removed it. The Ref then yields null where a captured `this` would dangle.
    engine::Ref<LocalWebView> self(this);
    amountListener_ = TxInfo::AmountChangeEvent.Add([self](int32_t amount) {
        if (LocalWebView* host = self.Get()) {
            host->AmountChange(amount);
        }
    });
}

// While a page is opening, InitWebView looks for the same failure. Whichever sees it first clears
// `_webView` through CloseFailedView, so the other finds nothing left to close.
void LocalWebView::Update() {
    // A view that gives up after the page was shown (the browser died) closes like the page asked.
    engine::WebView* view = View();
    if (view != nullptr && view->IsFailed()) {
        CloseFailedView();
    }
}

void LocalWebView::OnDisable() {
    // Disabling stops the routines, the copy among them.
    copying_ = false;
}

void LocalWebView::OnDestroy() {
    // Only the current host may clear the hooks. If host B woke after host A, destroying A leaves
    // `I` and the hooks as B set them.
    if (I.Id() == InstanceId()) {
        I = nullptr;
        WebViewMessage::SetScriptRunner(nullptr);
        WebViewMessage::SetCloseRequest(nullptr);
    }
    // Ids handed out by Add start at 1, so 0 means no listener and removing it does nothing. This
    // covers a host whose Awake never ran.
    TxInfo::AmountChangeEvent.Remove(amountListener_);
    amountListener_ = 0;
    // A page left without its host would have nobody to answer it.
    if (IsOpen()) {
        CloseWebView();
    }
}

void LocalWebView::OpenWebView(int32_t amount) {
    if (IsOpen()) {
        engine::Log::Info("LocalWebView: the cash-out page is already open");
        return;
    }
    // A copy that failed (a full cache, say) is tried again: the player may have made room.
    if (!copying_ && failedCopies_ > 0) {
        StartRoutine(CopyDependResources());
    }
    stuckPanel->SetActive(true);
    StartRoutine(InitWebView(amount));
}

engine::Routine LocalWebView::InitWebView(int32_t amount) {
    TxInfo::Amount = amount;
    auto* object = engine::GameObject::Create("WebView");
    auto* component = object->AddComponent<engine::WebViewComponent>();
    _webView = component;
    const engine::Ref<engine::WebViewComponent> mine(component);

    std::unique_ptr<engine::WebView> made;
    try {
        made = State().factory ? State().factory() : MakeBrowserView();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LocalWebView: cannot make a web view: ") + e.what());
    }
    if (!made) {
        engine::Log::Error(
            "LocalWebView: no web view to show the cash-out page in; the game goes on without it");
        CloseWebView();
        co_return;
    }
    if (made->BindingName() != BindingName) {
        engine::Log::Warning("LocalWebView: the web view's page-to-host function is " + made->BindingName() +
                             ", the page calls " + BindingName);
    }
    engine::WebView* view = made.get();
    component->SetView(std::move(made));
    if (!AttachScreen(*object, *component)) {
        // No screen takes the keys for the page; Escape still closes it.
        keyboard_ = engine::Keyboard::SetReceiver(
            {nullptr, [self = engine::Ref<LocalWebView>(this)](engine::Keyboard::Key key) {
                 if (self && key == engine::Keyboard::Key::Escape) {
                     self->CloseWebView();
                 }
             }});
    }

    engine::Ref<LocalWebView> self(this);
    engine::WebViewOptions options;
    options.onMessage = [self](const std::string& msg) {
        if (LocalWebView* host = self.Get()) {
            host->Cb(msg);
        }
    };
    options.onLoaded = [self](const std::string& msg) {
        if (LocalWebView* host = self.Get()) {
            host->Ld(msg);
        }
    };
    options.userAgent = "";
    options.transparent = false;
    options.zoom = false;
    options.cornerRadius = 0;
    options.androidForceDarkMode = 0;
    options.iosWKWebView = true;
    options.iosContentMode = 0;
    options.iosAllowsLinkPreview = true;
    options.iosAllowsBackForwardGestures = true;
    options.separated = false;
    view->Init(options);

    // Checked first in this frame, then once per frame. The page also waits for the copy, so a
    // first launch never shows a page whose files are still on their way.
    for (;;) {
        if (!mine || _webView != mine || mine->View() != view) {
            co_return;  // closed while opening
        }
        if (view->IsFailed()) {
            CloseFailedView();
            co_return;
        }
        if (view->IsInitialized() && !copying_) {
            break;
        }
        co_await engine::WaitForFrame{};
    }
    if (pageDirectory_.empty() || failedCopies_ > 0) {
        // A page with files missing loads the browser's error page, whose messages are rightly
        // ignored: the player would wait on it for nothing.
        engine::Log::Error("LocalWebView: the cash-out page cannot be shown: its files were not copied");
        if (HintExpand::instance) {
            HintExpand::instance->SHint(kCopyFailedHint);
        }
        CloseWebView();
        co_return;
    }
    view->SetMargins(0, 0, 0, 0);
    view->SetTextZoom(100);
    view->SetVisible(true);
    view->LoadUrl(PageUrl(pageDirectory_));
}

void LocalWebView::CloseWebView() {
    if (engine::WebViewComponent* component = _webView.Get()) {
        // Closed now so that nothing more arrives from the page; the object goes at the end of the frame.
        if (engine::WebView* view = component->View()) {
            view->Close();
        }
        engine::Object::Destroy(component->gameObject());
    }
    _webView = nullptr;
    engine::Keyboard::ClearReceiver(keyboard_);
    keyboard_ = 0;
    // Also runs while the scene is torn down, when the panel may already be gone.
    if (stuckPanel) {
        stuckPanel->SetActive(false);
    }
}

void LocalWebView::CloseFailedView() {
    engine::Log::Error(
        "LocalWebView: the cash-out page cannot be shown: the web view failed (its reason is logged above); "
        "the game goes on without it");
    CloseWebView();
}

// Null when no page is open, and also in the short time when InitWebView has added the component
// but not yet given it a view.
engine::WebView* LocalWebView::View() const {
    engine::WebViewComponent* component = _webView.Get();
    return component != nullptr ? component->View() : nullptr;
}

void LocalWebView::EvaluateJs(const std::string& message) {
    if (engine::WebView* view = View()) {
        view->EvaluateJavaScript(message);
    } else {
        engine::Log::Warning("LocalWebView: no open page to run a script in");
    }
}

void LocalWebView::EvaluateForResult(const std::string& script, engine::WebView::ScriptCallback done) {
    engine::WebView* view = View();
    if (view == nullptr) {
        // `done` may be empty. With no page open it runs before this method returns, so a caller
        // must have its own state ready before calling.
        if (done) {
            done({false, nullptr, "no page is open"});
        }
        return;
    }
    view->EvaluateJavaScript(script, std::move(done));
}

void LocalWebView::Cb(const std::string& msg) {
    WebViewMessage::Decode(msg);
}

void LocalWebView::Ld(const std::string& msg) {
    engine::Log::Info("ld " + msg);
    if (engine::WebView* view = View()) {
        // The report returns through Cb to Decode, which knows it by its "ua=" prefix. It uses the
        // view's own function name, so it arrives even if the page calls another one.
        EvaluateJs(view->BindingName() + "('ua=' + navigator.userAgent);");
    }
}

void LocalWebView::AmountChange(int32_t) {
    // The exchange has already stored the balance it left; the counter shows it.
    if (GoldControl::Instance) {
        GoldControl::Instance->ShowStoredBalance();
    }
}

engine::Routine LocalWebView::CopyDependResources() {
    copying_ = true;
    const std::string source = PageSource();
    const std::vector<std::string> names = dependResources;
    int copied = 0;
    int failed = 0;
    int missing = 0;
    failedCopies_ = 0;
    try {
        const fs::path directory = PageDirectory();
        fs::create_directories(directory);
        pageDirectory_ = directory;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("LocalWebView: cannot make the page's cache directory: ") + e.what());
        failedCopies_ = static_cast<int>(names.size());
        copying_ = false;
        co_return;
    }
    for (const std::string& name : names) {
        if (!IsPlainFileName(name)) {
            engine::Log::Error("LocalWebView: not copied: \"" + name + "\" is not a plain file name");
            ++failed;
            continue;
        }
        const fs::path target = pageDirectory_ / name;
        std::vector<uint8_t> bytes;
        std::string from;
        std::string error;
        if (IsAddress(source)) {
            from = JoinAddress(source, name);
            auto request = engine::WebRequest::Get(from);
            while (!request->IsDone()) {
                co_await engine::WaitForFrame{};
            }
            // A failed fetch leaves the previous copy in place rather than writing an error page
            // over it.
            if (request->Succeeded()) {
                bytes = std::move(request->TakeResult().bytes);
            } else {
                error = request->Error();
            }
        } else {
            from = (fs::path(source) / name).string();
            try {
                bytes = engine::Files::Read(from);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (error.empty()) {
            try {
                WriteCopy(target, bytes);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        if (error.empty()) {
            ++copied;
        } else {
            engine::Log::Error("LocalWebView: cannot copy " + from + " to " + target.string() + ": " + error);
            ++failed;
            // An earlier launch's copy still serves the page; only a file the page lacks keeps it shut.
            std::error_code ignored;
            missing += fs::exists(target, ignored) ? 0 : 1;
        }
    }
    failedCopies_ = missing;
    copying_ = false;
    engine::Log::Info("LocalWebView: copied " + std::to_string(copied) + " page file(s) to " +
                      pageDirectory_.string() +
                      (failed > 0 ? " (" + std::to_string(failed) + " could not be copied)" : std::string()));
}

}  // namespace stockroom
