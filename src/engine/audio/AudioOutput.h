#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Where audio sources send their sound. A voice is one source (its instance id); a voice plays one
// clip at a time, and playing again cuts off what it was playing. Outputs only make the sound:
// whether a source counts as playing is decided on the game clock by the source itself.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual std::string name() const = 0;
    virtual bool isSilent() const = 0;

    virtual void Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip, bool loop,
                      float volume) = 0;
    virtual void Stop(uint64_t voice) = 0;
    virtual void SetVolume(uint64_t voice, float volume) = 0;
    // Turning the loop off lets the current pass finish.
    virtual void SetLoop(uint64_t voice, bool loop) = 0;
    // The source is gone: stop it and forget the voice.
    virtual void Release(uint64_t voice) = 0;
    // Holds every voice where it is, or lets them all go on from there.
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace engine
