#pragma once

namespace engine {

// Owns every running tween and advances them once per frame in scaled time.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Advance(float scaledDelta);
    // Drops every tween without completing it.
    void Clear();
};

}  // namespace engine
