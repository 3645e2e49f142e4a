#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/tween/AccessTween.h"
#include "engine/tween/PooledTween.h"
#include "engine/tween/TweenExtras.h"

namespace engine {

// Every pooled tween of one kind of value, by value in id order (ids only grow, and a pass keeps
// the order), so that a frame walks them as one array. The manager advances the pools and its
// nodes together in id order, so tweens run in the order they were made, whatever their kind.
template <class T>
class TweenPool {
public:
    using Extras = std::unordered_map<uint64_t, TweenExtras>;

    void Add(const PooledTween<T>& tween) { pending_.push_back(tween); }

    PooledTiming* Find(uint64_t id) {
        PooledTween<T>* t = FindTween(id);
        return t != nullptr ? &t->timing : nullptr;
    }

    // During a pass the array still reads in id order: the copies it leaves behind come after the
    // live ones, so the first match is the live one.
    PooledTween<T>* FindTween(uint64_t id) {
        PooledTween<T>* found = nullptr;
        auto search = [&found, id](auto& list) {
            auto it =
                std::lower_bound(list.begin(), list.end(), id,
                                 [](const PooledTween<T>& t, uint64_t key) { return t.timing.id < key; });
            if (found == nullptr && it != list.end() && it->timing.id == id) {
                found = &*it;
            }
        };
        search(active_);
        search(pending_);
        return found;
    }

    // Starts a frame: what was added since the last one joins in (its ids are all newer).
    void BeginPass() {
        next_ = 0;
        kept_ = 0;
        if (pending_.empty()) {
            return;
        }
        active_.insert(active_.end(), pending_.begin(), pending_.end());
        // Let go of the deque's blocks and its map too: a burst of new tweens costs nothing after.
        std::deque<PooledTween<T>>().swap(pending_);
    }

    // The id of the next tween this pass has yet to reach; the largest id when there is none.
    uint64_t NextId() const {
        return next_ < active_.size() ? active_[next_].timing.id : std::numeric_limits<uint64_t>::max();
    }

    // Advances the tweens with ids below `limit`, dropping those that are done by their turn; the
    // ids of the dropped ones that had extras go to `dropped`.
    void RunUntil(uint64_t limit, double dt, Extras& extras, std::vector<uint64_t>& dropped) {
        // Nothing joins the array during a pass (new tweens wait in pending_), so its place and the
        // cursors stay in registers across the setters' calls.
        PooledTween<T>* items = active_.data();
        const size_t count = active_.size();
        size_t next = next_;
        size_t kept = kept_;
        for (; next < count; ++next) {
            PooledTween<T>& t = items[next];
            if (t.timing.id >= limit) {
                break;
            }
            float eased = 0;
            if (t.PrepareUnderWay(dt, eased)) {
                t.Apply(eased);
            } else {
                if (!t.timing.IsDone()) {
                    t.Advance(dt, t.timing.Has(PooledTiming::kHasExtras) ? &extras.at(t.timing.id) : nullptr);
                }
                if (t.timing.IsDone()) {
                    if (t.timing.Has(PooledTiming::kHasExtras)) {
                        dropped.push_back(t.timing.id);
                    }
                    continue;
                }
            }
            if (kept != next) {
                items[kept] = t;
            }
            ++kept;
        }
        next_ = next;
        kept_ = kept;
    }

    // Ends the frame: the tweens passed over stay, those after them (killed in a callback after
    // their turn) leave in the next one.
    void EndPass() {
        if (kept_ != next_) {
            std::move(active_.begin() + static_cast<std::ptrdiff_t>(next_), active_.end(),
                      active_.begin() + static_cast<std::ptrdiff_t>(kept_));
            active_.resize(active_.size() - (next_ - kept_));
        }
        next_ = 0;
        kept_ = 0;
    }

    // Drops what is done outside a pass (a kill), with the ids of those that had extras.
    void Sweep(std::vector<uint64_t>& dropped) {
        auto sweep = [&dropped](auto& list) {
            std::erase_if(list, [&dropped](const PooledTween<T>& t) {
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

    // The tween `id` as a node with its id, timing and extras, to go into a sequence; it leaves
    // the pool (as a killed tween, dropped at the next pass). Null unless it is here and has not
    // started.
    std::unique_ptr<TweenNode> Detach(uint64_t id, Extras& extras) {
        PooledTween<T>* t = FindTween(id);
        if (t == nullptr || t->timing.Has(PooledTiming::kStarted) || t->timing.IsDone()) {
            return nullptr;
        }
        const PooledTiming& timing = t->timing;
        auto node = std::make_unique<AccessTween<T>>(id, timing.duration, t->context, timing.contextId,
                                                     t->access, t->end);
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
        return node;
    }

    template <class F>
    void ForEach(F&& visit) const {
        for (const PooledTween<T>& t : active_) {
            visit(t.timing);
        }
        for (const PooledTween<T>& t : pending_) {
            visit(t.timing);
        }
    }

    void KillAll() {
        for (PooledTween<T>& t : active_) {
            t.timing.Set(PooledTiming::kKilled);
        }
        for (PooledTween<T>& t : pending_) {
            t.timing.Set(PooledTiming::kKilled);
        }
    }

    // The tween `id`'s Complete; false when it is not here.
    bool Complete(uint64_t id, Extras& extras) {
        PooledTween<T>* t = FindTween(id);
        if (t == nullptr) {
            return false;
        }
        auto it = extras.find(id);
        t->Complete(it != extras.end() ? &it->second : nullptr);
        return true;
    }

private:
    std::vector<PooledTween<T>> active_;
    // Added since the last pass began. A deque, so that tweens added by callbacks never move the
    // one whose callbacks are running, wherever it is.
    std::deque<PooledTween<T>> pending_;
    size_t next_ = 0;  // within a pass: the next tween to reach
    size_t kept_ = 0;  // within a pass: how many of those passed stay
};

}  // namespace engine
