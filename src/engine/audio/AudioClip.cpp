/*
 * Turns the bytes of a WAV or Ogg Vorbis file into a clip, and writes a clip's samples back out as
 * WAV. Decode picks a decoder by signature; both decoders read straight from memory, report bad
 * input as a runtime_error naming the address, and end in one of the two constructors, which check
 * the format again. An Ogg file that declares more sample data than the threshold goes through the
 * same decoding loop, but its output is only counted and the clip takes a copy of the compressed
 * bytes.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "engine/assets/AssetType.h"

namespace engine {

static_assert(AssetType<AudioClip>);

namespace {

// Both decoders and the constructors apply these limits: the decoders throw runtime_error for a
// bad file, CheckFormat throws invalid_argument for a bad argument.
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;

std::runtime_error Damaged(const std::string& address, const std::string& why) {
    return std::runtime_error("audio clip '" + address + "': " + why);
}

// The length is checked first, so input too short for the tag gives false instead of a read past
// its end: "WAVE" at offset 8 needs at least 12 bytes.
bool StartsWith(std::span<const std::byte> bytes, size_t offset, std::string_view tag) {
    if (bytes.size() < offset + tag.size()) {
        return false;
    }
    return std::memcmp(bytes.data() + offset, tag.data(), tag.size()) == 0;
}

std::shared_ptr<AudioClip> DecodeWav(std::span<const std::byte> bytes, const std::string& address) {
    // SDL takes the size as an int, so a larger one would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        throw Damaged(address, "file too large");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        throw Damaged(address, SDL_GetError());
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 hands `rw` over to SDL, which closes it on failure too, so no path here has to.
    if (SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length) == nullptr) {
        throw Damaged(address, std::string("not a readable WAV file: ") + SDL_GetError());
    }
    // Owns SDL's buffer from here on, so each throw below still frees it.
    std::unique_ptr<Uint8, void (*)(Uint8*)> wav(buffer, SDL_FreeWAV);
    if (buffer == nullptr || length == 0) {
        throw Damaged(address, "contains no samples");
    }
    if (spec.channels < 1 || spec.channels > kMaxChannels || spec.freq < 1 || spec.freq > kMaxSampleRate) {
        throw Damaged(address, "unsupported channel count or sample rate");
    }
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format changes. The result
    // is negative on error, 0 when the data is already in the right format and 1 when it must be
    // converted.
    int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels,
                                  spec.freq);
    if (built < 0) {
        throw Damaged(address, std::string("unsupported sample format: ") + SDL_GetError());
    }
    // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of 8-bit
    // sound becoming 16-bit need 2000.
    std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
        throw Damaged(address, std::string("conversion failed: ") + SDL_GetError());
    }
    // `len_cvt` is the size after a conversion; without one the loaded length still holds.
    size_t converted = built > 0 ? static_cast<size_t>(cvt.len_cvt) : length;
    std::vector<int16_t> samples(converted / sizeof(int16_t));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(int16_t));
    // Drops a last incomplete frame, which the constructor would refuse: 7 stereo samples become
    // 6. A file with less than one frame is left empty and fails below.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(spec.channels));
    if (samples.empty()) {
        throw Damaged(address, "contains no samples");
    }
    return std::make_shared<AudioClip>(address, spec.freq, spec.channels, std::move(samples));
}

// libvorbisfile reads through callbacks; this one serves a byte span.
struct MemoryReader {
    // Not owned: the bytes must outlive the reader.
    std::span<const std::byte> bytes;
    // Stays within 0..bytes.size(); Read's subtraction would wrap round otherwise.
    size_t position = 0;

    static size_t Read(void* out, size_t size, size_t count, void* self) {
        auto* r = static_cast<MemoryReader*>(self);
        if (size == 0) {
            return 0;
        }
        // Whole items only, as fread does: with 10 bytes left, size 4 and count 5 give 2 items and
        // move on by 8. At the end this gives 0, which the library takes as the end of the file.
        size_t items = std::min(count, (r->bytes.size() - r->position) / size);
        std::memcpy(out, r->bytes.data() + r->position, items * size);
        r->position += items * size;
        return items;
    }
    static int Seek(void* self, ogg_int64_t offset, int whence) {
        auto* r = static_cast<MemoryReader*>(self);
        ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->position)
                                                : static_cast<ogg_int64_t>(r->bytes.size());
        ogg_int64_t target = base + offset;
        // The end itself is a valid target, since the library seeks there to learn the file's
        // length. A refused seek leaves the position as it was.
        if (target < 0 || target > static_cast<ogg_int64_t>(r->bytes.size())) {
            return -1;
        }
        r->position = static_cast<size_t>(target);
        return 0;
    }
    static long Tell(void* self) { return static_cast<long>(static_cast<MemoryReader*>(self)->position); }
};

// Decodes the whole file either way, so a damaged one fails here; a streamed clip counts its
// frames and keeps its bytes instead of its samples.
std::shared_ptr<AudioClip> DecodeOgg(std::span<const std::byte> bytes, const std::string& address,
                                     size_t streamAboveBytes) {
    MemoryReader reader{bytes};
    // No close callback, as the reader does not own the bytes.
    ov_callbacks callbacks{&MemoryReader::Read, &MemoryReader::Seek, nullptr, &MemoryReader::Tell};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        throw Damaged(address, "not a readable Ogg Vorbis file");
    }
    // Made only once the file is open, as a failed open leaves nothing to clear. It is declared
    // after `reader` and `file`, so it runs while both still exist.
    std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> guard(&file, ov_clear);
    vorbis_info* info = ov_info(&file, -1);
    if (info == nullptr || info->channels < 1 || info->channels > kMaxChannels || info->rate < 1 ||
        info->rate > kMaxSampleRate) {
        throw Damaged(address, "unsupported channel count or sample rate");
    }
    const int channels = info->channels;
    const long rate = info->rate;
    // What the headers say the samples would take; a file that cannot tell is kept decoded.
    const ogg_int64_t declaredFrames = ov_pcm_total(&file, -1);
    // 90 s of 44100 Hz stereo is 3969000 frames, or 15876000 bytes, which is over the default
    // 1048576 and streams; one second, 176400 bytes, stays decoded. An unknown total is negative
    // and fails the first test before the cast to unsigned.
    const bool stream = declaredFrames > 0 && static_cast<uint64_t>(declaredFrames) *
                                                      static_cast<uint64_t>(channels) * sizeof(int16_t) >
                                                  streamAboveBytes;
    // Asking for the machine's own byte order lets the samples be copied into int16_t without
    // swapping.
    constexpr int kBigEndian = std::endian::native == std::endian::big ? 1 : 0;
    std::vector<int16_t> samples;
    size_t decodedBytes = 0;
    std::vector<char> chunk(16384);
    int link = 0;
    int firstLink = -1;
    for (;;) {
        // The 2 and 1 ask for signed 16-bit samples. One call may fill only part of the chunk, so
        // the loop runs until it gets 0; `link` receives the index of the chained stream the data
        // came from.
        long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), kBigEndian, 2, 1, &link);
        if (got == 0) {
            break;
        }
        // A gap in the data is reported as a negative value too, so it fails the load rather than
        // being skipped.
        if (got < 0) {
            throw Damaged(address, "damaged Ogg Vorbis data");
        }
        // A clip has a single rate and channel count, so each later link of a chained file must
        // match the first.
        if (firstLink < 0) {
            firstLink = link;
        } else if (link != firstLink) {
            vorbis_info* other = ov_info(&file, link);
            if (other == nullptr || other->channels != channels || other->rate != rate) {
                throw Damaged(address, "chained streams with different formats");
            }
        }
        // Counted for streamed clips too: their frame count comes from what was really decoded,
        // not from what the headers declare.
        decodedBytes += static_cast<size_t>(got);
        if (!stream) {
            size_t before = samples.size();
            samples.resize(before + static_cast<size_t>(got) / sizeof(int16_t));
            std::memcpy(samples.data() + before, chunk.data(), static_cast<size_t>(got));
        }
    }
    const size_t frames = decodedBytes / sizeof(int16_t) / static_cast<size_t>(channels);
    if (frames == 0) {
        throw Damaged(address, "contains no samples");
    }
    // The clip gets its own copy of the file, so it does not depend on the caller's bytes after
    // this.
    if (stream) {
        return std::make_shared<AudioClip>(address, static_cast<int>(rate), channels, frames,
                                           std::vector<std::byte>(bytes.begin(), bytes.end()));
    }
    samples.resize(frames * static_cast<size_t>(channels));
    return std::make_shared<AudioClip>(address, static_cast<int>(rate), channels, std::move(samples));
}

void CheckFormat(const std::string& address, int sampleRate, int channels) {
    if (sampleRate < 1 || sampleRate > kMaxSampleRate) {
        throw std::invalid_argument("audio clip '" + address + "': sample rate out of range");
    }
    if (channels < 1 || channels > kMaxChannels) {
        throw std::invalid_argument("audio clip '" + address + "': channel count out of range");
    }
}

void PutTag(std::vector<std::byte>& out, std::string_view tag) {
    for (char c : tag) {
        out.push_back(static_cast<std::byte>(c));
    }
}

// Lowest byte first on any machine: 44100 (0xAC44) in 4 bytes is written 44 AC 00 00.
void PutLittle(std::vector<std::byte>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::byte>((value >> (8 * i)) & 0xff));
    }
}

}  // namespace

// An exact match, with the dot and in lower case. Decode does not look at the extension.
bool AudioClip::AcceptsExtension(std::string_view ext) {
    return ext == ".wav" || ext == ".ogg";
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const std::byte> bytes, const std::string& address,
                                             size_t streamAboveBytes) {
    // Bytes 4 to 7 hold the RIFF size, which is not compared.
    if (StartsWith(bytes, 0, "RIFF") && StartsWith(bytes, 8, "WAVE")) {
        return DecodeWav(bytes, address);
    }
    if (StartsWith(bytes, 0, "OggS")) {
        return DecodeOgg(bytes, address, streamAboveBytes);
    }
    throw Damaged(address, "not a WAV or Ogg Vorbis file");
}

AudioClip::AudioClip(std::string address, int sampleRate, int channels, std::vector<int16_t> samples)
    : address_(std::move(address)),
      sampleRate_(sampleRate),
      channels_(channels),
      frameCount_(0),
      samples_(std::move(samples)) {
    // Must come before the modulo and the division below, which need a channel count above zero;
    // that is why frameCount_ starts at 0 and is set last.
    CheckFormat(address_, sampleRate_, channels_);
    if (samples_.empty() || samples_.size() % static_cast<size_t>(channels_) != 0) {
        throw std::invalid_argument("audio clip '" + address_ + "': samples are not whole frames");
    }
    frameCount_ = samples_.size() / static_cast<size_t>(channels_);
}

AudioClip::AudioClip(std::string address, int sampleRate, int channels, size_t frameCount,
                     std::vector<std::byte> encoded)
    : address_(std::move(address)),
      sampleRate_(sampleRate),
      channels_(channels),
      frameCount_(frameCount),
      encoded_(std::move(encoded)) {
    CheckFormat(address_, sampleRate_, channels_);
    // streamed() is judged by `encoded_` having bytes, so an empty one would make a clip that has
    // no samples and yet does not count as streamed.
    if (frameCount_ == 0 || encoded_.empty()) {
        throw std::invalid_argument("audio clip '" + address_ + "': a streamed clip needs frames and bytes");
    }
}

std::vector<std::byte> AudioClip::EncodeWav() const {
    if (streamed()) {
        throw std::logic_error("audio clip '" + address_ + "' is streamed: it has no samples to write");
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * sizeof(int16_t));
    // Bytes per frame, 4 for stereo; times the sample rate it gives the header's bytes per second,
    // 176400 at 44100 Hz.
    const uint32_t blockAlign = static_cast<uint32_t>(channels_) * 2;
    std::vector<std::byte> out;
    // The header is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the start of
    // the data chunk.
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8 bytes of tag and size, hence 36 and not 44.
    PutLittle(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittle(out, 16, 4);
    PutLittle(out, 1, 2);  // PCM
    PutLittle(out, static_cast<uint32_t>(channels_), 2);
    PutLittle(out, static_cast<uint32_t>(sampleRate_), 4);
    PutLittle(out, static_cast<uint32_t>(sampleRate_) * blockAlign, 4);
    PutLittle(out, blockAlign, 2);
    PutLittle(out, 16, 2);
    PutTag(out, "data");
    PutLittle(out, dataBytes, 4);
    for (int16_t s : samples_) {
        // Going through uint16_t keeps the bit pattern of negative samples: -2 becomes 0xFFFE and
        // is written FE FF.
        PutLittle(out, static_cast<uint16_t>(s), 2);
    }
    return out;
}

}  // namespace engine
