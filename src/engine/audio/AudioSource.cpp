/*
 * Keeps an audio source's playing state on the world's unscaled clock and passes each change on to
 * the current audio output, if there is one. Play records the start and end times, and isPlaying
 * and time derive their answers from them, without asking the output. A one-shot that runs out
 * leaves `playing_` set, so code here asks isPlaying() when it matters whether the clip is really
 * still going.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/serial/ClassBuilder.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// The world sums its clock in doubles; within this of the end counts as the end, so that 0.1 s
// frames end a 0.5 s clip on the fifth frame.
constexpr double kTimeEpsilon = 1e-6;

// Without a world the clock reads 0, so elapsed time does not advance.
double Now() {
    return World::HasCurrent() ? World::Current().unscaledTime() : 0.0;
}

AudioOutput* Output() {
    AudioSystem* system = AudioSystem::Current();
    return system != nullptr ? &system->output() : nullptr;
}

}  // namespace

ENGINE_REGISTER_CLASS(AudioSource, "engine.AudioSource") {
    c.Property("clip", &AudioSource::clipRef, &AudioSource::SetClipRef);
    c.Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
    c.Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    std::string address = clip ? clip->address() : std::string();
    SetClipRef(AssetRef<AudioClip>(std::move(address), std::move(clip)));
}

void AudioSource::SetClipRef(AssetRef<AudioClip> clip) {
    // Compares the loaded asset, not the address. Stopping on a change also guarantees that
    // `clip_` is non-null while `playing_` is true, which SetLoop and time depend on.
    if (clip.asset != clip_.asset) {
        Stop();
    }
    clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) {
        return;
    }
    if (playing_ && !isPlaying()) {
        playing_ = false;  // the one-shot is over; looping now must not bring it back
    }
    if (isPlaying() && !loop) {
        // End with the pass under way.
        double length = clip_->length();
        // Counts the passes begun so far: a 2 s clip 4.5 s in gives floor(2.25) + 1 = 3, so it
        // ends 6 s after its start. The epsilon counts a pass that is a rounding error short of
        // its end as finished.
        double passes = std::floor((Elapsed() + kTimeEpsilon) / length) + 1;
        endsAt_ = startedAt_ + passes * length;
    }
    loop_ = loop;
    if (playing_) {
        if (AudioOutput* out = Output()) {
            out->SetLoop(InstanceId(), loop);
        }
    }
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so it is turned into silence first.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (playing_) {
        if (AudioOutput* out = Output()) {
            out->SetVolume(InstanceId(), volume_);
        }
    }
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("audio source on '" + name() + "' cannot play while it is disabled or inactive");
        return;
    }
    if (!clip_.asset) {
        Log::Warning("audio source on '" + name() + "' has no clip to play");
        Stop();
        return;
    }
    playing_ = true;
    startedAt_ = Now();
    endsAt_ = startedAt_ + clip_->length();
    if (AudioOutput* out = Output()) {
        out->Play(InstanceId(), clip_.asset, loop_, volume_);
    }
}

void AudioSource::Stop() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    if (AudioOutput* out = Output()) {
        out->Stop(InstanceId());
    }
}

bool AudioSource::isPlaying() const {
    return playing_ && (loop_ || Now() < endsAt_ - kTimeEpsilon);
}

double AudioSource::Elapsed() const {
    return std::max(0.0, Now() - startedAt_);
}

// Wraps for loops: 1.2 s into a looping 0.5 s clip gives 0.2.
double AudioSource::time() const {
    if (!isPlaying()) {
        return 0;
    }
    return std::fmod(Elapsed(), clip_->length());
}

void AudioSource::OnDisable() {
    Stop();
}

// Release both halts the sound and gives up the voice, so no separate Stop is sent.
void AudioSource::OnDestroy() {
    playing_ = false;
    if (AudioOutput* out = Output()) {
        out->Release(InstanceId());
    }
}

}  // namespace engine
