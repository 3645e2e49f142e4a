#pragma once

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/serial/Reflect.h"

namespace engine {

// An audio player on a scene object: one clip at a time, played from its start. Playing again
// cuts off what was playing. Whether it is playing is kept on the world's unscaled clock (sound
// does not slow down with the time scale), the same with a device or without one, so the game
// sees the same thing everywhere: a one-shot plays for its clip's length from the frame it starts.
// Disabling the source or switching its object off stops it.
// Serialized fields: "clip" (an audio clip address), "loop", "volume".
class AudioSource final : public Behaviour {
    ENGINE_CLASS(AudioSource, Behaviour)
public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_.asset; }
    // A different clip stops the one playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // The clip with the address prefabs and scenes name it by.
    const AssetRef<AudioClip>& clipRef() const { return clip_; }
    void SetClipRef(AssetRef<AudioClip> clip);
    bool loop() const { return loop_; }
    // Takes effect on a playing clip: on, it goes round again; off, it ends after this pass.
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1

    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip while playing, else 0.
    double time() const;

    void OnDisable() override;
    void OnDestroy() override;

private:
    double Elapsed() const;

    AssetRef<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1;
    bool playing_ = false;
    double startedAt_ = 0;  // unscaled world time
    double endsAt_ = 0;     // unscaled world time; unused while looping
};

}  // namespace engine
