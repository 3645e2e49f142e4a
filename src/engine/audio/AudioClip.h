#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A decoded sound: 16-bit signed samples interleaved by channel. Clips are decoded once, when the
// asset loads, so a damaged file fails its load instead of a later play, and the silent output
// still knows how long each clip lasts.
class AudioClip {
public:
    static constexpr std::string_view kAssetTypeName = "audio clip";
    static bool AcceptsExtension(std::string_view ext);
    // WAV (any encoding SDL reads) or Ogg Vorbis, told apart by their signatures. Throws
    // std::runtime_error naming `address` when the bytes are neither or are damaged.
    static std::shared_ptr<AudioClip> Decode(std::span<const std::byte> bytes, const std::string& address);

    // Throws std::invalid_argument on a rate or channel count out of range, no samples, or a
    // sample count that is not a whole number of frames.
    AudioClip(std::string address, int sampleRate, int channels, std::vector<int16_t> samples);

    const std::string& address() const { return address_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Seconds.
    double length() const { return static_cast<double>(frameCount()) / sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }

    // The clip as a 16-bit PCM WAV file, for outputs that load sounds from files.
    std::vector<std::byte> EncodeWav() const;

private:
    std::string address_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

}  // namespace engine
