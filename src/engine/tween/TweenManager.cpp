#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Object.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenNode.h"
#include "engine/util/Log.h"

namespace engine {

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    depth_ = 0;
    Clear();
}

void TweenManager::Advance(float scaledDelta) {
    if (depth_ > 0) {
        Log::Error("tweens cannot be advanced from inside a tween callback");
        return;
    }
    ++depth_;
    for (auto& node : pending_) {
        if (node) {
            active_.push_back(std::move(node));
        }
    }
    pending_.clear();
    // Tweens added by callbacks go to pending_, so this list does not grow; Detach may leave
    // holes. The list is compacted in the same pass: what had finished by its turn leaves it, and
    // what finishes later (killed by a callback further on) leaves it in the next one.
    std::vector<std::unique_ptr<TweenNode>> done;
    size_t count = active_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        TweenNode* node = active_[i].get();
        if (node == nullptr) {
            continue;
        }
        if (!node->IsDone()) {
            try {
                node->Advance(scaledDelta);
            } catch (...) {
                Log::Exception(std::current_exception());
                node->Kill();
            }
        }
        if (node->IsDone()) {
            Unindex(*node);
            done.push_back(std::move(active_[i]));
            continue;
        }
        if (kept != i) {
            active_[kept] = std::move(active_[i]);
        }
        ++kept;
    }
    active_.resize(kept);
    if (detachedFromActive_) {
        // A callback took a tween that was already kept into a sequence.
        std::erase(active_, nullptr);
        detachedFromActive_ = false;
    }
    // Freeing a tween frees its callbacks, which may reach back into the manager: still inside.
    done.clear();
    --depth_;
}

void TweenManager::Clear() {
    for (auto* list : {&active_, &pending_}) {
        for (auto& node : *list) {
            if (node) {
                node->Kill();
            }
        }
    }
    Sweep();
}

Tween TweenManager::Add(std::unique_ptr<TweenNode> node) {
    Tween handle(node->id());
    Index(*node);
    pending_.push_back(std::move(node));
    return handle;
}

TweenNode* TweenManager::Find(uint64_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

std::unique_ptr<TweenNode> TweenManager::Detach(uint64_t id) {
    TweenNode* node = Find(id);
    if (node == nullptr || node->parent() != nullptr || node->started() || node->IsDone()) {
        return nullptr;
    }
    // Most tweens go into a sequence in the frame they were made: look among the newest first.
    for (auto* list : {&pending_, &active_}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (it->get() == node) {
                detachedFromActive_ = detachedFromActive_ || list == &active_;
                return std::move(*it);
            }
        }
    }
    return nullptr;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (target == nullptr) {
        return 0;
    }
    uint64_t targetId = target->InstanceId();
    // Completions run callbacks that may add tweens (not stopped here) or kill others.
    std::vector<uint64_t> ids;
    for (auto* list : {&active_, &pending_}) {
        for (auto& node : *list) {
            if (node && node->targetId == targetId && !node->IsDone()) {
                ids.push_back(node->id());
            }
        }
    }
    int stopped = 0;
    ++depth_;
    for (uint64_t id : ids) {
        TweenNode* node = Find(id);
        if (node == nullptr || node->IsDone()) {
            continue;
        }
        ++stopped;
        if (complete) {
            node->Complete();
        } else {
            node->Kill();
        }
    }
    --depth_;
    Sweep();
    return stopped;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (target == nullptr) {
        return false;
    }
    uint64_t targetId = target->InstanceId();
    for (auto* list : {&active_, &pending_}) {
        for (auto& node : *list) {
            if (node && node->targetId == targetId && !node->IsDone()) {
                return true;
            }
        }
    }
    return false;
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&active_, &pending_}) {
        n += static_cast<size_t>(
            std::count_if(list->begin(), list->end(), [](auto& node) { return node && !node->IsDone(); }));
    }
    return n;
}

void TweenManager::Index(TweenNode& node) {
    index_[node.id()] = &node;
}

void TweenManager::Unindex(const TweenNode& node) {
    index_.erase(node.id());
    if (auto* sequence = dynamic_cast<const SequenceTween*>(&node)) {
        sequence->ForEachChild([this](const TweenNode& child) { Unindex(child); });
    }
}

void TweenManager::Kill(uint64_t id, bool complete) {
    TweenNode* node = Find(id);
    if (node == nullptr) {
        return;
    }
    ++depth_;
    if (complete) {
        node->Complete();
    } else {
        node->Kill();
    }
    --depth_;
}

void TweenManager::Sweep() {
    // Freeing a tween frees its callbacks; never while one of them may be running.
    if (depth_ > 0) {
        return;
    }
    // Whatever the callbacks held is released after the lists are settled, in case releasing it
    // reaches back into the manager.
    std::vector<std::unique_ptr<TweenNode>> done;
    for (auto* list : {&active_, &pending_}) {
        std::erase_if(*list, [&](std::unique_ptr<TweenNode>& node) {
            if (node == nullptr) {
                return true;
            }
            if (!node->IsDone()) {
                return false;
            }
            Unindex(*node);
            done.push_back(std::move(node));
            return true;
        });
    }
    ++depth_;
    done.clear();
    --depth_;
}

}  // namespace engine
