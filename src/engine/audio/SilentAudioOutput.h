#pragma once

#include "engine/audio/AudioOutput.h"

namespace engine {

// No device: nothing is heard. Sources still keep time, so the game behaves as with sound.
class SilentAudioOutput final : public AudioOutput {
public:
    std::string name() const override { return "silent"; }
    bool isSilent() const override { return true; }
    void Play(uint64_t, const std::shared_ptr<const AudioClip>&, bool, float) override {}
    void Stop(uint64_t) override {}
    void SetVolume(uint64_t, float) override {}
    void SetLoop(uint64_t, bool) override {}
    void Release(uint64_t) override {}
    void SetPaused(bool) override {}
};

}  // namespace engine
