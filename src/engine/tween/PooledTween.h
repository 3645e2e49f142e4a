#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenAccess.h"
#include "engine/tween/TweenExtras.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// The timing of a pooled tween, the same for every kind of value: what Tween handles change.
// It plays exactly as a TweenNode does (delay, loops, yoyo, the end reached within kEpsilon).
struct PooledTiming {
    enum Flag : uint8_t {
        kStarted = 1,
        kAtEnd = 2,
        kKilled = 4,
        kPaused = 8,
        kBusy = 16,               // inside its own callbacks
        kCompleteRequested = 32,  // Complete asked from inside them
        kHasExtras = 64,          // callbacks or a target of its own, in the manager's extras
    };

    uint64_t id;
    uint64_t contextId;  // the object the value lives in, also the target unless retargeted
    double elapsed = 0;
    float duration;
    float delay = 0;
    int32_t loops = 1;  // -1: endless
    // The enums in a byte each, so that a float tween fits in 64 bytes.
    uint8_t easeCode = static_cast<uint8_t>(Ease::OutQuad);
    uint8_t loopCode = static_cast<uint8_t>(LoopType::Restart);
    uint8_t flags = 0;

    Ease ease() const { return static_cast<Ease>(easeCode); }
    void SetEase(Ease e) { easeCode = static_cast<uint8_t>(e); }
    LoopType loopType() const { return static_cast<LoopType>(loopCode); }
    void SetLoopType(LoopType type) { loopCode = static_cast<uint8_t>(type); }

    bool Has(Flag f) const { return (flags & f) != 0; }
    void Set(Flag f) { flags = static_cast<uint8_t>(flags | f); }
    void Clear(Flag f) { flags = static_cast<uint8_t>(flags & ~f); }
    bool IsDone() const { return (flags & (kKilled | kAtEnd)) != 0; }
    bool IsForward(int64_t loop) const { return loopType() == LoopType::Restart || loop % 2 == 0; }
    double Span() const {
        if (loops < 0 && duration > 0) {
            return std::numeric_limits<double>::infinity();
        }
        return static_cast<double>(delay) + static_cast<double>(duration) * std::max(loops, 1);
    }
    uint64_t TargetId(const TweenExtras* extras) const {
        return extras != nullptr && extras->retargeted ? extras->targetId : contextId;
    }
};

// A tween of one value through plain functions, stored by value in its kind's pool: 64 bytes for
// a float.
template <class T>
struct PooledTween {
    PooledTiming timing;
    void* context;
    const TweenAccess<T>* access;
    T start{};
    T end;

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

    // The frame of a tween under way with nothing more to it (no callbacks, not paused, not
    // ending in this frame, its object alive), as Advance would play it: the common case, in as
    // few steps as it takes. Moves the playhead and gives the eased fraction that Apply writes;
    // false, with nothing changed, when the frame needs Advance.
    bool PrepareUnderWay(double dt, float& eased) {
        if (timing.flags != PooledTiming::kStarted || !(dt > 0)) {
            return false;
        }
        const double duration = timing.duration;
        const double elapsed = timing.elapsed + dt;
        const double p = std::max(elapsed - timing.delay, 0.0);
        const bool endless = timing.loops < 0 && duration > 0;
        if (!endless && p >= duration * std::max(timing.loops, 1) - TweenNode::kEpsilon) {
            return false;
        }
        if (timing.contextId != 0 && !Object::IsAlive(timing.contextId)) {
            return false;
        }
        timing.elapsed = elapsed;
        eased = EasedAt(p, duration);
        return true;
    }

    void Apply(float eased) { access->set(context, ValueTween<T>::Interpolate(start, end, eased)); }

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
    float EasedAt(double p, double duration) const {
        // p and duration are positive here, so truncating is flooring, without a call. The two
        // divisions do not wait for each other: the fraction is the whole quotient less the loop.
        auto loop = static_cast<int64_t>((p + TweenNode::kEpsilon) / duration);
        double u = std::clamp(p / duration - static_cast<double>(loop), 0.0, 1.0);
        return Eased(loop, u);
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
                start = access->get(context);
            }
        }
        p = std::max(p, 0.0);
        double duration = timing.duration;
        int count = std::max(timing.loops, 1);
        bool endless = timing.loops < 0 && duration > 0;
        if (!endless && p >= duration * count - TweenNode::kEpsilon) {
            if (timing.Has(PooledTiming::kAtEnd)) {
                return;
            }
            Render(count - 1, 1.0, extras);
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
            Apply(EasedAt(p, duration));
        }
        if (extras != nullptr && extras->onUpdate && !timing.Has(PooledTiming::kKilled) &&
            !TargetGone(extras)) {
            Call(extras->onUpdate);
        }
    }

    static void Call(const std::function<void()>& callback) { TweenNode::RunCallback(callback); }
};

}  // namespace engine
