/*
 * Drives a Chromium child process over its DevTools pipe and presents it as a web view. Init
 * launches the browser, and a chain of commands, each sent from the reply to the last, leads
 * through Starting and Attaching to Ready; calls made meanwhile wait in queued_. Pump takes in
 * messages, and Dispatch passes each to the handler stored under its id or to OnPageEvent. Fail
 * and Close both end in Shutdown, which stops the browser, removes its profile and answers waiting
 * callbacks. A callback may destroy the view, so alive_ is checked before members are touched
 * again.
 */
#include "engine/webview/ChromiumWebView.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/platform/ChildProcess.h"
#include "engine/serial/JsonDepth.h"
#include "engine/util/Base64.h"
#include "engine/util/Log.h"

// POSIX leaves this declaration to the program. StartBrowser copies the list to build the child's
// environment.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Tried in this order when no browser is set. StartBrowser's error text lists the same names, so
// the two must change together.
const char* const kBrowserNames[] = {"chromium", "chromium-browser", "google-chrome"};

// Accepts a narrower set than JavaScript does, ASCII only: "$send1" passes, while "1send" and the
// empty name fail.
bool IsIdentifier(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) {
            return false;
        }
    }
    return true;
}

// `object[key]` when it is an object, else an empty object, so odd messages read as empty ones.
std::string WithoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

// The static empty object outlives the call, so lookups can be nested without checks in between.
// Otherwise the reference points into `object` and must not outlive it. A string, number or array
// under the key counts as absent.
const nlohmann::json& Field(const nlohmann::json& object, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!object.is_object()) {
        return empty;
    }
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? *it : empty;
}

// The error text of a DevTools reply, empty when the command succeeded.
std::string ReplyError(const nlohmann::json& reply) {
    if (!reply.contains("error")) {
        return {};
    }
    const nlohmann::json& error = Field(reply, "error");
    // value() falls back only when the key is missing. A value of the wrong type throws, which
    // Pump catches around Dispatch.
    std::string text = error.value("message", std::string("unknown error"));
    std::string data = error.value("data", std::string());
    if (!data.empty()) {
        text += " (" + data + ")";
    }
    return text;
}

// Prefers the exception's own description, which for an Error object holds its message and stack.
// A thrown plain string has none, so the general text is used instead.
std::string ExceptionText(const nlohmann::json& details) {
    std::string description = Field(details, "exception").value("description", std::string());
    if (!description.empty()) {
        return description;
    }
    return details.value("text", std::string("unknown exception"));
}

// What DevTools needs to imitate a key. `key` serves as both its key and its code name, which are
// the same for the keys listed here; `code` is the Windows virtual key code, and `text` is what
// the key types, empty for none.
struct KeyInfo {
    const char* key;
    int code;
    const char* text;
};

KeyInfo Describe(ChromiumWebView::Key key) {
    using K = ChromiumWebView::Key;
    switch (key) {
        case K::Backspace:
            return {"Backspace", 8, ""};
        case K::Enter:
            // The carriage return makes PressKey send a key press that carries text, which is what
            // lets Enter break a line or submit a form.
            return {"Enter", 13, "\r"};
        case K::Tab:
            return {"Tab", 9, ""};
        case K::Escape:
            return {"Escape", 27, ""};
        case K::Delete:
            return {"Delete", 46, ""};
        case K::ArrowLeft:
            return {"ArrowLeft", 37, ""};
        case K::ArrowRight:
            return {"ArrowRight", 39, ""};
        case K::ArrowUp:
            return {"ArrowUp", 38, ""};
        case K::ArrowDown:
            return {"ArrowDown", 40, ""};
        case K::Home:
            return {"Home", 36, ""};
        case K::End:
            return {"End", 35, ""};
    }
    return {"Unidentified", 0, ""};
}

// The bit each button has in DevTools' `buttons` mask. pressedButtons_ combines them, so left and
// right held together give 3.
int ButtonBit(ChromiumWebView::MouseButton button) {
    switch (button) {
        case ChromiumWebView::MouseButton::Left:
            return 1;
        case ChromiumWebView::MouseButton::Right:
            return 2;
        case ChromiumWebView::MouseButton::Middle:
            return 4;
    }
    return 0;
}

const char* ButtonName(ChromiumWebView::MouseButton button) {
    switch (button) {
        case ChromiumWebView::MouseButton::Left:
            return "left";
        case ChromiumWebView::MouseButton::Right:
            return "right";
        case ChromiumWebView::MouseButton::Middle:
            return "middle";
    }
    return "none";
}

}  // namespace

ChromiumWebView::ChromiumWebView(Settings settings) : settings_(std::move(settings)) {}

// Close may still answer waiting callbacks here, while the members it uses exist. It does nothing
// when the view is already down.
ChromiumWebView::~ChromiumWebView() {
    StopPumping();
    Close();
}

// A named browser is used or none: when it is not found the result is empty, with no fallback to
// the known names, so a mistyped setting is reported instead of hidden.
std::string ChromiumWebView::FindBrowser(const std::string& setting) {
    if (!setting.empty()) {
        return ChildProcess::FindProgram(setting);
    }
    for (const char* name : kBrowserNames) {
        std::string found = ChildProcess::FindProgram(name);
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

// Returns once the first command is queued; the rest of the start happens in reply handlers run by
// Pump. Failures are not returned but logged, and they leave the view in Down, from which it
// cannot be started again.
void ChromiumWebView::Init(const WebViewOptions& options) {
    if (phase_ != Phase::Idle) {
        Log::Warning("web view: Init called again; a web view starts only once");
        return;
    }
    options_ = options;
    if (!IsIdentifier(settings_.bindingName)) {
        Fail("the page-to-host function name '" + settings_.bindingName + "' is not a script identifier");
        return;
    }
    std::string error;
    if (!StartBrowser(error)) {
        Fail(error);
        return;
    }
    phase_ = Phase::Starting;
    // One deadline covers both Starting and Attaching. Pump compares it with the clock after
    // handling the messages at hand.
    startDeadline_ = std::chrono::steady_clock::now() + settings_.startTimeout;
    Send(
        "Target.getTargets", Json::object(),
        [this](const Json& reply) {
            std::string err = ReplyError(reply);
            if (!err.empty()) {
                Fail("the browser cannot list its pages: " + err);
                return;
            }
            const Json& result = Field(reply, "result");
            auto targets = result.find("targetInfos");
            if (targets == result.end() || !targets->is_array()) {
                Fail("the browser listed no pages");
                return;
            }
            // The browser is launched with a blank page, so normally one is listed. The first
            // target of type "page" is taken, and the others, such as workers, are passed over.
            for (const auto& target : *targets) {
                if (target.is_object() && target.value("type", "") == "page") {
                    AttachTo(target.value("targetId", ""));
                    return;
                }
            }
            // Reached when the list holds no page: one is opened, and the start goes on with its
            // id.
            Send(
                "Target.createTarget", {{"url", "about:blank"}},
                [this](const Json& created) {
                    std::string createError = ReplyError(created);
                    if (!createError.empty()) {
                        Fail("the browser cannot open a page: " + createError);
                        return;
                    }
                    AttachTo(Field(created, "result").value("targetId", ""));
                },
                false);
        },
        false);
}

// Finds the browser, makes a fresh profile directory, then builds the command line and
// environment. On false `error` holds the reason, and a directory made here is removed again.
bool ChromiumWebView::StartBrowser(std::string& error) {
    std::string browser = FindBrowser(settings_.browserPath);
    if (browser.empty()) {
        if (settings_.browserPath.empty()) {
            error =
                "no browser found (looked for chromium, chromium-browser and google-chrome on PATH); "
                "install chromium or name a browser with --browser PATH";
        } else {
            error = "the browser '" + settings_.browserPath + "' is not an executable file";
        }
        return false;
    }

    // Errors collected here are not read: if the cache directory is unusable, mkdtemp fails just
    // below and reports it.
    std::error_code ec;
    fs::path cache =
        settings_.cacheDirectory.empty() ? fs::temp_directory_path(ec) : fs::path(settings_.cacheDirectory);
    fs::create_directories(cache, ec);
    std::string pattern = (cache / "webview-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable, NUL-terminated
    // buffer. A new directory for each start keeps two views from sharing a profile.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        error = "cannot make the browser profile under '" + cache.string() + "': " + std::strerror(errno);
        return false;
    }
    profileDirectory_ = buffer.data();

    BrowserProcess::Launch launch;
    launch.program = browser;
    launch.outputPath = settings_.browserLogPath;
    if (settings_.headless) {
        launch.arguments.push_back("--headless");
    }
    // --remote-debugging-pipe makes Chromium read commands on fd 3 and answer on fd 4, the two
    // ends BrowserProcess speaks to; without it no command would be heard.
    for (const char* flag :
         {"--remote-debugging-pipe", "--no-first-run", "--no-default-browser-check",
          "--disable-background-networking", "--disable-component-update", "--disable-sync", "--disable-quic",
          "--disable-default-apps", "--disable-extensions", "--hide-scrollbars"}) {
        launch.arguments.push_back(flag);
    }
    launch.arguments.push_back("--user-data-dir=" + profileDirectory_ + "/profile");
    // Only the page's own files and localhost are reachable; every other host name fails to resolve.
    launch.arguments.push_back("--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE localhost");
    // WebRTC sends its packets past the request filter: with UDP allowed only through a proxy,
    // and no proxy, a page's peer connections reach nobody.
    launch.arguments.push_back("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    launch.arguments.push_back("--webrtc-ip-handling-policy=disable_non_proxied_udp");
    launch.arguments.push_back("--window-size=" + std::to_string(std::max(1, settings_.windowWidth)) + "," +
                               std::to_string(std::max(1, settings_.windowHeight)));
    // The browser's sandbox refuses to run as root.
    if (geteuid() == 0) {
        launch.arguments.push_back("--no-sandbox");
    }
    // This opens the page that Init then finds in the browser's target list.
    launch.arguments.push_back("about:blank");

    // The child inherits our environment except for these two variables. They are left out before
    // the new values are added, since with duplicates it would be unclear which one the browser
    // reads.
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("XDG_CACHE_HOME=", 0) != 0) {
            launch.environment.push_back(std::move(entry));
        }
    }
    launch.environment.push_back("XDG_CONFIG_HOME=" + profileDirectory_ + "/config");
    launch.environment.push_back("XDG_CACHE_HOME=" + profileDirectory_ + "/cache");

    if (!process_.Start(launch, error)) {
        fs::remove_all(profileDirectory_, ec);
        profileDirectory_.clear();
        return false;
    }
    Log::Info("web view: started " + browser + " (pid " + std::to_string(process_.pid()) + ")");
    return true;
}

// Sends one command without waiting. Returns its id, or 0 when no browser is running, in which
// case `onReply` is discarded and never called. Otherwise the handler stays in replies_ until its
// answer is dispatched or Shutdown clears the map.
int ChromiumWebView::Send(const std::string& method, Json params, ReplyHandler onReply, bool toPage) {
    if (!process_.IsRunning()) {
        return 0;
    }
    int id = nextId_++;
    Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
    // The session id addresses the command to the attached page. Without it the browser itself
    // answers, as Target and Browser commands need.
    if (toPage) {
        message["sessionId"] = sessionId_;
    }
    if (onReply) {
        replies_.emplace(id, std::move(onReply));
    }
    process_.Send(message.dump());
    return id;
}

void ChromiumWebView::AttachTo(const std::string& targetId) {
    phase_ = Phase::Attaching;
    targetId_ = targetId;
    // A page's main frame carries the id of its target.
    mainFrameId_ = targetId;
    // With `flatten`, the page's messages come over the same pipe marked with a sessionId, which
    // is how Dispatch recognises them, rather than wrapped inside other messages.
    Send(
        "Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}},
        [this](const Json& reply) {
            std::string err = ReplyError(reply);
            if (!err.empty()) {
                Fail("the browser refused to attach to its page: " + err);
                return;
            }
            // Must be stored before SetUpPage, whose commands are all addressed with it.
            sessionId_ = Field(reply, "result").value("sessionId", "");
            SetUpPage();
        },
        false);
}

// Sends the whole set-up in one go, without waiting for each reply. A refusal of any checked step
// fails the view; otherwise the last command's reply makes it ready.
void ChromiumWebView::SetUpPage() {
    // Builds a handler that fails the view when its command is refused. `what` is captured by
    // value because the handler runs in a later Pump, after this function has returned.
    auto check = [this](std::string what) {
        return [this, what](const Json& reply) {
            std::string err = ReplyError(reply);
            if (!err.empty()) {
                Fail("the browser refused " + what + ": " + err);
            }
        };
    };
    // Page events, among them the navigation and load events OnPageEvent relies on, are sent only
    // once this domain is enabled.
    Send("Page.enable", Json::object(), check("Page.enable"), true);
    // Bindings are installed only in pages whose runtime domain is on.
    Send("Runtime.enable", Json::object(), check("Runtime.enable"), true);
    // Every request waits for the host's word (Fetch.requestPaused), so the page stays in its own
    // directory.
    Send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*"}}})}}, check("Fetch.enable"), true);
    // Added before the first navigation, the binding is present in every document the page loads.
    Send("Runtime.addBinding", {{"name", settings_.bindingName}}, check("Runtime.addBinding"), true);
    if (!options_.userAgent.empty()) {
        Send("Emulation.setUserAgentOverride", {{"userAgent", options_.userAgent}}, check("the user agent"),
             true);
    }
    // Replies come in order, so this one's arrival means the page is set up.
    Send(
        "Runtime.runIfWaitingForDebugger", Json::object(),
        [this](const Json&) {
            // A view that has gone down in the meantime must not be brought back to Ready.
            if (phase_ == Phase::Attaching) {
                BecomeReady();
            }
        },
        true);
}

// Applies the size and zoom recorded so far, then runs the waiting calls in the order they were
// made. The size goes first so that a waiting LoadUrl lays its page out correctly from the start.
void ChromiumWebView::BecomeReady() {
    phase_ = Phase::Ready;
    ApplyViewport();
    if (textZoom_ != 100) {
        ApplyTextZoom();
    }
    while (!queued_.empty() && phase_ == Phase::Ready) {
        // Taken off the queue before it runs. Its `done` is dropped with it, because from here on
        // `run` is responsible for the answer.
        QueuedCall call = std::move(queued_.front());
        queued_.pop_front();
        call.run();
    }
}

// Runs the call now, queues it while the view is starting, or refuses it when the view is idle or
// down. `done` is used just for a call that never runs. A refusal waits in refused_ for the next
// Pump, so the caller is not called back from inside its own call.
void ChromiumWebView::WhenReady(std::function<void()> run, ScriptCallback done) {
    if (phase_ == Phase::Ready) {
        run();
    } else if (phase_ == Phase::Down || phase_ == Phase::Idle) {
        if (done) {
            refused_.push_back(
                {std::move(done), failed_ ? "the web view failed" : "the web view is not started"});
        } else {
            Log::Warning(std::string("web view: ignored a request to a view that is ") +
                         (phase_ == Phase::Idle ? "not started" : (failed_ ? "failed" : "closed")));
        }
    } else {
        queued_.push_back({std::move(run), std::move(done)});
    }
}

// Negative margins count as 0. The values are stored in every phase, and before Ready they wait
// for BecomeReady to apply them.
void ChromiumWebView::SetMargins(int left, int top, int right, int bottom) {
    marginLeft_ = std::max(0, left);
    marginTop_ = std::max(0, top);
    marginRight_ = std::max(0, right);
    marginBottom_ = std::max(0, bottom);
    if (phase_ == Phase::Ready) {
        ApplyViewport();
    }
}

void ChromiumWebView::SetWindowSize(int width, int height) {
    settings_.windowWidth = std::max(1, width);
    settings_.windowHeight = std::max(1, height);
    if (phase_ == Phase::Ready) {
        ApplyViewport();
    }
}

// The page's rectangle within the window. An 800 by 600 window with margins of 100 at the sides
// and 50 above and below gives a view at (100, 50) of 600 by 500. Margins wider than the window
// give a size of 1 rather than a negative one.
ChromiumWebView::Rect ChromiumWebView::ViewRect() const {
    Rect r;
    r.x = marginLeft_;
    r.y = marginTop_;
    r.width = std::max(1, settings_.windowWidth - marginLeft_ - marginRight_);
    r.height = std::max(1, settings_.windowHeight - marginTop_ - marginBottom_);
    return r;
}

void ChromiumWebView::ApplyViewport() {
    Rect r = ViewRect();
    // A scale factor of 1 makes one page pixel equal one window unit, so DispatchMouse has just
    // the margins to subtract.
    Send("Emulation.setDeviceMetricsOverride",
         {{"width", r.width}, {"height", r.height}, {"deviceScaleFactor", 1}, {"mobile", false}}, nullptr,
         true);
    const Settings::Insets& safe = settings_.safeArea;
    // The margins already keep the page away from part of the unsafe border, so only the remainder
    // is passed on: a top inset of 44 with a margin of 30 leaves 14, and with a margin of 50
    // leaves 0.
    Json insets = {{"top", std::max(0, safe.top - marginTop_)},
                   {"left", std::max(0, safe.left - marginLeft_)},
                   {"bottom", std::max(0, safe.bottom - marginBottom_)},
                   {"right", std::max(0, safe.right - marginRight_)}};
    if (insets["top"] != 0 || insets["left"] != 0 || insets["bottom"] != 0 || insets["right"] != 0) {
        // The page still shows without them, only closer to the notch.
        Send(
            "Emulation.setSafeAreaInsetsOverride", {{"insets", std::move(insets)}},
            [](const Json& reply) {
                std::string err = ReplyError(reply);
                if (!err.empty()) {
                    Log::Warning("web view: the browser cannot tell the page its safe area: " + err);
                }
            },
            true);
    }
    if (screencasting_) {
        // The picture's size limit is fixed when the screencast starts.
        Send("Page.stopScreencast", Json::object(), nullptr, true);
        screencasting_ = false;
    }
    // Starts the screencast again at the new size, provided it is still wanted.
    ApplyScreencast();
}

void ChromiumWebView::SetTextZoom(int percent) {
    if (percent <= 0) {
        Log::Warning("web view: ignored a text zoom of " + std::to_string(percent) + " percent");
        return;
    }
    textZoom_ = percent;
    if (phase_ == Phase::Ready) {
        ApplyTextZoom();
    }
}

void ChromiumWebView::ApplyTextZoom() {
    // Scales the default font sizes (16 and 13 pixels), which is what text sized relative to them follows.
    int standard = std::max(1, static_cast<int>(std::lround(16.0 * textZoom_ / 100.0)));
    // Rounds to the nearest pixel: at 150 percent the fixed size 19.5 becomes 20 and the standard
    // size becomes 24. The lower bound keeps a tiny zoom from giving a size of 0.
    int fixed = std::max(1, static_cast<int>(std::lround(13.0 * textZoom_ / 100.0)));
    Send(
        "Page.setFontSizes", {{"fontSizes", {{"standard", standard}, {"fixed", fixed}}}},
        [](const Json& reply) {
            std::string err = ReplyError(reply);
            if (!err.empty()) {
                Log::Warning("web view: cannot set the text zoom: " + err);
            }
        },
        true);
}

// Hiding stops the pictures, and CanTakeInput then turns input away. The page itself stays loaded
// and its scripts can still be run.
void ChromiumWebView::SetVisible(bool visible) {
    visible_ = visible;
    if (phase_ == Phase::Ready) {
        ApplyScreencast();
    }
}

// Compares what is wanted with what is running and sends a command only when they differ, so it
// can be called after any change of visibility or size.
void ChromiumWebView::ApplyScreencast() {
    bool wanted = settings_.screencast && visible_;
    if (wanted && !screencasting_) {
        Rect r = ViewRect();
        Json params = {{"format", settings_.screencastFormat},
                       {"maxWidth", r.width},
                       {"maxHeight", r.height},
                       {"everyNthFrame", 1}};
        // Quality has a meaning for JPEG alone; other formats are sent without it.
        if (settings_.screencastFormat == "jpeg") {
            params["quality"] = std::clamp(settings_.screencastQuality, 0, 100);
        }
        Send(
            "Page.startScreencast", std::move(params),
            [](const Json& reply) {
                std::string err = ReplyError(reply);
                if (!err.empty()) {
                    Log::Error("web view: cannot stream the page's pictures: " + err);
                }
            },
            true);
        // Set without waiting for the reply, so that a call made in between does not start a
        // second screencast.
        screencasting_ = true;
    } else if (!wanted && screencasting_) {
        Send("Page.stopScreencast", Json::object(), nullptr, true);
        screencasting_ = false;
    }
}

void ChromiumWebView::LoadUrl(const std::string& url) {
    WhenReady([this, url] {
        navigated_ = true;
        // Both addresses are set before the navigation is sent, because the request it causes is
        // paused and checked against pageDirectoryUrl_, and page messages are later checked
        // against pageUrl_.
        pageUrl_ = WithoutFragment(url);
        pageDirectoryUrl_ = pageUrl_.substr(0, pageUrl_.rfind('/') + 1);
        Send(
            "Page.navigate", {{"url", url}},
            [url](const Json& reply) {
                std::string err = ReplyError(reply);
                if (!err.empty()) {
                    Log::Error("web view: cannot load " + url + ": " + err);
                    return;
                }
                // The command can succeed although the navigation did not, for instance for a
                // missing file; the reason then stands in the result rather than in the reply's
                // error.
                std::string errorText = Field(reply, "result").value("errorText", "");
                if (!errorText.empty()) {
                    Log::Error("web view: loading " + url + " failed: " + errorText);
                }
            },
            true);
    });
}

// Runs a script whose value nobody wants: it is not sent back, and a failure goes to the log.
void ChromiumWebView::EvaluateJavaScript(const std::string& script) {
    WhenReady([this, script] {
        Send(
            "Runtime.evaluate", {{"expression", script}},
            [](const Json& reply) {
                std::string err = ReplyError(reply);
                if (!err.empty()) {
                    Log::Error("web view: cannot run a script: " + err);
                } else if (Field(reply, "result").contains("exceptionDetails")) {
                    Log::Error("web view: script failed: " +
                               ExceptionText(Field(Field(reply, "result"), "exceptionDetails")));
                }
            },
            true);
    });
}

void ChromiumWebView::EvaluateJavaScript(const std::string& script, ScriptCallback done) {
    // A closed view answers at once. One that failed or was never started goes through WhenReady,
    // which leaves the answer to the next Pump.
    if (phase_ == Phase::Down && !failed_) {
        if (done) {
            done({false, nullptr, "the web view is closed"});
        }
        return;
    }
    // Both functions below need the callback but only one of them will use it. Sharing it lets
    // either take it, without the two holding separate copies.
    auto shared = std::make_shared<ScriptCallback>(std::move(done));
    WhenReady(
        [this, script, shared] {
            // A reply never arrives before Send returns, so the id is in place by then.
            auto id = std::make_shared<int>(0);
            *id = Send(
                "Runtime.evaluate", {{"expression", script}, {"returnByValue", true}, {"awaitPromise", true}},
                [this, id](const Json& reply) { AnswerScript(*id, reply); }, true);
            // Kept apart from replies_, which Shutdown just clears, so that scripts still running
            // when the view goes down can be told so.
            scriptCallbacks_.emplace(*id, std::move(*shared));
        },
        [shared](const WebViewScriptResult& result) {
            if (*shared) {
                (*shared)(result);
            }
        });
}

// Turns the reply into one of three results: a refused command, a script that threw, or a value.
// An id with no entry has already been answered.
void ChromiumWebView::AnswerScript(int id, const Json& reply) {
    auto it = scriptCallbacks_.find(id);
    if (it == scriptCallbacks_.end()) {
        return;
    }
    // Removed from the map before it is called, so that a shutdown started by the callback cannot
    // answer it a second time.
    ScriptCallback callback = std::move(it->second);
    scriptCallbacks_.erase(it);
    WebViewScriptResult result;
    std::string err = ReplyError(reply);
    if (!err.empty()) {
        result.error = err;
    } else if (Field(reply, "result").contains("exceptionDetails")) {
        result.error = ExceptionText(Field(Field(reply, "result"), "exceptionDetails"));
    } else {
        result.ok = true;
        // An undefined result carries no value, so the caller receives a JSON null with ok set.
        result.value = Field(Field(reply, "result"), "result").value("value", Json());
    }
    // Kept as the last step, since the callback may destroy the view.
    if (callback) {
        callback(result);
    }
}

void ChromiumWebView::Pump() {
    // This copy of the shared flag outlives the view, so it can still be read after a callback has
    // destroyed it.
    auto alive = alive_;
    if (!refused_.empty()) {
        // Taken out first, so that a refusal caused by one of these callbacks waits for the next
        // Pump instead of changing the list being walked.
        auto refused = std::move(refused_);
        refused_.clear();
        for (auto& [done, reason] : refused) {
            done({false, nullptr, reason});
            if (!*alive) {
                return;
            }
        }
    }
    if (!process_.IsRunning()) {
        return;
    }
    // A zero timeout sends what the pipe takes now and never holds up the caller.
    process_.Flush(std::chrono::milliseconds(0));
    // Read before taking messages: the reader marks the end only after queueing all it received.
    bool disconnected = process_.IsDisconnected();
    std::vector<std::string> messages;
    process_.TakeMessages(messages);
    size_t dropped = 0;
    for (const auto& text : messages) {
        Json message;
        try {
            message = ParseJsonBounded<Json>(text, false);
        } catch (const JsonTooDeep& e) {
            Log::Warning(std::string("web view: ignored a message of the browser: ") + e.what());
            continue;
        }
        if (message.is_discarded() || !message.is_object()) {
            Log::Warning("web view: the browser sent a message that is not a JSON object");
            continue;
        }
        // Only messages the page sends through the binding are limited. Replies and other events
        // are kept whatever their number, because the start-up chain and waiting scripts depend on
        // them.
        if (message.value("method", "") == "Runtime.bindingCalled") {
            if (waitingPageMessages_ >= kMaxWaitingPageMessages) {
                ++dropped;
                continue;
            }
            ++waitingPageMessages_;
        }
        received_.push_back(std::move(message));
    }
    if (dropped > 0) {
        Log::Warning("web view: dropped " + std::to_string(dropped) + " page message(s): " +
                     std::to_string(kMaxWaitingPageMessages) + " were already waiting");
    }
    int pageMessages = 0;
    while (!received_.empty()) {
        const bool pageMessage = received_.front().value("method", "") == "Runtime.bindingCalled";
        // Bounds the work a talkative page can cause in one round. With a limit of 2, the third
        // page message ends the loop; it and everything behind it stay in received_, in order, for
        // the next Pump.
        if (pageMessage && ++pageMessages > kMaxPageMessagesPerPump) {
            break;
        }
        Json message = std::move(received_.front());
        received_.pop_front();
        if (pageMessage) {
            --waitingPageMessages_;
        }
        // A field of an unexpected type costs this one message, not the view.
        try {
            Dispatch(message);
        } catch (const Json::exception& e) {
            Log::Warning(std::string("web view: cannot read a message from the browser: ") + e.what());
        }
        // The flag is tested first, because phase_ is a member and may be gone.
        if (!*alive || phase_ == Phase::Down) {
            return;
        }
    }
    // An exit is reported only when the backlog is empty, so whatever the browser sent before it
    // ended is still handled.
    if (disconnected && received_.empty()) {
        Fail("the browser exited unexpectedly");
        return;
    }
    if ((phase_ == Phase::Starting || phase_ == Phase::Attaching) &&
        std::chrono::steady_clock::now() > startDeadline_) {
        Fail("the browser did not get its page ready within " +
             std::to_string(settings_.startTimeout.count()) + " ms");
        return;
    }
    // Sends what the handlers above have queued, so their commands do not wait for the next Pump.
    process_.Flush(std::chrono::milliseconds(0));
}

// A message with an integer id answers one of our commands; any other is an event. Events count
// when they bear the page's session, and from the browser itself just the news that this page was
// detached.
void ChromiumWebView::Dispatch(const Json& message) {
    auto id = message.find("id");
    if (id != message.end() && id->is_number_integer()) {
        auto it = replies_.find(id->get<int>());
        if (it != replies_.end()) {
            // Moved out and erased first, because the handler may add to replies_ through Send or
            // clear it through Fail.
            ReplyHandler handler = std::move(it->second);
            replies_.erase(it);
            handler(message);
        }
        return;
    }
    std::string method = message.value("method", "");
    const Json& params = Field(message, "params");
    std::string session = message.value("sessionId", "");
    if (!sessionId_.empty() && session == sessionId_) {
        OnPageEvent(method, params);
    } else if (session.empty() && method == "Target.detachedFromTarget" &&
               params.value("sessionId", "") == sessionId_ && !sessionId_.empty()) {
        Fail("the browser closed the page");
    }
}

void ChromiumWebView::OnPageEvent(const std::string& method, const Json& params) {
    if (method == "Runtime.bindingCalled") {
        if (params.value("name", "") != settings_.bindingName) {
            return;
        }
        // The call names a script context, which defaultContexts_ maps to its frame. Contexts not
        // recorded there, or a missing id read as -1, are turned away with the frames.
        auto context = defaultContexts_.find(params.value("executionContextId", -1));
        if (context == defaultContexts_.end() || context->second != mainFrameId_) {
            // Only the page's own top-level document speaks for the page, never a frame inside it.
            Log::Warning("web view: dropped a message from a frame other than the page");
            return;
        }
        // The main frame may have moved on to another document since LoadUrl, so its address must
        // still be the one the host asked for, fragment aside.
        if (pageUrl_.empty() || documentUrl_ != pageUrl_) {
            Log::Warning("web view: dropped a message from a document other than the page (" +
                         (documentUrl_.empty() ? std::string("an error page") : documentUrl_) + ")");
            return;
        }
        // Called through a copy, so the function object survives even if the callback destroys the
        // view and its options.
        if (auto callback = options_.onMessage) {
            callback(params.value("payload", ""));
        }
    } else if (method == "Page.loadEventFired") {
        // The blank page the browser starts with is not one the host asked for.
        if (navigated_) {
            if (auto callback = options_.onLoaded) {
                callback(currentUrl_);
            }
        }
    } else if (method == "Page.frameNavigated") {
        const Json& frame = Field(params, "frame");
        // A frame with a parent is embedded in the page and leaves these addresses alone.
        if (!frame.contains("parentId")) {
            mainFrameId_ = frame.value("id", mainFrameId_);
            // DevTools reports the fragment separately. It is put back for onLoaded, while
            // documentUrl_ goes without it to be comparable with pageUrl_.
            currentUrl_ = frame.value("url", "") + frame.value("urlFragment", "");
            // An error page carries the address that failed; it is not that document.
            documentUrl_ = frame.contains("unreachableUrl") ? "" : WithoutFragment(frame.value("url", ""));
        }
    } else if (method == "Fetch.requestPaused") {
        // A paused request stays pending until it is answered, so each one is either continued or
        // failed below.
        const std::string requestId = params.value("requestId", "");
        const std::string url = Field(params, "request").value("url", "");
        // A data: address carries its own content and needs no access elsewhere. As a document,
        // however, it would replace the page, so there it gets no exception.
        const bool inlineData = url.rfind("data:", 0) == 0 && params.value("resourceType", "") != "Document";
        if (inlineData || (!pageDirectoryUrl_.empty() && url.rfind(pageDirectoryUrl_, 0) == 0)) {
            Send("Fetch.continueRequest", {{"requestId", requestId}}, nullptr, true);
        } else {
            Log::Warning("web view: refused " + url + ": outside the page's directory");
            Send("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "BlockedByClient"}}, nullptr,
                 true);
        }
    } else if (method == "Runtime.executionContextCreated") {
        const Json& context = Field(params, "context");
        const Json& aux = Field(context, "auxData");
        // A frame can also have isolated script contexts. They are not recorded, so their calls to
        // the binding are dropped.
        if (aux.value("isDefault", false)) {
            defaultContexts_[context.value("id", -1)] = aux.value("frameId", "");
        }
    } else if (method == "Runtime.executionContextDestroyed") {
        defaultContexts_.erase(params.value("executionContextId", -1));
    } else if (method == "Runtime.executionContextsCleared") {
        defaultContexts_.clear();
    } else if (method == "Page.screencastFrame") {
        // Acknowledged before decoding, even if the picture is then dropped, because the browser
        // holds further frames back until earlier ones are acknowledged. This sessionId is the
        // number of the frame, not the page's session.
        Send("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}}, nullptr, true);
        // Decoded into a local first, so a damaged picture leaves the previous one in frame_ as it
        // was.
        std::string bytes;
        if (!Base64::TryDecode(params.value("data", ""), bytes)) {
            Log::Warning("web view: dropped a page picture that is not Base64");
            return;
        }
        const Json& meta = Field(params, "metadata");
        frame_.bytes.assign(bytes.begin(), bytes.end());
        frame_.format = settings_.screencastFormat;
        frame_.width = static_cast<int>(std::lround(meta.value("deviceWidth", 0.0)));
        frame_.height = static_cast<int>(std::lround(meta.value("deviceHeight", 0.0)));
        // Raised after the picture is stored, so a changed number tells a reader that there is a
        // new one.
        ++frame_.serial;
    } else if (method == "Runtime.exceptionThrown") {
        Log::Warning("web view: page error: " + ExceptionText(Field(params, "exceptionDetails")));
    } else if (method == "Inspector.targetCrashed") {
        Fail("the page crashed");
    }
}

// Input that arrives before Ready or while hidden is dropped, not queued, so it cannot act on the
// page later.
bool ChromiumWebView::CanTakeInput() const {
    return phase_ == Phase::Ready && visible_;
}

// Takes window coordinates and subtracts the margins: with a left margin of 100, x = 130 reaches
// the page as 30. Entries in `extra` are added last and replace one of the same name.
void ChromiumWebView::DispatchMouse(const std::string& type, double x, double y, const std::string& button,
                                    Json extra) {
    Json params = {{"type", type},
                   {"x", x - marginLeft_},
                   {"y", y - marginTop_},
                   {"button", button},
                   {"buttons", pressedButtons_}};
    for (auto& [key, value] : extra.items()) {
        params[key] = value;
    }
    Send("Input.dispatchMouseEvent", std::move(params), nullptr, true);
}

void ChromiumWebView::MouseMove(double x, double y) {
    if (CanTakeInput()) {
        DispatchMouse("mouseMoved", x, y, "none", Json::object());
    }
}

void ChromiumWebView::MouseButtonEvent(double x, double y, MouseButton button, bool pressed) {
    if (!CanTakeInput()) {
        return;
    }
    // The mask is updated before the event is sent, so a press includes its own button and a
    // release no longer does. Pressing right while left is held goes from 1 to 3, and releasing
    // left then leaves 2.
    if (pressed) {
        pressedButtons_ |= ButtonBit(button);
    } else {
        pressedButtons_ &= ~ButtonBit(button);
    }
    DispatchMouse(pressed ? "mousePressed" : "mouseReleased", x, y, ButtonName(button), {{"clickCount", 1}});
}

void ChromiumWebView::MouseWheel(double x, double y, double deltaX, double deltaY) {
    if (CanTakeInput()) {
        DispatchMouse("mouseWheel", x, y, "none", {{"deltaX", deltaX}, {"deltaY", deltaY}});
    }
}

// Enters the text as an input method would, without key events, so characters that no key produces
// work too.
void ChromiumWebView::InsertText(const std::string& text) {
    if (CanTakeInput() && !text.empty()) {
        Send("Input.insertText", {{"text", text}}, nullptr, true);
    }
}

// Sends a press and its release together; a key cannot be held down through this call.
void ChromiumWebView::PressKey(Key key) {
    if (!CanTakeInput()) {
        return;
    }
    KeyInfo info = Describe(key);
    std::string text = info.text;
    // DevTools expects "keyDown" for a key that produces text and "rawKeyDown" for one that does
    // not. Of the keys in Describe, Enter alone takes the first form.
    Json down = {{"type", text.empty() ? "rawKeyDown" : "keyDown"},
                 {"key", info.key},
                 {"code", info.key},
                 {"windowsVirtualKeyCode", info.code},
                 {"nativeVirtualKeyCode", info.code}};
    if (!text.empty()) {
        down["text"] = text;
        down["unmodifiedText"] = text;
    }
    Send("Input.dispatchKeyEvent", std::move(down), nullptr, true);
    Send("Input.dispatchKeyEvent",
         {{"type", "keyUp"},
          {"key", info.key},
          {"code", info.key},
          {"windowsVirtualKeyCode", info.code},
          {"nativeVirtualKeyCode", info.code}},
         nullptr, true);
}

// failed_ is set before Shutdown because callbacks run there may use the view again, and WhenReady
// words its refusal by it. Callers return straight afterwards, as one of those callbacks may have
// destroyed the view.
void ChromiumWebView::Fail(const std::string& reason) {
    Log::Error("web view: " + reason);
    failed_ = true;
    Shutdown(false, "the web view failed");
}

// Calling it again, or after a failure, does nothing.
void ChromiumWebView::Close() {
    if (phase_ == Phase::Down) {
        return;
    }
    Shutdown(true, "the web view is closed");
}

// Stops the browser, removes its files, then answers whoever is waiting, in that order. `reason`
// becomes the error text of each unanswered script. Entries in refused_ are left for Pump.
void ChromiumWebView::Shutdown(bool orderly, const std::string& reason) {
    phase_ = Phase::Down;
    if (process_.IsRunning()) {
        // An orderly end asks the browser to close, allows up to a second for the request to
        // leave, and waits up to closeTimeout for the exit. After a failure the browser gets just
        // 200 ms before it is killed.
        if (orderly && !process_.IsDisconnected()) {
            Send("Browser.close", Json::object(), nullptr, false);
            process_.Flush(std::chrono::milliseconds(1000));
            process_.Stop(settings_.closeTimeout);
        } else {
            process_.Stop(std::chrono::milliseconds(orderly ? 1000 : 200));
        }
        Log::Info("web view: the browser (pid " + std::to_string(process_.pid()) + ") has ended");
    }
    // Removed only once the process has ended, since a running browser would still be writing
    // there.
    if (!profileDirectory_.empty()) {
        std::error_code ec;
        fs::remove_all(profileDirectory_, ec);
        if (ec) {
            Log::Warning("web view: cannot remove the browser profile " + profileDirectory_ + ": " +
                         ec.message());
        }
        profileDirectory_.clear();
    }
    // Plain reply handlers are dropped without being called; they serve the view itself, and no
    // host is waiting on them.
    replies_.clear();
    screencasting_ = false;
    // Callers are told last, so a callback that looks at the view sees it down.
    auto alive = alive_;
    // Both lists move into locals, so the loops below touch no member and a callback that uses the
    // view cannot disturb them.
    auto scripts = std::move(scriptCallbacks_);
    scriptCallbacks_.clear();
    auto queued = std::move(queued_);
    queued_.clear();
    for (auto& [id, done] : scripts) {
        if (done) {
            done({false, nullptr, reason});
            if (!*alive) {
                return;
            }
        }
    }
    for (auto& call : queued) {
        // Calls such as LoadUrl have no `done` and are dropped without notice.
        if (call.done) {
            call.done({false, nullptr, reason});
            if (!*alive) {
                return;
            }
        }
    }
}

}  // namespace engine
