#pragma once

#include <cstdint>

namespace engine {

// The clock of the current world, as game code reads it.
class Time {
public:
    static float deltaTime();  // scaled: unscaled delta × time scale
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static double time();  // scaled seconds since the world started
    static double unscaledTime();
    static int64_t frameCount();
};

}  // namespace engine
