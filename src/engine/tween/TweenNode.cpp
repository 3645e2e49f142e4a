#include "engine/tween/TweenNode.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Object.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Ids are never reused, across worlds too, so a stale handle can never reach a newer tween.
uint64_t nextTweenId = 1;

// A frame that spans more loops than this (a tiny duration, a huge delta) plays only the last
// ones; values are the same, only the callbacks of the skipped sequence loops are lost.
constexpr int64_t kMaxLoopsPerStep = 1000;

}  // namespace

TweenNode::TweenNode(double duration) : TweenNode(NewId(), duration) {}

TweenNode::TweenNode(uint64_t id, double duration) : id_(id), duration_(std::max(duration, 0.0)) {}

uint64_t TweenNode::NewId() {
    return nextTweenId++;
}

TweenNode::~TweenNode() = default;

double TweenNode::Span() const {
    if (loops < 0 && duration_ > 0) {
        return std::numeric_limits<double>::infinity();
    }
    return delay + duration_ * std::max(loops, 1);
}

bool TweenNode::TargetGone() const {
    return targetId != 0 && !Object::IsAlive(targetId);
}

float TweenNode::Progress(int64_t loop, double u) const {
    return Easing::Evaluate(ease, static_cast<float>(IsForward(loop) ? u : 1 - u));
}

void TweenNode::RunCallback(const std::function<void()>& callback, double lead) {
    if (!callback) {
        return;
    }
    const double outer = callbackLead_;
    callbackLead_ = std::max(lead, 0.0);
    try {
        callback();
    } catch (...) {
        Log::Exception(std::current_exception());
    }
    callbackLead_ = outer;
}

TweenNode::Callbacks& TweenNode::callbacks() {
    if (!callbacks_) {
        callbacks_ = std::make_unique<Callbacks>();
    }
    return *callbacks_;
}

void TweenNode::SetOnComplete(std::function<void()> callback) {
    callbacks().onComplete = std::move(callback);
}

void TweenNode::SetOnUpdate(std::function<void()> callback) {
    callbacks().onUpdate = std::move(callback);
}

void TweenNode::Fail() {
    Log::Exception(std::current_exception());
    killed_ = true;
}

void TweenNode::Advance(double dt) {
    if (paused || IsDone()) {
        return;
    }
    // In frozen time nothing moves, so nothing is set and no update callback runs; a new
    // tween still starts, so that its start values are read now.
    if (dt <= 0 && started_) {
        return;
    }
    elapsed_ += std::max(dt, 0.0);
    Goto(elapsed_, true);
}

void TweenNode::Goto(double time, bool callbacks) {
    if (killed_ || busy_) {
        return;
    }
    busy_ = true;
    GotoNow(time, callbacks);
    busy_ = false;
    if (completeRequested_) {
        completeRequested_ = false;
        Complete();
    }
}

void TweenNode::GotoNow(double time, bool callbacks) {
    if (TargetGone()) {
        killed_ = true;
        return;
    }
    double p = time - delay;
    if (!started_) {
        if (p < -kEpsilon) {
            return;
        }
        started_ = true;
        Begin();
        if (killed_) {
            return;
        }
    }
    p = std::max(p, 0.0);
    int count = std::max(loops, 1);
    bool endless = loops < 0 && duration_ > 0;
    if (!endless && p >= duration_ * count - kEpsilon) {
        if (atEnd_) {
            return;
        }
        RenderLoop(count - 1, 1.0, callbacks);
        if (killed_ || TargetGone()) {
            killed_ = true;
            return;
        }
        atEnd_ = true;
        if (callbacks && callbacks_) {
            Call(callbacks_->onUpdate);
            if (!killed_ && !TargetGone()) {
                Call(callbacks_->onComplete, p - duration_ * count);
            }
        }
        return;
    }
    atEnd_ = false;
    auto loop = static_cast<int64_t>(std::floor((p + kEpsilon) / duration_));
    double u = std::clamp((p - static_cast<double>(loop) * duration_) / duration_, 0.0, 1.0);
    RenderLoop(loop, u, callbacks);
    if (callbacks && HasOnUpdate() && !killed_ && !TargetGone()) {
        Call(callbacks_->onUpdate);
    }
}

void TweenNode::RenderLoop(int64_t loop, double u, bool callbacks) {
    if (loop_ >= 0 && loop > loop_) {
        // Finish every loop this step passed through, so a looping sequence runs each pass.
        for (int64_t k = std::max(loop_, loop - kMaxLoopsPerStep); k < loop; ++k) {
            loop_ = k;
            Render(k, 1.0, callbacks);
            if (killed_) {
                return;
            }
        }
    }
    loop_ = loop;
    Render(loop, u, callbacks);
}

void TweenNode::Complete() {
    if (killed_) {
        return;
    }
    if (busy_) {
        completeRequested_ = true;
        return;
    }
    if (!atEnd_) {
        if (loops < 0) {
            int64_t last = std::max<int64_t>(loop_, 0);
            if (!IsForward(last)) {
                ++last;
            }
            loops = static_cast<int>(std::min<int64_t>(last + 1, std::numeric_limits<int>::max()));
        }
        Goto(Span(), true);
    }
    killed_ = true;
}

}  // namespace engine
