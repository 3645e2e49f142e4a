#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Object;
class TweenNode;

// Owns every running tween and advances them once per frame in scaled time, after Update.
// Tweens added during a frame start advancing at the next Advance: one added in Update moves in
// the same frame, one added by a tween callback in the next. Kills and completions take effect
// at once; the killed tweens are dropped by the next Advance, which touches each tween once.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Advance(float scaledDelta);
    // Drops every tween without completing it.
    void Clear();

    Tween Add(std::unique_ptr<TweenNode> node);
    // A live tween by id, inside a sequence or not; null once it has been dropped.
    TweenNode* Find(uint64_t id) const;
    // Takes a top-level tween that has not started out of the manager, to go into a sequence.
    std::unique_ptr<TweenNode> Detach(uint64_t id);

    // Stops one tween, completing it first when asked (see Tween::Kill).
    void Kill(uint64_t id, bool complete);
    // Stops every top-level tween bound to `target`, completing each first when asked; returns
    // how many were stopped.
    int KillTweensOf(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    // Top-level tweens not yet completed or killed.
    size_t ActiveCount() const;

private:
    void Index(TweenNode& node);
    void Unindex(const TweenNode& node);
    void Sweep();

    std::vector<std::unique_ptr<TweenNode>> active_;
    std::vector<std::unique_ptr<TweenNode>> pending_;  // added since the last Advance began
    std::unordered_map<uint64_t, TweenNode*> index_;
    bool detachedFromActive_ = false;  // active_ has a hole left by Detach
    // Above 0 while user callbacks may run from inside the manager: nothing is freed then.
    int depth_ = 0;
};

}  // namespace engine
