#pragma once

#include <memory>

#include "engine/audio/AudioOutput.h"

namespace engine {

// The app's audio: opens the device (or settles for silence) and is where audio sources send their
// sound. The app owns one for the whole run; sources reach it through Current() at each call and
// keep no pointer to it, so it may go before them. Without one, sources are silent but keep time.
class AudioSystem {
public:
    enum class Mode {
        Auto,    // the default device through SDL2_mixer, silent when none opens
        Silent,  // never touch a device (headless runs and tests)
    };

    explicit AudioSystem(Mode mode = Mode::Auto);
    // An output of the caller's (tests record what sources send).
    explicit AudioSystem(std::unique_ptr<AudioOutput> output);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The most recently made system still alive, or null.
    static AudioSystem* Current();

    AudioOutput& output() const { return *output_; }
    bool isSilent() const { return output_->isSilent(); }

private:
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace engine
