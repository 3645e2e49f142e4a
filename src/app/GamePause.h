#pragma once

namespace engine {
class AudioSystem;
class World;
}  // namespace engine

namespace app {

// Holds the game while the player cannot see it (the window hidden, minimised or without the
// focus, a browser tab in the background, a phone's app paused): the world's clocks stand still,
// so countdowns, ads, typing, tweens and timers wait where they are, and the sound is held. Frames
// still run, so the window keeps taking events and drawing, and the game goes on from where it
// stood once it is seen again. Whatever tells of the window (SDL's events, a browser's
// visibilitychange) calls SetVisible.
class GamePause {
public:
    // Both outlive the pause; `audio` may be null (no sound at all).
    GamePause(engine::World& world, engine::AudioSystem* audio);

    void SetVisible(bool visible);
    bool visible() const { return visible_; }

private:
    engine::World& world_;
    engine::AudioSystem* audio_;
    bool visible_ = true;
};

}  // namespace app
