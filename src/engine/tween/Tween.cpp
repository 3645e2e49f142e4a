/*
 * Turns calls on a tween handle into changes to the tween's state in the world's manager. Each
 * call looks the id up afresh, first among the pooled tweens and then among the nodes, because a
 * pooled tween can be detached into a node and any tween can be dropped between calls. If neither
 * lookup finds a live tween, setters change nothing and still return the handle, so chained calls
 * keep working.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/PooledTiming.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Id 0 is the empty handle, as node ids start at 1. The world is tested first because Current
// needs one.
TweenManager* Manager(uint64_t id) {
    return id != 0 && World::HasCurrent() ? &TweenManager::Current() : nullptr;
}

// A killed node stays in the index until the manager drops it, so it is filtered out here.
TweenNode* Lookup(uint64_t id) {
    TweenManager* manager = Manager(id);
    TweenNode* node = manager != nullptr ? manager->Find(id) : nullptr;
    return node != nullptr && !node->killed() ? node : nullptr;
}

PooledTiming* LookupPooled(uint64_t id) {
    TweenManager* manager = Manager(id);
    PooledTiming* timing = manager != nullptr ? manager->FindPooled(id) : nullptr;
    return timing != nullptr && !timing->Has(PooledTiming::kKilled) ? timing : nullptr;
}

// A child's place in its sequence was fixed from its timing when it was added.
bool TimingIsFixed(const TweenNode& node) {
    if (node.parent() != nullptr) {
        Log::Warning("the delay and loops of a tween inside a sequence are fixed when it is added");
        return true;
    }
    return false;
}

}  // namespace

Tween& Tween::SetEase(Ease ease) {
    if (PooledTiming* t = LookupPooled(id_)) {
        t->SetEase(ease);
    } else if (TweenNode* node = Lookup(id_)) {
        node->ease = ease;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (PooledTiming* t = LookupPooled(id_)) {
        t->loops = loops < 0 ? -1 : loops;
        t->SetLoopType(type);
    } else if (TweenNode* node = Lookup(id_); node != nullptr && !TimingIsFixed(*node)) {
        // Every negative count is stored as -1. A node given 0 still plays once, since its timing
        // uses at least one loop.
        node->loops = loops < 0 ? -1 : loops;
        node->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (PooledTiming* t = LookupPooled(id_)) {
        t->delay = seconds > 0 ? seconds : 0;
    } else if (TweenNode* node = Lookup(id_); node != nullptr && !TimingIsFixed(*node)) {
        // The delay is subtracted from elapsed time, so changing it on a running node shifts its
        // position: 1.0 s elapsed with a delay of 0.4 renders at 0.6.
        node->delay = seconds > 0 ? seconds : 0;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    uint64_t targetId = target != nullptr ? target->InstanceId() : 0;
    if (PooledTiming* t = LookupPooled(id_)) {
        TweenExtras& extras = TweenManager::Current().ExtrasOf(*t);
        // The flag tells a target deliberately cleared to 0 from one never changed.
        extras.retargeted = true;
        extras.targetId = targetId;
    } else if (TweenNode* node = Lookup(id_)) {
        node->targetId = targetId;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (PooledTiming* t = LookupPooled(id_)) {
        TweenManager::Current().ExtrasOf(*t).onComplete = std::move(callback);
    } else if (TweenNode* node = Lookup(id_)) {
        node->SetOnComplete(std::move(callback));
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (PooledTiming* t = LookupPooled(id_)) {
        TweenManager::Current().ExtrasOf(*t).onUpdate = std::move(callback);
    } else if (TweenNode* node = Lookup(id_)) {
        node->SetOnUpdate(std::move(callback));
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (LookupPooled(id_) != nullptr || Lookup(id_) != nullptr) {
        TweenManager::Current().Kill(id_, complete);
    }
}

void Tween::Pause() {
    if (PooledTiming* t = LookupPooled(id_)) {
        t->Set(PooledTiming::kPaused);
    } else if (TweenNode* node = Lookup(id_)) {
        node->paused = true;
    }
}

void Tween::Play() {
    if (PooledTiming* t = LookupPooled(id_)) {
        t->Clear(PooledTiming::kPaused);
    } else if (TweenNode* node = Lookup(id_)) {
        node->paused = false;
    }
}

bool Tween::IsActive() const {
    if (PooledTiming* t = LookupPooled(id_)) {
        return !t->IsDone();
    }
    TweenNode* node = Lookup(id_);
    if (node == nullptr) {
        return false;
    }
    // A child that has not finished still reads as inactive once a sequence above it is done.
    for (const TweenNode* n = node; n != nullptr; n = n->parent()) {
        if (n->IsDone()) {
            return false;
        }
    }
    return true;
}

bool Tween::IsPlaying() const {
    if (PooledTiming* t = LookupPooled(id_)) {
        return !t->IsDone() && !t->Has(PooledTiming::kPaused);
    }
    if (!IsActive()) {
        return false;
    }
    // Not null here: IsActive has just found the same node. Only the outermost sequence's pause
    // flag counts, so pausing a child alone leaves this true.
    const TweenNode* root = Lookup(id_);
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    return !root->paused;
}

}  // namespace engine
