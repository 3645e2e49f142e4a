/*
 * Shows served pages in iframes and passes text and scripts between them and the game. The
 * embedded JavaScript functions keep one record per handle in the browser, and Views() maps the
 * same handle to its C++ object. What the page sends enters through stockroom_frame_event and is
 * only queued by Received; Pump later runs the callbacks. Init must come first, because without a
 * handle loads and layout changes are ignored and scripts fail. Close removes both records and
 * fails the scripts still waiting.
 */
#include "engine/webview/browser/IframeWebView.h"

#include <emscripten.h>

#include <cstdlib>
#include <exception>
#include <utility>

#include "engine/platform/Directories.h"
#include "engine/platform/WebRequest.h"
#include "engine/serial/JsonDepth.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The pointers are not owned. An entry lasts from Init to Close, so an event that arrives for a
// closed view finds nothing and is dropped.
std::map<int, IframeWebView*>& Views() {
    static std::map<int, IframeWebView*> views;
    return views;
}

int nextHandle = 1;

// clang-format off
// One listener for every frame: a message counts only when it comes from a frame's own window,
// carries the secret of that frame's current load and has the bridge's form. Scripts posted before
// the bridge said it is ready wait for it.
EM_JS(void, FrameCreate, (int handle), {
    if (!Module.stockroomFrames) {
        Module.stockroomFrames = new Map();
        const send = (handle, kind, id, ok, text) => {
            const copy = allocateUTF8(text);
            try {
                _stockroom_frame_event(handle, kind, id, ok, copy);
            } finally {
                _free(copy);
            }
        };
        Module.stockroomFrameSend = send;
        window.addEventListener(
            "message", event => {
                // (No destructuring: emscripten's own JS tools do not read it.)
                for (const entry of Module.stockroomFrames) {
                    const handle = entry[0];
                    const frame = entry[1];
                    if (!frame.iframe || event.source !== frame.iframe.contentWindow) {
                        continue;
                    }
                    const data = event.data;
                    if (!data || typeof data !== "object" || data.token !== frame.token || !frame.token) {
                        // A window belongs to one frame, so once the source has matched, no other
                        // entry needs checking. An empty token is refused even when both sides are
                        // empty.
                        return;
                    }
                    if (data.kind === "ready") {
                        frame.ready = true;
                        // splice(0) empties the list as it hands it over, so each waiting script
                        // is sent once, in the order it was queued.
                        frame.waiting.splice(0).forEach(post => post());
                    } else if (data.kind === "message" && typeof data.text === "string") {
                        send(handle, 1, 0, 1, data.text);
                    } else if (data.kind === "result" &&
                                              Number.isInteger(data.id)&& typeof data.text === "string") {
                        send(handle, 3, data.id, data.ok ? 1 : 0, data.text);
                    }
                    return;
                }
            });
    }
    Module.stockroomFrames.set(
        handle,
        {iframe : null, token : "", ready : false, waiting : [], visible : true, margins : [ 0, 0, 0, 0 ]});
});

// Builds a new iframe for each load, so neither the old window nor the old token matches
// afterwards. The token is 16 random bytes written as 32 hex digits, padded so that byte 10 gives
// "0a". It travels with the binding name in the address fragment, which browsers do not send to
// the server. The layout is applied before the iframe is attached, so that it first appears in
// position.
EM_JS(void, FrameLoad, (int handle, const char* address, const char* binding), {
    const frame = Module.stockroomFrames.get(handle);
    if (!frame) {
        return;
    }
    if (frame.iframe) {
        frame.iframe.remove();
    }
    const secret = new Uint8Array(16);
    crypto.getRandomValues(secret);
    frame.token = Array.from(secret, b => b.toString(16).padStart(2, "0")).join("");
    frame.ready = false;
    const iframe = document.createElement("iframe");
    iframe.className = "stockroom-page";
    iframe.setAttribute("sandbox", "allow-scripts");
    iframe.setAttribute("referrerpolicy", "no-referrer");
    iframe.setAttribute("allow", "camera 'none'; microphone 'none'; geolocation 'none'");
    iframe.addEventListener("load", () => Module.stockroomFrameSend(handle, 2, 0, 1, ""));
    iframe.src = UTF8ToString(address) + "#host=" + encodeURIComponent(UTF8ToString(binding)) +
                 "&token=" + frame.token;
    frame.iframe = iframe;
    Module.stockroomFrameLayout(handle);
    document.body.appendChild(iframe);
});

// Margins arrive in window pixels and are divided into CSS pixels: at a devicePixelRatio of 2, a
// margin of 100 becomes 50px. With no iframe yet this returns early, and the stored values take
// effect when FrameLoad calls it.
EM_JS(void, FrameLayoutInstall, (), {
    Module.stockroomFrameLayout = handle => {
        const frame = Module.stockroomFrames.get(handle);
        if (!frame || !frame.iframe) {
            return;
        }
        const ratio = window.devicePixelRatio || 1;
        const css = frame.margins.map(m => m / ratio + "px");
        Object.assign(frame.iframe.style, {
            left : css[0],
            top : css[1],
            right : css[2],
            bottom : css[3],
            width : "auto",
            height : "auto",
            display : frame.visible ? "block" : "none"
        });
    };
});

EM_JS(void, FrameSetLayout, (int handle, int left, int top, int right, int bottom, int visible), {
    const frame = Module.stockroomFrames.get(handle);
    if (frame) {
        frame.margins = [ left, top, right, bottom ];
        frame.visible = visible !== 0;
        Module.stockroomFrameLayout(handle);
    }
});

// Margins are kept on the page's side; only the visibility changes here.
EM_JS(void, FrameSetVisible, (int handle, int visible), {
    const frame = Module.stockroomFrames.get(handle);
    if (frame) {
        frame.visible = visible !== 0;
        Module.stockroomFrameLayout(handle);
    }
});

// Resolved against the document's base, so a game page at /play/index.html gives /play/page/. The
// string is on the heap and the caller must free it.
EM_JS(char*, ServedFolderAddress, (), { return allocateUTF8(new URL("page/", document.baseURI).href); });

// The script text is copied at once, since the closure may run after the caller's buffer is gone.
// A sandboxed frame without allow-same-origin has an opaque origin that cannot be named as a
// target, hence the "*"; the message still goes only to that frame's window.
EM_JS(void, FramePost, (int handle, int id, const char* script), {
    const frame = Module.stockroomFrames.get(handle);
    if (!frame) {
        return;
    }
    const script_ = UTF8ToString(script);
    // The secret is read when the script is sent: one that waited for a new load carries that load's.
    const post = () => frame.iframe && frame.iframe.contentWindow &&
                       frame.iframe.contentWindow.postMessage(
                           {stockroom: true, token: frame.token, kind: "eval", id: id, script: script_}, "*");
    // Before the page is loaded and ready (its files may still be on their way) it waits.
    if (frame.iframe && frame.ready) {
        post();
    } else {
        frame.waiting.push(post);
    }
});

EM_JS(void, FrameRemove, (int handle), {
    const frame = Module.stockroomFrames.get(handle);
    if (frame && frame.iframe) {
        frame.iframe.remove();
    }
    Module.stockroomFrames.delete(handle);
});
// clang-format on

}  // namespace

std::string IframeWebView::ServedFolder() {
    char* address = ServedFolderAddress();
    std::string folder = address != nullptr ? address : "";
    std::free(address);
    return folder;
}

IframeWebView::IframeWebView(std::string bindingName) : bindingName_(std::move(bindingName)) {}

IframeWebView::~IframeWebView() {
    Close();
}

void IframeWebView::Init(const WebViewOptions& options) {
    // A second call changes nothing, the options included. Close leaves handle_ set, so a view
    // closed after its start cannot be started again.
    if (handle_ != 0) {
        return;
    }
    options_ = options;
    handle_ = nextHandle++;
    Views()[handle_] = this;
    FrameLayoutInstall();
    FrameCreate(handle_);
    initialized_ = true;
}

void IframeWebView::SetMargins(int left, int top, int right, int bottom) {
    if (handle_ != 0 && !closed_) {
        FrameSetLayout(handle_, left, top, right, bottom, 1);
    }
}

void IframeWebView::SetTextZoom(int) {}

void IframeWebView::SetVisible(bool visible) {
    if (handle_ != 0 && !closed_) {
        FrameSetVisible(handle_, visible ? 1 : 0);
    }
}

// With the directory "X/page", the address "X/page/a/b.html" gives "page/a/b.html". The slash
// added to the prefix keeps "X/pages/b.html" from matching.
std::string IframeWebView::ServedAddress(const std::string& url, const std::string& copyDirectoryUrl) {
    std::string prefix = copyDirectoryUrl;
    if (prefix.empty() || prefix.back() != '/') {
        prefix += '/';
    }
    // An address equal to the prefix names no file and is refused. The size test also guarantees
    // that `rest` has a first character to examine below.
    if (url.size() <= prefix.size() || url.compare(0, prefix.size(), prefix) != 0) {
        return {};
    }
    std::string rest = url.substr(prefix.size());
    if (rest.find("..") != std::string::npos || rest.find(':') != std::string::npos || rest.front() == '/') {
        return {};
    }
    return "page/" + rest;
}

void IframeWebView::LoadUrl(const std::string& url) {
    if (handle_ == 0 || closed_) {
        return;
    }
    const std::string served = ServedAddress(url, WebRequest::FileUrl(Directories::Cache() / "page"));
    if (served.empty()) {
        Log::Warning("web view: refused to load " + Log::Shortened(url, 256) +
                     ": the page may show only its own files");
        return;
    }
    // Scripts not yet run wait for the new page, as they would for the first.
    url_ = url;
    // The frame gets the served path, while url_ keeps the caller's address for onLoaded to
    // report. A refused address has returned earlier, leaving the current page and url_ as they
    // were.
    FrameLoad(handle_, served.c_str(), bindingName_.c_str());
}

void IframeWebView::EvaluateJavaScript(const std::string& script) {
    EvaluateJavaScript(script, [](const WebViewScriptResult& result) {
        if (!result.ok) {
            Log::Warning("web view: a script failed: " + Log::Shortened(result.error, 1024));
        }
    });
}

void IframeWebView::EvaluateJavaScript(const std::string& script, ScriptCallback done) {
    // With no live frame to answer, the error is delivered before this call returns, not from
    // Pump.
    if (handle_ == 0 || closed_) {
        if (done) {
            done({false, nullptr, "the web view is closed"});
        }
        return;
    }
    const int id = nextScript_++;
    scripts_[id] = std::move(done);
    FramePost(handle_, id, script.c_str());
}

void IframeWebView::FailScripts(const std::string& why) {
    std::map<int, ScriptCallback> waiting;
    // Swapped out first, so a callback that calls back into the view cannot disturb the map being
    // walked.
    waiting.swap(scripts_);
    for (auto& [id, done] : waiting) {
        if (done) {
            done({false, nullptr, why});
        }
    }
}

void IframeWebView::Close() {
    if (closed_) {
        return;
    }
    // Set before the callbacks in FailScripts run: one that calls Close again returns at once, and
    // one that submits a script gets an error instead of a place in scripts_.
    closed_ = true;
    events_.clear();
    if (handle_ != 0) {
        Views().erase(handle_);
        FrameRemove(handle_);
    }
    FailScripts("the web view was closed");
}

void IframeWebView::Received(int kind, int id, bool ok, std::string text) {
    if (closed_) {
        return;
    }
    // Only page messages are dropped, since losing a result would leave its callback waiting. The
    // count covers every kind of event: 200 messages and 56 results already fill the queue.
    if (kind == kMessage && events_.size() >= kMaxWaitingMessages) {
        if (!dropping_) {
            Log::Warning("web view: the page sends faster than the game reads; messages past " +
                         std::to_string(kMaxWaitingMessages) + " waiting are dropped");
            dropping_ = true;
        }
        return;
    }
    events_.push_back({kind, id, ok, std::move(text)});
}

void IframeWebView::Pump() {
    std::shared_ptr<bool> alive = alive_;
    int messages = 0;
    while (!events_.empty() && !closed_) {
        // The ninth message stops the loop while still queued, and whatever is behind it waits
        // too, which keeps the order. Loads and results are not counted. Twenty messages alone
        // take three calls: 8, 8 and 4.
        if (events_.front().kind == kMessage && ++messages > kMaxPageMessagesPerPump) {
            break;
        }
        Event event = std::move(events_.front());
        events_.pop_front();
        if (event.kind == kMessage) {
            if (options_.onMessage) {
                options_.onMessage(event.text);
            }
        } else if (event.kind == kLoaded) {
            if (options_.onLoaded) {
                options_.onLoaded(url_);
            }
        } else if (event.kind == kResult) {
            auto found = scripts_.find(event.id);
            if (found == scripts_.end()) {
                continue;
            }
            ScriptCallback done = std::move(found->second);
            // Erased before the callback runs, so a Close from inside it cannot answer the same
            // script twice.
            scripts_.erase(found);
            WebViewScriptResult result;
            result.ok = event.ok;
            if (event.ok) {
                try {
                    result.value = ParseJsonBounded<nlohmann::json>(event.text, true);
                } catch (const std::exception& e) {
                    // A value that cannot be parsed turns a successful script into a failed one,
                    // so the exception does not leave Pump.
                    result.ok = false;
                    result.error = std::string("the script's value cannot be read: ") + e.what();
                }
            } else {
                result.error = event.text;
            }
            if (done) {
                done(result);
            }
        }
        // Checked through the local copy of the flag, before the loop condition reads members that
        // are gone if a callback destroyed the view.
        if (!*alive) {
            return;
        }
    }
    if (events_.size() < kMaxWaitingMessages) {
        dropping_ = false;
    }
}

}  // namespace engine

// C linkage fixes the name the JavaScript side calls, and KEEPALIVE keeps the linker from removing
// a function that no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void stockroom_frame_event(int handle, int kind, int id, int ok,
                                                           const char* text) {
    auto& views = engine::Views();
    if (auto found = views.find(handle); found != views.end()) {
        found->second->Received(kind, id, ok != 0, text != nullptr ? text : "");
    }
}
