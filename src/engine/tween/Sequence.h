#pragma once

#include <functional>

#include "engine/tween/Tween.h"

namespace engine {

// A handle to a sequence: a timeline of tweens, intervals and callbacks, built in the frame it is
// made (before it starts) and then played as one tween. A tween put into a sequence must not
// have started; from then on the sequence drives it, and its delay and loops are fixed. The
// timeline runs Linear unless SetEase says otherwise.
class Sequence : public Tween {
public:
    Sequence() = default;

    // At the end of the timeline so far.
    Sequence& Append(Tween tween);
    // At the start of the item added last.
    Sequence& Join(Tween tween);
    // At `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

    Sequence& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Chain(Tween::SetLoops(loops, type));
    }
    Sequence& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
    Sequence& SetTarget(const Object* target) { return Chain(Tween::SetTarget(target)); }
    Sequence& OnComplete(std::function<void()> callback) {
        return Chain(Tween::OnComplete(std::move(callback)));
    }
    Sequence& OnUpdate(std::function<void()> callback) { return Chain(Tween::OnUpdate(std::move(callback))); }

private:
    friend class Tweens;
    explicit Sequence(uint64_t id) : Tween(id) {}
    Sequence& Chain(Tween&) { return *this; }
};

}  // namespace engine
