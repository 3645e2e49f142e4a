#include "engine/audio/AudioSystem.h"

#include <SDL.h>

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

}  // namespace

AudioSystem::AudioSystem(Mode mode) : AudioSystem(std::make_unique<SilentAudioOutput>()) {
    if (mode != Mode::Auto) {
        return;
    }
#ifdef __EMSCRIPTEN__
    // The browser has no threads here, and opening its audio is quick: at once, on the main thread.
    std::string error;
    if (auto opened = MixerAudioOutput::Open(error)) {
        output_ = std::move(opened);
        Log::Info("audio: playing through " + output_->name());
    } else {
        Log::Warning("audio: no audio device (" + error + "); sounds are silent");
    }
    return;
#endif
    opener_ = std::thread([this] {
        opening_.output = MixerAudioOutput::Open(opening_.error);
        // SDL keeps the error text of a thread it did not make until it is told to let it go.
        SDL_TLSCleanup();
        opened_.store(true, std::memory_order_release);
    });
}

AudioSystem::AudioSystem(std::unique_ptr<AudioOutput> output)
    : output_(output ? std::move(output) : std::make_unique<SilentAudioOutput>()) {
    live.push_back(this);
}

AudioSystem::~AudioSystem() {
    if (opener_.joinable()) {
        opener_.join();
    }
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

AudioSystem* AudioSystem::Current() {
    return live.empty() ? nullptr : live.back();
}

AudioOutput& AudioSystem::output() {
    if (opener_.joinable() && opened_.load(std::memory_order_acquire)) {
        TakeOpened();
    }
    return *output_;
}

void AudioSystem::WaitUntilOpened() {
    if (opener_.joinable()) {
        TakeOpened();
    }
}

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    output().SetPaused(paused);
}

void AudioSystem::TakeOpened() {
    opener_.join();
    if (opening_.output) {
        output_ = std::move(opening_.output);
        output_->SetPaused(paused_);
        Log::Info("audio: playing through " + output_->name());
    } else {
        Log::Warning("audio: no audio device (" + opening_.error + "); sounds are silent");
    }
}

}  // namespace engine
