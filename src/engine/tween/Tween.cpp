#include "engine/tween/Tween.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

TweenNode* Lookup(uint64_t id) {
    if (id == 0 || !World::HasCurrent()) {
        return nullptr;
    }
    TweenNode* node = World::Current().tweens().Find(id);
    return node != nullptr && !node->killed() ? node : nullptr;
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
    if (TweenNode* node = Lookup(id_)) {
        node->ease = ease;
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenNode* node = Lookup(id_); node != nullptr && !TimingIsFixed(*node)) {
        node->loops = loops < 0 ? -1 : loops;
        node->loopType = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenNode* node = Lookup(id_); node != nullptr && !TimingIsFixed(*node)) {
        node->delay = seconds > 0 ? seconds : 0;
    }
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (TweenNode* node = Lookup(id_)) {
        node->targetId = target != nullptr ? target->InstanceId() : 0;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenNode* node = Lookup(id_)) {
        node->SetOnComplete(std::move(callback));
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenNode* node = Lookup(id_)) {
        node->SetOnUpdate(std::move(callback));
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (Lookup(id_) != nullptr) {
        World::Current().tweens().Kill(id_, complete);
    }
}

void Tween::Pause() {
    if (TweenNode* node = Lookup(id_)) {
        node->paused = true;
    }
}

void Tween::Play() {
    if (TweenNode* node = Lookup(id_)) {
        node->paused = false;
    }
}

bool Tween::IsActive() const {
    TweenNode* node = Lookup(id_);
    if (node == nullptr) {
        return false;
    }
    for (const TweenNode* n = node; n != nullptr; n = n->parent()) {
        if (n->IsDone()) {
            return false;
        }
    }
    return true;
}

bool Tween::IsPlaying() const {
    if (!IsActive()) {
        return false;
    }
    const TweenNode* root = Lookup(id_);
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    return !root->paused;
}

}  // namespace engine
