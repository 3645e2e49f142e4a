#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Easing.h"

namespace engine {

class Object;

// How a tween with several loops starts each loop after the first: from its start value again,
// or backwards from where the previous loop ended.
enum class LoopType { Restart, Yoyo };

// A handle to a tween owned by the world's tween manager. It holds only the tween's id, which is
// never reused, so a handle kept after its tween completed or was killed is safe: it reads as
// inactive and every call on it does nothing.
class Tween {
public:
    Tween() = default;

    uint64_t id() const { return id_; }

    Tween& SetEase(Ease ease);
    // `loops` plays in all; -1 loops without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds of scaled time before the tween starts; its start values are read when it starts.
    Tween& SetDelay(float seconds);
    // Binds the tween to an object: once that object is destroyed the tween stops silently (no
    // more setter calls, no callbacks), and KillTweensOf finds it.
    Tween& SetTarget(const Object* target);
    Tween& OnComplete(std::function<void()> callback);
    // Runs after every frame in which the tween set its value.
    Tween& OnUpdate(std::function<void()> callback);

    // Stops the tween; with `complete` it first jumps to its end value and runs its completion
    // callback (inside a sequence, the callbacks still due on the way to the end run as well).
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // Not yet completed or killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;

    bool operator==(const Tween& other) const { return id_ == other.id_; }

protected:
    friend class Tweens;
    friend class TweenManager;
    explicit Tween(uint64_t id) : id_(id) {}

    uint64_t id_ = 0;
};

}  // namespace engine
