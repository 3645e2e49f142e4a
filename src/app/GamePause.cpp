/*
 * Passes a change of visibility on to the world's clocks and to the sound, and logs it.
 */
#include "app/GamePause.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

namespace app {

GamePause::GamePause(engine::World& world, engine::AudioSystem* audio) : world_(world), audio_(audio) {}

void GamePause::SetVisible(bool visible) {
    // Different events may report the same state; only a change goes any further.
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    world_.SetPaused(!visible);
    if (audio_ != nullptr) {
        audio_->SetPaused(!visible);
    }
    engine::Log::Info(visible ? "the game goes on: it can be seen again"
                              : "the game is paused: it cannot be seen");
}

}  // namespace app
