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

namespace engine {

// Sound through SDL2_mixer on the default audio device, one mixer channel per voice so that any
// number of sources sound at once. Only one can be open at a time (the mixer is process-wide).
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

    // Whether the device is sounding this voice's clip right now.
    bool IsSounding(uint64_t voice) const;
    int ChannelOf(uint64_t voice) const;

private:
    struct Voice {
        int channel = -1;
        std::shared_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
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

    std::string driver_;
    std::map<uint64_t, Voice> voices_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    // When the device was paused; none while it plays.
    std::optional<uint64_t> pausedAt_;
    std::map<const AudioClip*, CachedChunk> chunks_;
};

}  // namespace engine
