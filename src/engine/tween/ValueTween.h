#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenNode.h"

namespace engine {

// A tween of one value read through a getter when it starts and written through a setter on
// every step: numbers, vectors, colours, and rotations (quaternions, along the shortest arc).
template <class T>
class ValueTween final : public TweenNode {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    ValueTween(Getter getter, Setter setter, T end, double duration)
        : TweenNode(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    static T Interpolate(const T& from, const T& to, float t) {
        // The ends are returned as they are: a + (b - a) * 1 need not equal b in floats.
        if (t == 0) {
            return from;
        }
        if (t == 1) {
            return to;
        }
        if constexpr (std::is_same_v<T, glm::quat>) {
            // Overshooting curves extrapolate past the arc's end; keep it a pure rotation.
            return glm::normalize(glm::slerp(from, to, t));
        } else {
            return from + (to - from) * t;
        }
    }

protected:
    void Begin() override {
        if (getter_) {
            Access([&] { start_ = getter_(); });
        }
    }

    // Goto has just made sure the target is alive.
    void Render(int64_t loop, double u, bool) override {
        if (!setter_) {
            return;
        }
        T value = Interpolate(start_, end_, Progress(loop, u));
        Access([&] { setter_(value); });
    }

private:
    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
};

}  // namespace engine
