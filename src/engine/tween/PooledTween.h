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

    // One frame, in which the pool's clock moved by `dt` (when above 0) to `clock`; `extras` is
    // this tween's entry when it has one.
    void Advance(double clock, double dt, TweenExtras* extras) {
        if (timing.IsDone()) {
            return;
        }
        if (timing.Has(PooledTiming::kPaused)) {
            // Its playhead holds still while the clock moves on.
            timing.origin += std::max(dt, 0.0);
            return;
        }
        if (dt <= 0 && timing.Has(PooledTiming::kStarted)) {
            return;
        }
        Goto(clock - timing.origin, clock, extras);
    }

    // A frame forward (the clock moved on to `clock`) of a tween under way with nothing more to
    // it (no callbacks, not paused, not ending in this frame, its object alive), as Advance would
    // play it, in three steps that a pool runs each over many tweens at once: this one reads the
    // playhead off the clock and gives the fraction to ease, Easing eases it, Apply writes the
    // value. False when the frame needs Advance. The tween's object is taken to be alive while no
    // object has been destroyed since `aliveAsOf` (see Object::DestroyedCount).
    bool PrepareUnderWay(double clock, uint64_t aliveAsOf, float& fraction) const {
        if (timing.flags != PooledTiming::kStarted) {
            return false;
        }
        const double p = std::max(clock - timing.origin - static_cast<double>(timing.delay), 0.0);
        if (timing.IsAtEnd(p, TweenNode::kEpsilon)) {
            return false;
        }
        if (!ContextKnownAlive(aliveAsOf)) {
            return false;
        }
        fraction = FractionAt(p);
        return true;
    }

    void Apply(float eased) { Kind::Set(*context, ValueTween<Value>::Interpolate(start, end, eased)); }

    // Whether the object the value lives in is alive, looked up only if an object was destroyed
    // since `aliveAsOf`.
    bool ContextKnownAlive(uint64_t aliveAsOf) const {
        return timing.contextId == 0 || Object::DestroyedCount() == aliveAsOf ||
               Object::IsAlive(timing.contextId);
    }

    // As TweenNode::Complete; the pool's clock reads `clock`.
    void Complete(double clock, TweenExtras* extras) {
        if (timing.Has(PooledTiming::kKilled)) {
            return;
        }
        if (timing.Has(PooledTiming::kBusy)) {
            timing.Set(PooledTiming::kCompleteRequested);
            return;
        }
        if (!timing.Has(PooledTiming::kAtEnd)) {
            if (timing.loops < 0) {
                int64_t last = CurrentLoop(clock);
                if (!timing.IsForward(last)) {
                    ++last;
                }
                timing.loops =
                    static_cast<int32_t>(std::min<int64_t>(last + 1, std::numeric_limits<int32_t>::max()));
            }
            Goto(timing.Span(), clock, extras);
        }
        timing.Set(PooledTiming::kKilled);
    }

private:
    // Moves the playhead to `time` while the clock reads `clock`.
    void Goto(double time, double clock, TweenExtras* extras) {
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
            Complete(clock, extras);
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

    int64_t CurrentLoop(double clock) const {
        if (!timing.Has(PooledTiming::kStarted) || timing.duration <= 0) {
            return 0;
        }
        double p = std::max(clock - timing.origin - timing.delay, 0.0);
        return static_cast<int64_t>(std::floor((p + TweenNode::kEpsilon) / timing.duration));
    }

    // The fraction to ease in loop `loop` at fraction `u` of it.
    float Fraction(int64_t loop, double u) const {
        // A yoyo's direction changes from tween to tween: chosen without a branch, u or 1 - u.
        double backward = timing.IsForward(loop) ? 0.0 : 1.0;
        return static_cast<float>(backward + (1 - 2 * backward) * u);
    }

    void Render(int64_t loop, double u, const TweenExtras* extras) {
        if (ContextAlive(extras)) {
            Apply(Easing::Evaluate(timing.ease(), Fraction(loop, u)));
        }
    }

    // The fraction to ease at `p` (not negative) of a tween that is not at its end.
    float FractionAt(double p) const {
        // p is not negative here, so truncating is flooring, without a call; the loop is found
        // apart from the fraction so that neither waits for the other. The loop is never below
        // the loops played, so the fraction stays under 1; just short of a loop's end, which
        // counts as the next loop's start, it may dip below 0.
        const double played = p * timing.perSecond;
        auto loop = static_cast<int64_t>((p + TweenNode::kEpsilon) * timing.perSecond);
        return Fraction(loop, std::max(played - static_cast<double>(loop), 0.0));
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
                    Call(extras->onComplete,
                         p - static_cast<double>(timing.duration) * std::max(timing.loops, 1));
                }
            }
            return;
        }
        timing.Clear(PooledTiming::kAtEnd);
        if (ContextAlive(extras)) {
            Apply(Easing::Evaluate(timing.ease(), FractionAt(p)));
        }
        if (extras != nullptr && extras->onUpdate && !timing.Has(PooledTiming::kKilled) &&
            !TargetGone(extras)) {
            Call(extras->onUpdate);
        }
    }

    static void Call(const std::function<void()>& callback, double lead = 0) {
        TweenNode::RunCallback(callback, lead);
    }
};

}  // namespace engine
