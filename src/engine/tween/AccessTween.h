#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/tween/TweenAccess.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// A pooled tween as a node, for when it goes into a sequence: the same context and plain
// functions, with the id, timing and callbacks it had in the pool.
template <class T>
class AccessTween final : public TweenNode {
public:
    // `contextId` is the object that `context` lives in (0: the caller keeps it alive).
    AccessTween(uint64_t id, double duration, void* context, uint64_t contextId, const TweenAccess<T>* access,
                T end)
        : TweenNode(id, duration), context_(context), contextId_(contextId), access_(access), end_(end) {}

protected:
    void Begin() override {
        if (ContextAlive()) {
            start_ = access_->get(context_);
        }
    }

    void Render(int64_t loop, double u, bool) override {
        if (ContextAlive()) {
            access_->set(context_, ValueTween<T>::Interpolate(start_, end_, Progress(loop, u)));
        }
    }

private:
    // Goto has just checked the target; while that is still the context, it stands for this check.
    bool ContextAlive() const {
        return contextId_ == 0 || contextId_ == targetId || Object::IsAlive(contextId_);
    }

    void* context_;
    uint64_t contextId_;
    const TweenAccess<T>* access_;
    T start_{};
    T end_;
};

}  // namespace engine
