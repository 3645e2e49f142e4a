#pragma once

#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenNode.h"
#include "engine/tween/ValueTween.h"

namespace engine {

// A tween of one property of a transform (a move, a scale, a turn), the kind the game starts most:
// read and written through plain functions on a handle to the transform, with no std::function
// and nothing on the heap beyond the tween itself.
template <class T>
class TransformTween final : public TweenNode {
public:
    using Getter = T (*)(RectTransform&);
    using Setter = void (*)(RectTransform&, T);

    TransformTween(RectTransform& transform, Getter getter, Setter setter, T end, double duration)
        : TweenNode(duration),
          transform_(&transform),
          raw_(&transform),
          getter_(getter),
          setter_(setter),
          end_(end) {
        targetId = transform.InstanceId();
    }

protected:
    void Begin() override {
        if (RectTransform* t = transform_.Get()) {
            start_ = getter_(*t);
        }
    }

    // Goto has just made sure the target is alive; while the target is still the transform
    // (SetTarget may have rebound it), that check stands for the handle's own.
    void Render(int64_t loop, double u, bool) override {
        RectTransform* t = targetId == transform_.Id() ? raw_ : transform_.Get();
        if (t != nullptr) {
            setter_(*t, ValueTween<T>::Interpolate(start_, end_, Progress(loop, u)));
        }
    }

private:
    Ref<RectTransform> transform_;
    RectTransform* raw_;
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
};

}  // namespace engine
