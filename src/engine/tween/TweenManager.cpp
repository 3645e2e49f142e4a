#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/SequenceTween.h"
#include "engine/tween/TweenNode.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

constexpr uint64_t kNoId = std::numeric_limits<uint64_t>::max();

}  // namespace

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
    depth_ = 0;
    Clear();
}

TweenManager& TweenManager::Of(World& world) {
    if (world.tweenStage() == nullptr) {
        world.SetTweenStage(std::make_unique<TweenManager>());
    }
    return static_cast<TweenManager&>(*world.tweenStage());
}

TweenManager& TweenManager::Current() {
    return Of(World::Current());
}

void TweenManager::Advance(float scaledDelta) {
    if (depth_ > 0) {
        Log::Error("tweens cannot be advanced from inside a tween callback");
        return;
    }
    Pass(scaledDelta, false);
}

void TweenManager::StartLate() {
    if (depth_ > 0) {
        Log::Error("tweens cannot be advanced from inside a tween callback");
        return;
    }
    bool any =
        std::any_of(pendingLeads_.begin(), pendingLeads_.end(), [](double lead) { return lead > 0; }) ||
        std::any_of(pools_.begin(), pools_.end(), [](auto& pool) { return pool->HasLate(); });
    if (any) {
        Pass(0, true);
    }
}

void TweenManager::Pass(double scaledDelta, bool late) {
    ++depth_;
    if (late) {
        stashed_.swap(active_);
        leads_.clear();
    }
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (pending_[i]) {
            active_.push_back(std::move(pending_[i]));
            if (late) {
                leads_.push_back(pendingLeads_[i]);
            }
        }
    }
    pending_.clear();
    pendingLeads_.clear();
    // A pool made by a callback during the pass holds only new tweens: it joins the next one.
    const size_t poolCount = pools_.size();
    // A pool's next id changes only when it runs, whatever the callbacks do.
    nextIds_.resize(poolCount);
    for (size_t i = 0; i < poolCount; ++i) {
        pools_[i]->BeginPass(scaledDelta, late);
        nextIds_[i] = pools_[i]->NextId();
    }
    // Tweens added by callbacks go to the pending lists, so the lists walked do not grow; Detach
    // may leave holes among the nodes. Each list is compacted in the same pass: what had finished
    // by its turn leaves it, and what finishes later (killed by a callback further on) leaves it in
    // the next one. The lists are walked together in id order, in runs: the list with the lowest
    // next id runs until another list's next id comes up.
    const double dt = scaledDelta;
    std::vector<std::unique_ptr<TweenNode>> done;
    std::vector<uint64_t> dropped;
    size_t nextNode = 0;
    size_t keptNodes = 0;
    auto nodeId = [this, &nextNode] {
        while (nextNode < active_.size() && active_[nextNode] == nullptr) {
            ++nextNode;
        }
        return nextNode < active_.size() ? active_[nextNode]->id() : kNoId;
    };
    for (;;) {
        uint64_t lowest = nodeId();
        uint64_t second = kNoId;
        size_t which = poolCount;  // poolCount: the nodes
        for (size_t i = 0; i < poolCount; ++i) {
            uint64_t id = nextIds_[i];
            if (id < lowest) {
                second = lowest;
                lowest = id;
                which = i;
            } else if (id < second) {
                second = id;
            }
        }
        if (lowest == kNoId) {
            break;
        }
        if (which == poolCount) {
            RunNodes(second, late ? nullptr : &dt, nextNode, keptNodes, done);
        } else {
            pools_[which]->RunUntil(second, dt, extras_, dropped);
            nextIds_[which] = pools_[which]->NextId();
        }
    }
    // Nodes skipped as holes and those not reached stay in place.
    for (; nextNode < active_.size(); ++nextNode) {
        if (active_[nextNode] != nullptr) {
            if (keptNodes != nextNode) {
                active_[keptNodes] = std::move(active_[nextNode]);
            }
            ++keptNodes;
        }
    }
    active_.resize(keptNodes);
    if (late) {
        // The older nodes, with lower ids, go back in front.
        stashed_.insert(stashed_.end(), std::make_move_iterator(active_.begin()),
                        std::make_move_iterator(active_.end()));
        active_.swap(stashed_);
        stashed_.clear();
    }
    if (detachedFromActive_) {
        // A callback took a tween that was already kept into a sequence.
        std::erase(active_, nullptr);
        detachedFromActive_ = false;
    }
    for (size_t i = 0; i < poolCount; ++i) {
        pools_[i]->EndPass();
    }
    // Freeing a tween frees its callbacks, which may reach back into the manager: still inside.
    DropExtras(dropped);
    done.clear();
    --depth_;
}

void TweenManager::RunNodes(uint64_t limit, const double* dt, size_t& next, size_t& kept,
                            std::vector<std::unique_ptr<TweenNode>>& done) {
    for (; next < active_.size(); ++next) {
        TweenNode* node = active_[next].get();
        if (node == nullptr) {
            continue;
        }
        if (node->id() >= limit) {
            return;
        }
        // A late pass moves each node by its own lead; one made at the frame's very end waits.
        const double step = dt != nullptr ? *dt : leads_[next];
        if (!node->IsDone() && (dt != nullptr || step > 0)) {
            try {
                node->Advance(step);
            } catch (...) {
                Log::Exception(std::current_exception());
                node->Kill();
            }
        }
        if (node->IsDone()) {
            Unindex(*node);
            done.push_back(std::move(active_[next]));
            continue;
        }
        if (kept != next) {
            active_[kept] = std::move(active_[next]);
        }
        ++kept;
    }
}

void TweenManager::DropExtras(const std::vector<uint64_t>& ids) {
    std::vector<TweenExtras> gone;
    gone.reserve(ids.size());
    for (uint64_t id : ids) {
        if (auto it = extras_.find(id); it != extras_.end()) {
            gone.push_back(std::move(it->second));
            extras_.erase(it);
        }
    }
}

void TweenManager::Clear() {
    for (auto* list : {&active_, &stashed_, &pending_}) {
        for (auto& node : *list) {
            if (node) {
                node->Kill();
            }
        }
    }
    for (auto& pool : pools_) {
        pool->KillAll();
    }
    Sweep();
}

Tween TweenManager::Add(std::unique_ptr<TweenNode> node) {
    Tween handle(node->id());
    Index(*node);
    pending_.push_back(std::move(node));
    pendingLeads_.push_back(TweenNode::CallbackLead());
    return handle;
}

TweenNode* TweenManager::Find(uint64_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second;
}

PooledTiming* TweenManager::FindPooled(uint64_t id) {
    for (auto& pool : pools_) {
        if (PooledTiming* found = pool->Find(id)) {
            return found;
        }
    }
    return nullptr;
}

TweenPoolBase* TweenManager::PoolHolding(uint64_t id) {
    for (auto& pool : pools_) {
        if (pool->Find(id) != nullptr) {
            return pool.get();
        }
    }
    return nullptr;
}

TweenExtras& TweenManager::ExtrasOf(PooledTiming& timing) {
    timing.Set(PooledTiming::kHasExtras);
    return extras_[timing.id];
}

std::unique_ptr<TweenNode> TweenManager::Detach(uint64_t id) {
    if (TweenPoolBase* pool = PoolHolding(id)) {
        std::unique_ptr<TweenNode> pooled = pool->Detach(id, extras_);
        if (pooled != nullptr) {
            Index(*pooled);
        }
        return pooled;
    }
    TweenNode* node = Find(id);
    if (node == nullptr || node->parent() != nullptr || node->started() || node->IsDone()) {
        return nullptr;
    }
    // Most tweens go into a sequence in the frame they were made: look among the newest first.
    for (auto* list : {&pending_, &active_, &stashed_}) {
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            if (it->get() == node) {
                detachedFromActive_ = detachedFromActive_ || list != &pending_;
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
    for (auto* list : {&active_, &stashed_, &pending_}) {
        for (auto& node : *list) {
            if (node && node->targetId == targetId && !node->IsDone()) {
                ids.push_back(node->id());
            }
        }
    }
    for (auto& pool : pools_) {
        pool->CollectTargeting(targetId, extras_, ids);
    }
    // In the order they were made, as a frame would complete them.
    std::sort(ids.begin(), ids.end());
    int stopped = 0;
    ++depth_;
    for (uint64_t id : ids) {
        if (PooledTiming* t = FindPooled(id)) {
            if (t->IsDone()) {
                continue;
            }
            ++stopped;
            Kill(id, complete);
            continue;
        }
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
    for (auto* list : {&active_, &stashed_, &pending_}) {
        for (auto& node : *list) {
            if (node && node->targetId == targetId && !node->IsDone()) {
                return true;
            }
        }
    }
    return std::any_of(pools_.begin(), pools_.end(),
                       [&](const auto& pool) { return pool->AnyTargeting(targetId, extras_); });
}

size_t TweenManager::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&active_, &stashed_, &pending_}) {
        n += static_cast<size_t>(
            std::count_if(list->begin(), list->end(), [](auto& node) { return node && !node->IsDone(); }));
    }
    for (const auto& pool : pools_) {
        n += pool->ActiveCount();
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
    ++depth_;
    if (TweenPoolBase* pool = PoolHolding(id)) {
        pool->Stop(id, complete, extras_);
    } else if (TweenNode* node = Find(id)) {
        if (complete) {
            node->Complete();
        } else {
            node->Kill();
        }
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
    auto finished = [&](std::unique_ptr<TweenNode>& node) {
        if (node == nullptr) {
            return true;
        }
        if (!node->IsDone()) {
            return false;
        }
        Unindex(*node);
        done.push_back(std::move(node));
        return true;
    };
    std::erase_if(active_, finished);
    // The pending nodes keep their leads beside them.
    size_t kept = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        if (!finished(pending_[i])) {
            pending_[kept] = std::move(pending_[i]);
            pendingLeads_[kept] = pendingLeads_[i];
            ++kept;
        }
    }
    pending_.resize(kept);
    pendingLeads_.resize(kept);
    std::vector<uint64_t> dropped;
    for (auto& pool : pools_) {
        pool->Sweep(dropped);
    }
    ++depth_;
    DropExtras(dropped);
    done.clear();
    --depth_;
}

}  // namespace engine
