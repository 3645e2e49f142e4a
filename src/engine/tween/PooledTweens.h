#pragma once

#include <cstdint>

#include "engine/core/World.h"
#include "engine/tween/PooledKind.h"
#include "engine/tween/PooledTiming.h"
#include "engine/tween/PooledTween.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace engine {

// Starts a pooled tween in the current world of a value in `context`, which lives in the object
// `contextId` (0: the caller keeps it alive).
template <class Kind>
Tween StartPooled(typename Kind::Context& context, uint64_t contextId, typename Kind::Value end,
                  float duration) {
    return TweenManager::Current().Add(
        PooledTween<Kind>{PooledTiming(TweenNode::NewId(), contextId, duration), &context, {}, end});
}

// Starts a pooled tween of a property of `object`, a component or game object, read and written
// by two lambdas without captures. It is bound to the object: nothing touches the object once it
// is destroyed, even if the tween outlived it.
template <class C, class V, class GetFn, class SetFn>
Tween TweenProperty(C& object, V end, float duration, GetFn, SetFn) {
    return StartPooled<PooledKind<C, V, GetFn, SetFn>>(object, object.InstanceId(), end, duration);
}

}  // namespace engine
