#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenExtras.h"

namespace engine {

// The timing of a pooled tween, the same for every kind: what Tween handles change. It plays
// exactly as a TweenNode does (delay, loops, yoyo, the end reached within kEpsilon).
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
    // The reading of its pool's clock (the scaled time it has advanced by) at which this tween's
    // playhead was at 0: a frame reads the playhead off the clock and writes nothing back.
    double origin = 0;
    // Loops per second, so that a frame multiplies where it would divide; 0 with no duration,
    // when no frame needs it (such a tween ends as soon as it starts).
    double perSecond;
    float duration;
    float delay = 0;
    int32_t loops = 1;  // -1: endless
    // The enums in a byte each, so that the timing fits in 48 bytes and a float tween in 64.
    uint8_t easeCode = static_cast<uint8_t>(Ease::OutQuad);
    uint8_t loopCode = static_cast<uint8_t>(LoopType::Restart);
    uint8_t flags = 0;

    PooledTiming(uint64_t tweenId, uint64_t context, float seconds)
        : id(tweenId),
          contextId(context),
          perSecond(seconds > 0 ? 1.0 / static_cast<double>(seconds) : 0.0),
          duration(std::max(seconds, 0.0f)) {}

    Ease ease() const { return static_cast<Ease>(easeCode); }
    void SetEase(Ease e) { easeCode = static_cast<uint8_t>(e); }
    LoopType loopType() const { return static_cast<LoopType>(loopCode); }
    void SetLoopType(LoopType type) { loopCode = static_cast<uint8_t>(type); }

    bool Has(Flag f) const { return (flags & f) != 0; }
    void Set(Flag f) { flags = static_cast<uint8_t>(flags | f); }
    void Clear(Flag f) { flags = static_cast<uint8_t>(flags & ~f); }
    bool IsDone() const { return (flags & (kKilled | kAtEnd)) != 0; }
    bool IsForward(int64_t loop) const { return loopType() == LoopType::Restart || loop % 2 == 0; }
    bool IsEndless() const { return loops < 0 && duration > 0; }
    // Whether the playhead `p` past the delay (not negative) is at the end, within kEpsilon.
    bool IsAtEnd(double p, double epsilon) const {
        return !IsEndless() && p >= static_cast<double>(duration) * std::max(loops, 1) - epsilon;
    }
    double Span() const {
        if (IsEndless()) {
            return std::numeric_limits<double>::infinity();
        }
        return static_cast<double>(delay) + static_cast<double>(duration) * std::max(loops, 1);
    }
    uint64_t TargetId(const TweenExtras* extras) const {
        return extras != nullptr && extras->retargeted ? extras->targetId : contextId;
    }
};

static_assert(sizeof(PooledTiming) == 48);

}  // namespace engine
