#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/PooledTiming.h"
#include "engine/tween/TweenExtras.h"

namespace engine {

class TweenNode;

// The pool of one kind of pooled tween as the manager drives it, whatever the kind: a frame
// costs a call per run of tweens of the kind, never one per tween. See TweenPool.
class TweenPoolBase {
public:
    using Extras = std::unordered_map<uint64_t, TweenExtras>;

    TweenPoolBase() = default;
    virtual ~TweenPoolBase();
    TweenPoolBase(const TweenPoolBase&) = delete;
    TweenPoolBase& operator=(const TweenPoolBase&) = delete;

    // A place for every kind, the same in every manager, given the first time the kind is used.
    template <class Kind>
    static size_t KindIndex() {
        static const size_t index = NewKindIndex();
        return index;
    }

    // The tween `id`'s timing; null when it is not here.
    virtual PooledTiming* Find(uint64_t id) = 0;

    // A frame, with the nodes and the other pools: BeginPass, then runs of RunUntil in id order,
    // then EndPass. A late pass (`late`, `dt` unused) runs only the tweens added since the frame's
    // pass began that were made some time before the frame's end (TweenNode::CallbackLead), so far
    // into their time; it leaves the others and the clock as they are.
    virtual void BeginPass(double dt, bool late) = 0;
    // The id of the next tween this pass has yet to reach; the largest id when there is none.
    virtual uint64_t NextId() const = 0;
    // Advances the tweens with ids below `limit`, dropping those that are done by their turn; the
    // ids of the dropped ones that had extras go to `dropped`.
    virtual void RunUntil(uint64_t limit, double dt, Extras& extras, std::vector<uint64_t>& dropped) = 0;
    virtual void EndPass() = 0;
    // Whether tweens a late pass would move were added since the last pass began.
    virtual bool HasLate() const = 0;

    // Drops what is done outside a pass (a kill), with the ids of those that had extras.
    virtual void Sweep(std::vector<uint64_t>& dropped) = 0;
    // Kills the tween `id`, completing it first when asked; false when it is not here.
    virtual bool Stop(uint64_t id, bool complete, Extras& extras) = 0;
    virtual void KillAll() = 0;
    // The tween `id` as a node with its id, timing and extras, to go into a sequence; it leaves
    // the pool (as a killed tween, dropped at the next pass). Null unless it is here and has not
    // started.
    virtual std::unique_ptr<TweenNode> Detach(uint64_t id, Extras& extras) = 0;

    // The live tweens bound to `targetId`, by id.
    virtual void CollectTargeting(uint64_t targetId, const Extras& extras,
                                  std::vector<uint64_t>& ids) const = 0;
    virtual bool AnyTargeting(uint64_t targetId, const Extras& extras) const = 0;
    // Tweens not yet completed or killed.
    virtual size_t ActiveCount() const = 0;

protected:
    // Whether `timing` is live and bound to `targetId`.
    static bool IsLiveFor(const PooledTiming& timing, uint64_t targetId, const Extras& extras);

private:
    static size_t NewKindIndex();
};

}  // namespace engine
