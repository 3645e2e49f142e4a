#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/MixerAudioOutput.h"
#include "engine/audio/SilentAudioOutput.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// Live systems, oldest first; the last one is current.
std::vector<AudioSystem*> live;

std::unique_ptr<AudioOutput> OpenOutput(AudioSystem::Mode mode) {
    if (mode == AudioSystem::Mode::Auto) {
        std::string error;
        if (auto mixer = MixerAudioOutput::Open(error)) {
            Log::Info("audio: playing through " + mixer->name());
            return mixer;
        }
        Log::Warning("audio: no audio device (" + error + "); sounds are silent");
    }
    return std::make_unique<SilentAudioOutput>();
}

}  // namespace

AudioSystem::AudioSystem(Mode mode) : AudioSystem(OpenOutput(mode)) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : std::make_unique<SilentAudioOutput>()) {
    live.push_back(this);
}

AudioSystem::~AudioSystem() {
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AudioSystem* AudioSystem::Current() {
    return live.empty() ? nullptr : live.back();
}

}  // namespace engine
