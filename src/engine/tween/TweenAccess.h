#pragma once

#include <cstdint>

namespace engine {

// How a pooled tween reads and writes its value: plain functions on a context (a transform, a
// float of the caller's), with no std::function and nothing on the heap. One table per property,
// shared by every tween of it.
template <class T>
struct TweenAccess {
    T (*get)(void* context);
    void (*set)(void* context, T value);
};

}  // namespace engine
