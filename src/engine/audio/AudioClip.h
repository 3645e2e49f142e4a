#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound, decoded once when the asset loads, so a damaged file fails its load instead of a later
// play, and the silent output still knows how long each clip lasts. A short clip keeps its 16-bit
// signed samples, interleaved by channel. A long Ogg Vorbis clip is streamed: it keeps only its
// compressed bytes, which the output decodes as it plays, because its samples would take many times
// the memory (and an output's copy at the device's rate more again).
class AudioClip {
public:
    static constexpr std::string_view kAssetTypeName = "audio clip";
    // Ogg clips whose 16-bit samples would take more than this stream. The effects are a few
    // hundred KB at most; the music, 90 s, would be several MB here and 16 MB in the mixer's format.
    static constexpr size_t kStreamAboveBytes = size_t{1} << 20;

    static bool AcceptsExtension(std::string_view ext);
    // WAV (any encoding SDL reads) or Ogg Vorbis, told apart by their signatures. Throws
    // std::runtime_error naming `address` when the bytes are neither or are damaged. An Ogg clip
    // whose samples would take more than `streamAboveBytes` is streamed; WAV clips never are, as
    // their bytes are samples already.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::byte> bytes, const std::string& address,
                                             size_t streamAboveBytes = kStreamAboveBytes);

    // Throws std::invalid_argument on a rate or channel count out of range, no samples, or a
    // sample count that is not a whole number of frames.
    AudioClip(std::string address, int sampleRate, int channels, std::vector<int16_t> samples);
    // A streamed clip: `encoded` is an Ogg Vorbis file that Decode has found to give `frameCount`
    // frames. The same checks, with no frames or no bytes refused.
    AudioClip(std::string address, int sampleRate, int channels, size_t frameCount,
              std::vector<std::byte> encoded);

    const std::string& address() const { return address_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return frameCount_; }
    // Seconds.
    double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
    bool streamed() const { return !encoded_.empty(); }
    // Empty when streamed.
    const std::vector<int16_t>& samples() const { return samples_; }
    // The Ogg Vorbis file of a streamed clip; empty otherwise.
    std::span<const std::byte> encoded() const { return encoded_; }

    // The clip as a 16-bit PCM WAV file, for outputs that load sounds from files. Throws
    // std::logic_error when streamed: it has no samples to write.
    std::vector<std::byte> EncodeWav() const;

private:
    std::string address_;
    int sampleRate_;
    int channels_;
    size_t frameCount_;
    std::vector<int16_t> samples_;
    std::vector<std::byte> encoded_;
};

}  // namespace engine
