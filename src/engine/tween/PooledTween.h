#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/PooledTiming.h"
#include "engine/tween/TweenExtras.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// A tween of one value, stored by value in its kind's pool: 64 bytes for a float. `Kind` says
// what the value is and how it is read and written in its context, with static functions, so a
// frame calls them directly:
//     using Context = ...; using Value = ...;
//     static Value Get(Context&); static void Set(Context&, Value);
template <class Kind>
struct PooledTween {
    using Context = typename Kind::Context;
    using Value = typename Kind::Value;

    PooledTiming timing;
    Context* context;
    Value start{};
    Value end;

    // One frame; `extras` is this tween's entry when it has one.
    void Advance(double dt, TweenExtras* extras) {
        if (timing.Has(PooledTiming::kPaused) || timing.IsDone()) {
            return;
        }
        if (dt <= 0 && timing.Has(PooledTiming::kStarted)) {
            return;
        }
        timing.elapsed += std::max(dt, 0.0);
        Goto(timing.elapsed, extras);
    }

    // A frame forward (`dt` above 0) of a tween under way with nothing more to it (no callbacks,
    // not paused, not ending in this frame, its object alive), as Advance would play it: the
    // common case, in as few steps as it takes. False, with nothing changed, when the frame
    // needs Advance.
    bool StepUnderWay(double dt) {
        if (timing.flags != PooledTiming::kStarted) {
            return false;
        }
        const double elapsed = timing.elapsed + dt;
        const double p = std::max(elapsed - static_cast<double>(timing.delay), 0.0);
        if (timing.IsAtEnd(p, TweenNode::kEpsilon)) {
            return false;
        }
        if (timing.contextId != 0 && !Object::IsAlive(timing.contextId)) {
            return false;
        }
        timing.elapsed = elapsed;
        Apply(EasedAt(p));
        return true;
    }

    // As TweenNode::Complete.
    void Complete(TweenExtras* extras) {
        if (timing.Has(PooledTiming::kKilled)) {
            return;
        }
        if (timing.Has(PooledTiming::kBusy)) {
            timing.Set(PooledTiming::kCompleteRequested);
            return;
        }
        if (!timing.Has(PooledTiming::kAtEnd)) {
            if (timing.loops < 0) {
                int64_t last = CurrentLoop();
                if (!timing.IsForward(last)) {
                    ++last;
                }
                timing.loops =
                    static_cast<int32_t>(std::min<int64_t>(last + 1, std::numeric_limits<int32_t>::max()));
            }
            Goto(timing.Span(), extras);
        }
        timing.Set(PooledTiming::kKilled);
    }

private:
    void Apply(float eased) { Kind::Set(*context, ValueTween<Value>::Interpolate(start, end, eased)); }

    void Goto(double time, TweenExtras* extras) {
        if (extras == nullptr) {
            // Without callbacks nothing can reach back into this tween while it moves.
            GotoNow(time, nullptr);
            return;
        }
        if (timing.Has(PooledTiming::kKilled) || timing.Has(PooledTiming::kBusy)) {
            return;
        }
        timing.Set(PooledTiming::kBusy);
        GotoNow(time, extras);
        timing.Clear(PooledTiming::kBusy);
        if (timing.Has(PooledTiming::kCompleteRequested)) {
            timing.Clear(PooledTiming::kCompleteRequested);
            Complete(extras);
        }
    }

    bool TargetGone(const TweenExtras* extras) const {
        uint64_t target = timing.TargetId(extras);
        return target != 0 && !Object::IsAlive(target);
    }

    // Checked by TargetGone unless the tween was bound to another target.
    bool ContextAlive(const TweenExtras* extras) const {
        return extras == nullptr || !extras->retargeted || timing.contextId == 0 ||
               Object::IsAlive(timing.contextId);
    }

    int64_t CurrentLoop() const {
        if (!timing.Has(PooledTiming::kStarted) || timing.duration <= 0) {
            return 0;
        }
        double p = std::max(timing.elapsed - timing.delay, 0.0);
        return static_cast<int64_t>(std::floor((p + TweenNode::kEpsilon) / timing.duration));
    }

    float Eased(int64_t loop, double u) const {
        // A yoyo's direction changes from tween to tween: chosen without a branch.
        double forward = timing.IsForward(loop) ? 1.0 : 0.0;
        return Easing::Evaluate(timing.ease(), static_cast<float>(forward * u + (1 - forward) * (1 - u)));
    }

    void Render(int64_t loop, double u, const TweenExtras* extras) {
        if (ContextAlive(extras)) {
            Apply(Eased(loop, u));
        }
    }

    // The eased fraction at `p` (not negative) of a tween that is not at its end.
    float EasedAt(double p) const {
        // p is not negative here, so truncating is flooring, without a call; the loop is found
        // apart from the fraction so that neither waits for the other.
        const double played = p * timing.perSecond;
        auto loop = static_cast<int64_t>((p + TweenNode::kEpsilon) * timing.perSecond);
        return Eased(loop, std::clamp(played - static_cast<double>(loop), 0.0, 1.0));
    }

    void GotoNow(double time, TweenExtras* extras) {
        if (TargetGone(extras)) {
            timing.Set(PooledTiming::kKilled);
            return;
        }
        double p = time - timing.delay;
        if (!timing.Has(PooledTiming::kStarted)) {
            if (p < -TweenNode::kEpsilon) {
                return;
            }
            timing.Set(PooledTiming::kStarted);
            if (ContextAlive(extras)) {
                start = Kind::Get(*context);
            }
        }
        p = std::max(p, 0.0);
        if (timing.IsAtEnd(p, TweenNode::kEpsilon)) {
            if (timing.Has(PooledTiming::kAtEnd)) {
                return;
            }
            Render(std::max(timing.loops, 1) - 1, 1.0, extras);
            timing.Set(PooledTiming::kAtEnd);
            if (extras != nullptr) {
                Call(extras->onUpdate);
                if (!timing.Has(PooledTiming::kKilled) && !TargetGone(extras)) {
                    Call(extras->onComplete);
                }
            }
            return;
        }
        timing.Clear(PooledTiming::kAtEnd);
        if (ContextAlive(extras)) {
            Apply(EasedAt(p));
        }
        if (extras != nullptr && extras->onUpdate && !timing.Has(PooledTiming::kKilled) &&
            !TargetGone(extras)) {
            Call(extras->onUpdate);
        }
    }

    static void Call(const std::function<void()>& callback) { TweenNode::RunCallback(callback); }
};

}  // namespace engine
