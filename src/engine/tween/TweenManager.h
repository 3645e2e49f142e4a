#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameStage.h"
#include "engine/tween/PooledTiming.h"
#include "engine/tween/PooledTween.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenExtras.h"
#include "engine/tween/TweenPool.h"
#include "engine/tween/TweenPoolBase.h"

namespace engine {

class World;

class Object;
class TweenNode;

// Owns every running tween and advances them once per frame in scaled time, after Update, in the
// order they were made. Tweens of one value through plain functions (the transform helpers, the
// user-interface fades and fills, floats in place) live by value in a pool per kind (see
// PooledTween); the rest (sequences, typing, values through std::function) are nodes. Tweens added during a
// frame before its Advance move in it; those made later by tween callbacks standing for an earlier moment
// move in it too when the world calls StartLate (see there), the rest from the next frame. Kills and
// completions take effect at once; the killed tweens are dropped by the next Advance, which touches each
// tween once.
class TweenManager final : public FrameStage {
public:
    TweenManager();
    ~TweenManager() override;
    // The world's tweens, made with its first tween.
    static TweenManager& Of(World& world);
    static TweenManager& Current();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Advance(float scaledDelta) override;
    // Gives the tweens made by this frame's tween callbacks their first step in this frame, as far
    // into their time as the moment the callback stands for lies before the end of the frame's
    // step (a sequence's opening callback, made in the frame's input, a whole frame; a completion,
    // its overshoot; TweenNode::CallbackLead), so that a motion started in a frame shows in that
    // frame's picture. Tweens made at the very end of the frame's time (update callbacks, timers)
    // and those made by this step's own callbacks start with the next frame, as before.
    void StartLate() override;
    // Drops every tween without completing it.
    void Clear() override;

    Tween Add(std::unique_ptr<TweenNode> node);
    template <class Kind>
    Tween Add(const PooledTween<Kind>& tween) {
        PoolOf<Kind>().Add(tween);
        return Tween(tween.timing.id);
    }
    // A live node by id, inside a sequence or not; null once it has been dropped, and for a pooled
    // tween.
    TweenNode* Find(uint64_t id) const;
    // A pooled tween's timing by id; null when there is none (it may still be a node).
    PooledTiming* FindPooled(uint64_t id);
    // A pooled tween's callbacks and target, made on first use.
    TweenExtras& ExtrasOf(PooledTiming& timing);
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
    // Made on the kind's first tween in this manager; a pool made inside a pass joins in at the
    // next one.
    template <class Kind>
    TweenPool<Kind>& PoolOf() {
        const size_t index = TweenPoolBase::KindIndex<Kind>();
        if (index >= byKind_.size()) {
            byKind_.resize(index + 1, nullptr);
        }
        if (byKind_[index] == nullptr) {
            auto pool = std::make_unique<TweenPool<Kind>>();
            byKind_[index] = pool.get();
            pools_.push_back(std::move(pool));
        }
        return static_cast<TweenPool<Kind>&>(*byKind_[index]);
    }
    TweenPoolBase* PoolHolding(uint64_t id);
    void Index(TweenNode& node);
    void Unindex(const TweenNode& node);
    // Advances the nodes with ids below `limit` from `next` by `dt`, or in a late pass (null) each
    // by its lead, compacting into `kept`.
    void RunNodes(uint64_t limit, const double* dt, size_t& next, size_t& kept,
                  std::vector<std::unique_ptr<TweenNode>>& done);
    void DropExtras(const std::vector<uint64_t>& ids);
    // One pass over every tween, or a late one over those added since the frame's began.
    void Pass(double scaledDelta, bool late);
    void Sweep();

    std::vector<std::unique_ptr<TweenNode>> active_;
    std::vector<std::unique_ptr<TweenNode>> pending_;  // added since the last Advance began
    std::vector<double> pendingLeads_;                 // each pending node's CallbackLead when made
    std::vector<std::unique_ptr<TweenNode>> stashed_;  // within a late pass: the nodes it does not run
    std::vector<double> leads_;                        // within a late pass: each node's lead
    std::unordered_map<uint64_t, TweenNode*> index_;
    std::vector<std::unique_ptr<TweenPoolBase>> pools_;  // in the order they were made
    std::vector<TweenPoolBase*> byKind_;                 // by kind index; null for kinds not used here
    std::vector<uint64_t> nextIds_;  // within Advance: each pool's next id, by its place in pools_
    std::unordered_map<uint64_t, TweenExtras> extras_;
    bool detachedFromActive_ = false;  // active_ has a hole left by Detach
    // Above 0 while user callbacks may run from inside the manager: nothing is freed then.
    int depth_ = 0;
};

}  // namespace engine
