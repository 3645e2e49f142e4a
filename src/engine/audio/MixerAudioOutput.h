#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioOutput.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// Sound through SDL2_mixer on the default audio device, one mixer channel per voice so that any
// number of sources sound at once. Only one can be open at a time (the mixer is process-wide).
// A streamed clip plays on the mixer's music stream instead, decoded from its compressed bytes as
// it plays. There is one such stream: a voice that starts a streamed clip cuts off the voice that
// had it (logged), which then stays silent until it plays again.
class MixerAudioOutput final : public AudioOutput {
public:
    // Opens the device; null, with `error` saying why, when there is none.
    static std::unique_ptr<MixerAudioOutput> Open(std::string& error);
    ~MixerAudioOutput() override;

    std::string name() const override;
    bool isSilent() const override { return false; }
    void Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) override;
    void Stop(uint64_t voice) override;
    void SetVolume(uint64_t voice, float volume) override;
    void SetLoop(uint64_t voice, bool loop) override;
    void Release(uint64_t voice) override;
    void SetPaused(bool paused) override;

    // Whether the device is sounding this voice's clip right now (held by a pause counts).
    bool IsSounding(uint64_t voice) const;
    int ChannelOf(uint64_t voice) const;
    // Whether this voice has the music stream.
    bool IsStreaming(uint64_t voice) const;
    // The voice's volume as the mixer has it, 0..1; -1 for a voice that is not sounding.
    float MixerVolumeOf(uint64_t voice) const;
    bool IsHeld(uint64_t voice) const;

private:
    struct Voice {
        int channel = -1;
        std::shared_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        // A streamed clip's decoder; reads the clip's bytes, so it goes before the clip does.
        _Mix_Music* music = nullptr;
        bool loop = false;
        uint64_t startTicks = 0;
        int64_t startFrame = -1;
    };
    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    explicit MixerAudioOutput(std::string driver);
    Voice& VoiceFor(uint64_t voice);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void PlayChunk(Voice& v, const std::shared_ptr<const AudioClip>& clip, bool loop, float volume);
    void PlayStreamed(uint64_t voice, Voice& v, const std::shared_ptr<const AudioClip>& clip, bool loop,
                      float volume);
    void SetStreamedLoop(Voice& v, bool loop);
    // Stops the voice and lets go of its decoder, if it has one.
    void Silence(Voice& v);

    std::string driver_;
    std::map<uint64_t, Voice> voices_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    // When the device was paused; none while it plays.
    std::optional<uint64_t> pausedAt_;
    std::map<const AudioClip*, CachedChunk> chunks_;
    // The voice whose music has the stream, or none.
    std::optional<uint64_t> streamVoice_;
};

}  // namespace engine
