/*
 * Forwards each clock call to the current World, which holds all the values, so Time keeps no
 * state of its own and every call throws std::logic_error when no world is running.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::deltaTime() {
    return World::Current().deltaTime();
}
float Time::unscaledDeltaTime() {
    return World::Current().unscaledDeltaTime();
}
float Time::timeScale() {
    return World::Current().timeScale();
}
void Time::SetTimeScale(float scale) {
    World::Current().SetTimeScale(scale);
}
int Time::targetFrameRate() {
    return World::Current().targetFrameRate();
}
void Time::SetTargetFrameRate(int fps) {
    World::Current().SetTargetFrameRate(fps);
}
double Time::time() {
    return World::Current().time();
}
double Time::unscaledTime() {
    return World::Current().unscaledTime();
}
int64_t Time::frameCount() {
    return World::Current().frameCount();
}

}  // namespace engine
