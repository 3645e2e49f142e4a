#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// What few pooled tweens have, kept beside the pool so the rest do not pay for it: callbacks, and
// a target other than the tween's context.
struct TweenExtras {
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    bool retargeted = false;
    uint64_t targetId = 0;  // when retargeted; 0: bound to nothing
};

}  // namespace engine
