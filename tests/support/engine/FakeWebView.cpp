/*
 * Stands in for a web view by recording what it is asked to do and answering only when pumped.
 * Navigations and scripts are kept in lists, and injected messages and page loads wait in a queue.
 * Pump first answers the waiting scripts, through the responder if one is set, then hands the
 * events to the callbacks given to Init.
 */
#include "support/engine/FakeWebView.h"

#include <utility>

namespace engine {

FakeWebView::FakeWebView(std::string bindingName, bool initializeOnInit)
    : bindingName_(std::move(bindingName)), initializeOnInit_(initializeOnInit) {}

FakeWebView::~FakeWebView() {
    StopPumping();
    // A subclass is gone by now: this class's own Close is the one that can run.
    FakeWebView::Close();
}

void FakeWebView::Init(const WebViewOptions& options) {
    ++initCount_;
    options_ = options;
    if (initializeOnInit_) {
        initialized_ = true;
    }
}

void FakeWebView::SetMargins(int left, int top, int right, int bottom) {
    margins_ = {left, top, right, bottom};
}

void FakeWebView::LoadUrl(const std::string& url) {
    if (!closed_) {
        navigations_.push_back(url);
    }
}

void FakeWebView::EvaluateJavaScript(const std::string& script) {
    if (!closed_) {
        scripts_.push_back(script);
    }
}

void FakeWebView::EvaluateJavaScript(const std::string& script, ScriptCallback done) {
    if (closed_) {
        if (done) {
            done({false, nullptr, "the web view is closed"});
        }
        return;
    }
    scripts_.push_back(script);
    pendingScripts_.push_back({script, std::move(done)});
}

void FakeWebView::Close() {
    if (closed_) {
        return;
    }
    // Set before the callbacks run, so a script sent from one of them is refused at once and a
    // nested Close returns early.
    closed_ = true;
    events_.clear();
    FailPendingScripts("the web view is closed");
}

void FakeWebView::MarkFailed() {
    failed_ = true;
    initialized_ = false;
}

void FakeWebView::InjectMessage(std::string message) {
    events_.push_back({false, std::move(message)});
}

void FakeWebView::InjectLoaded(std::string url) {
    events_.push_back({true, std::move(url)});
}

void FakeWebView::FailPendingScripts(const std::string& reason) {
    // Moved out first, so callbacks may touch the member queue without disturbing this loop.
    auto pending = std::move(pendingScripts_);
    pendingScripts_.clear();
    for (auto& p : pending) {
        if (p.done) {
            p.done({false, nullptr, reason});
        }
    }
}

void FakeWebView::Pump() {
    // This copy can still be read after a callback has destroyed the view; the members cannot.
    auto alive = alive_;
    // Only what was pending when this pump began; anything a callback queues waits for the next one.
    size_t scriptCount = pendingScripts_.size();
    size_t eventCount = events_.size();
    // Rechecks closed_ each round because a callback may call Close, which empties the queues and
    // would leave front() nothing to return.
    for (size_t i = 0; i < scriptCount && !closed_; ++i) {
        PendingScript p = std::move(pendingScripts_.front());
        pendingScripts_.pop_front();
        WebViewScriptResult result;
        if (failed_) {
            result = {false, nullptr, "the web view failed"};
        } else if (responder_) {
            result = responder_(p.script);
        } else {
            result.ok = true;
        }
        if (p.done) {
            p.done(result);
            if (!*alive) {
                return;
            }
        }
    }
    for (size_t i = 0; i < eventCount && !closed_; ++i) {
        Event e = std::move(events_.front());
        events_.pop_front();
        auto callback = e.isLoad ? options_.onLoaded : options_.onMessage;  // a copy: Init may replace it
        if (callback) {
            callback(e.text);
            if (!*alive) {
                return;
            }
        }
    }
}

}  // namespace engine
