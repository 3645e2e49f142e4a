#pragma once

#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"

namespace engine {

// Distances of the screen's safe area from the screen's edges, in reference units.
struct SafeInsets {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool operator==(const SafeInsets&) const = default;
};

// Keeps its rect on the screen's safe area, clear of notches, rounded corners and system bars.
// It stretches over its parent, which is expected to cover the whole screen, and stands in from
// each edge by that edge's inset. The layout pass applies it before size fitters and groups, so
// it follows a change of screen or safe area on the next frame.
class SafeArea : public Behaviour {
    ENGINE_CLASS(SafeArea, Behaviour)
public:
    ~SafeArea() override;

    // The current screen's insets.
    static SafeInsets Insets();
    // The same in the screen's pixels.
    static SafeInsets PixelInsets();

    void Apply();
    void OnEnable() override;
};

}  // namespace engine
