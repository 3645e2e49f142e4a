#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/AccessTween.h"
#include "engine/tween/Easing.h"
#include "engine/tween/PooledTween.h"
#include "engine/tween/TweenAccess.h"
#include "engine/tween/TweenPoolBase.h"

namespace engine {

// Every pooled tween of one kind, by value in id order (ids only grow, and a pass keeps the
// order), so that a frame walks them as one array and calls the kind's setter directly. The
// manager advances the pools and its nodes together in id order, so tweens run in the order they
// were made, whatever their kind.
template <class Kind>
class TweenPool final : public TweenPoolBase {
public:
    using Pooled = PooledTween<Kind>;

    void Add(const Pooled& tween) {
        pending_.push_back(tween);
        pending_.back().timing.origin = clock_ - TweenNode::CallbackLead();
    }

    PooledTiming* Find(uint64_t id) override {
        Pooled* t = FindTween(id);
        return t != nullptr ? &t->timing : nullptr;
    }

    void BeginPass(double dt, bool late) override {
        next_ = 0;
        kept_ = 0;
        passDestroyedCount_ = Object::DestroyedCount();
        passVerified_ = true;
        late_ = late;
        if (late) {
            // The others wait aside, found by lookups all the same.
            stashed_.swap(active_);
            active_.assign(pending_.begin(), pending_.end());
            std::deque<Pooled>().swap(pending_);
            return;
        }
        // The pass reaches every tween and drops those that are done.
        mayHoldDone_ = false;
        if (!pending_.empty()) {
            // Added since the last pass began: their ids are all newer.
            active_.insert(active_.end(), pending_.begin(), pending_.end());
            // Let go of the deque's blocks and its map too: a burst of new tweens costs nothing
            // after.
            std::deque<Pooled>().swap(pending_);
        }
        clock_ += std::max(dt, 0.0);
    }

    uint64_t NextId() const override {
        return next_ < active_.size() ? active_[next_].timing.id : std::numeric_limits<uint64_t>::max();
    }

    void RunUntil(uint64_t limit, double dt, Extras& extras, std::vector<uint64_t>& dropped) override {
        // Nothing joins the array during a pass (new tweens wait in pending_), so its place, the
        // end of this run and the cursors stay put across the setters' calls.
        Pooled* items = active_.data();
        const size_t stop = RunEnd(next_, limit);
        const bool forward = dt > 0;
        size_t next = next_;
        size_t kept = kept_;
        while (next < stop) {
            // The tweens under way from here, a batch at a time, step by step over the batch: the
            // easing then runs over many at once. Nothing in a batch runs a callback, so nothing
            // can change a tween of it between its steps.
            float eased[kBatch];
            size_t count = 0;
            const size_t most = std::min(kBatch, stop - next);
            while (forward && count < most &&
                   items[next + count].PrepareUnderWay(clock_, aliveAsOf_, eased[count])) {
                ++count;
            }
            for (size_t i = 0; i < count;) {
                // Most tweens ease the same way as the one before.
                const uint8_t ease = items[next + i].timing.easeCode;
                size_t same = i + 1;
                while (same < count && items[next + same].timing.easeCode == ease) {
                    ++same;
                }
                if (same - i < kShortRun) {
                    for (; i < same; ++i) {
                        eased[i] = Easing::Evaluate(static_cast<Ease>(ease), eased[i]);
                    }
                } else {
                    Easing::EvaluateAll(static_cast<Ease>(ease), eased + i, same - i);
                    i = same;
                }
            }
            for (size_t i = 0; i < count; ++i, ++next, ++kept) {
                items[next].Apply(eased[i]);
                if (kept != next) {
                    items[kept] = items[next];
                }
            }
            if (count == most) {
                continue;
            }
            Pooled& t = items[next];
            ++next;
            // In a late pass a tween made at the very end of the frame's time (lead 0) has
            // nothing to show yet: it starts with the next frame, as if made after this one.
            const bool waits = late_ && t.timing.origin >= clock_;
            if (!t.timing.IsDone() && !waits) {
                // Callbacks may look tweens up: the cursors tell where the live ones are.
                next_ = next - 1;
                kept_ = kept;
                t.Advance(clock_, dt,
                          t.timing.Has(PooledTiming::kHasExtras) ? &extras.at(t.timing.id) : nullptr);
            }
            if (t.timing.IsDone()) {
                if (t.timing.Has(PooledTiming::kHasExtras)) {
                    dropped.push_back(t.timing.id);
                }
                continue;
            }
            // Paused or frozen in time, it was not looked at: its object may be gone.
            passVerified_ = passVerified_ && t.ContextKnownAlive(aliveAsOf_);
            if (kept != next - 1) {
                items[kept] = t;
            }
            ++kept;
        }
        next_ = next;
        kept_ = kept;
    }

    // The tweens passed over stay; those after them (killed in a callback after their turn) leave
    // in the next pass.
    void EndPass() override {
        // Every tween kept had its object alive, and none has been destroyed since; a late pass
        // looked only at its own.
        if (!late_ && passVerified_ && Object::DestroyedCount() == passDestroyedCount_) {
            aliveAsOf_ = passDestroyedCount_;
        }
        active_.erase(active_.begin() + Offset(kept_), active_.begin() + Offset(next_));
        next_ = 0;
        kept_ = 0;
        if (late_) {
            // The older tweens, with lower ids, go back in front.
            stashed_.insert(stashed_.end(), active_.begin(), active_.end());
            active_.swap(stashed_);
            stashed_.clear();
            late_ = false;
        }
    }

    bool HasLate() const override {
        return std::any_of(pending_.begin(), pending_.end(),
                           [this](const Pooled& t) { return t.timing.origin < clock_; });
    }

    void Sweep(std::vector<uint64_t>& dropped) override {
        if (!mayHoldDone_) {
            return;
        }
        mayHoldDone_ = false;
        auto sweep = [&dropped](auto& list) {
            std::erase_if(list, [&dropped](const Pooled& t) {
                if (!t.timing.IsDone()) {
                    return false;
                }
                if (t.timing.Has(PooledTiming::kHasExtras)) {
                    dropped.push_back(t.timing.id);
                }
                return true;
            });
        };
        sweep(active_);
        sweep(pending_);
    }

    bool Stop(uint64_t id, bool complete, Extras& extras) override {
        Pooled* t = FindTween(id);
        if (t == nullptr) {
            return false;
        }
        mayHoldDone_ = true;
        if (!complete) {
            t->timing.Set(PooledTiming::kKilled);
            return true;
        }
        auto it = extras.find(id);
        t->Complete(clock_, it != extras.end() ? &it->second : nullptr);
        return true;
    }

    void KillAll() override {
        mayHoldDone_ = true;
        ForEach([](PooledTiming& t) { t.Set(PooledTiming::kKilled); });
    }

    std::unique_ptr<TweenNode> Detach(uint64_t id, Extras& extras) override {
        Pooled* t = FindTween(id);
        if (t == nullptr || t->timing.Has(PooledTiming::kStarted) || t->timing.IsDone()) {
            return nullptr;
        }
        const PooledTiming& timing = t->timing;
        auto node = std::make_unique<AccessTween<typename Kind::Value>>(id, timing.duration, t->context,
                                                                        timing.contextId, &kAccess, t->end);
        node->ease = timing.ease();
        node->loops = timing.loops;
        node->loopType = timing.loopType();
        node->delay = timing.delay;
        node->paused = timing.Has(PooledTiming::kPaused);
        node->targetId = timing.contextId;
        if (auto it = extras.find(id); it != extras.end()) {
            node->targetId = timing.TargetId(&it->second);
            if (it->second.onComplete) {
                node->SetOnComplete(std::move(it->second.onComplete));
            }
            if (it->second.onUpdate) {
                node->SetOnUpdate(std::move(it->second.onUpdate));
            }
            extras.erase(it);
        }
        t->timing.Clear(PooledTiming::kHasExtras);
        t->timing.Set(PooledTiming::kKilled);
        mayHoldDone_ = true;
        return node;
    }

    void CollectTargeting(uint64_t targetId, const Extras& extras,
                          std::vector<uint64_t>& ids) const override {
        ForEach([&](const PooledTiming& t) {
            if (IsLiveFor(t, targetId, extras)) {
                ids.push_back(t.id);
            }
        });
    }

    bool AnyTargeting(uint64_t targetId, const Extras& extras) const override {
        bool found = false;
        ForEach([&](const PooledTiming& t) { found = found || IsLiveFor(t, targetId, extras); });
        return found;
    }

    size_t ActiveCount() const override {
        size_t n = 0;
        ForEach([&n](const PooledTiming& t) { n += t.IsDone() ? 0 : 1; });
        return n;
    }

private:
    // Tweens stepped together: their eased fractions stay in registers or the nearest cache.
    static constexpr size_t kBatch = 64;
    // Fewer tweens in a row than this, as when kinds take turns, ease one at a time.
    static constexpr size_t kShortRun = 4;

    // The same functions for a tween that becomes a node.
    static constexpr TweenAccess<typename Kind::Value> kAccess{
        [](void* context) { return Kind::Get(*static_cast<typename Kind::Context*>(context)); },
        [](void* context, typename Kind::Value value) {
            Kind::Set(*static_cast<typename Kind::Context*>(context), value);
        },
    };

    static std::ptrdiff_t Offset(size_t index) { return static_cast<std::ptrdiff_t>(index); }

    // The first tween in [first, last), in id order, whose id is `id` or above.
    template <class It>
    static It LowerBound(It first, It last, uint64_t id) {
        return std::lower_bound(first, last, id,
                                [](const Pooled& t, uint64_t key) { return t.timing.id < key; });
    }

    // Where a run from `from` ends, at the first id at or above `limit`: found by galloping, as
    // the kinds take turns in the order tweens were made and most runs are short.
    size_t RunEnd(size_t from, uint64_t limit) const {
        const size_t size = active_.size();
        size_t low = from;
        size_t high = from;
        for (size_t step = 1; high < size && active_[high].timing.id < limit; step *= 2) {
            low = high + 1;
            high = from + step;
        }
        auto first = active_.begin();
        return static_cast<size_t>(
            LowerBound(first + Offset(low), first + Offset(std::min(high, size)), limit) - first);
    }

    template <class List>
    static Pooled* Search(List& list, size_t from, size_t to, uint64_t id) {
        auto last = list.begin() + Offset(to);
        auto it = LowerBound(list.begin() + Offset(from), last, id);
        return it != last && it->timing.id == id ? &*it : nullptr;
    }

    // During a pass the live tweens are those kept so far and those not yet reached, each in id
    // order; what lies between them is left over from the moves.
    Pooled* FindTween(uint64_t id) {
        if (Pooled* t = Search(active_, 0, kept_, id)) {
            return t;
        }
        if (Pooled* t = Search(active_, next_, active_.size(), id)) {
            return t;
        }
        if (Pooled* t = Search(stashed_, 0, stashed_.size(), id)) {
            return t;
        }
        return Search(pending_, 0, pending_.size(), id);
    }

    template <class F>
    void ForEach(F&& visit) {
        ForEachLive(*this, visit);
    }
    template <class F>
    void ForEach(F&& visit) const {
        ForEachLive(*this, visit);
    }
    template <class Self, class F>
    static void ForEachLive(Self& self, F& visit) {
        for (size_t i = 0; i < self.active_.size(); ++i) {
            if (i < self.kept_ || i >= self.next_) {
                visit(self.active_[i].timing);
            }
        }
        for (auto& t : self.stashed_) {
            visit(t.timing);
        }
        for (auto& t : self.pending_) {
            visit(t.timing);
        }
    }

    std::vector<Pooled> active_;
    // Added since the last pass began. A deque, so that tweens added by callbacks never move the
    // one whose callbacks are running, wherever it is.
    std::deque<Pooled> pending_;
    // Within a late pass: the tweens it does not run.
    std::vector<Pooled> stashed_;
    bool late_ = false;         // within a late pass
    size_t next_ = 0;           // within a pass: the next tween to reach
    size_t kept_ = 0;           // within a pass: how many of those passed stay
    bool mayHoldDone_ = false;  // something was stopped since the last pass or sweep
    // While no object has been destroyed since this count, every live tween's object is alive
    // (each is alive when its tween is made), and a frame need not look any of them up.
    uint64_t aliveAsOf_ = Object::DestroyedCount();
    uint64_t passDestroyedCount_ = 0;
    bool passVerified_ = true;  // within a pass: every tween kept so far had its object alive
    double clock_ = 0;          // the scaled time this pool has advanced by
};

}  // namespace engine
