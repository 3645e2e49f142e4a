/*
 * Gives each kind of pooled tween its process-wide index and decides whether a pooled tween still
 * counts as bound to a given target.
 */
#include "engine/tween/TweenPoolBase.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<size_t> kindCount{0};

}  // namespace

TweenPoolBase::~TweenPoolBase() = default;

size_t TweenPoolBase::NewKindIndex() {
    return kindCount++;
}

bool TweenPoolBase::IsLiveFor(const PooledTiming& timing, uint64_t targetId, const Extras& extras) {
    if (timing.IsDone()) {
        return false;
    }
    // Without extras the context's id alone decides, which saves the map lookup.
    if (!timing.Has(PooledTiming::kHasExtras)) {
        return timing.contextId == targetId;
    }
    auto it = extras.find(timing.id);
    return timing.TargetId(it != extras.end() ? &it->second : nullptr) == targetId;
}

}  // namespace engine
