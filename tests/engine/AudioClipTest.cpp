/*
 * Checks how audio clips are decoded, held and refused, using a WAV built byte by byte and the
 * game's own Ogg assets. Decode takes the encoded bytes, an address that error messages repeat,
 * and an optional limit on the decoded size in bytes. An Ogg clip above the limit keeps its
 * encoded bytes and no samples; otherwise the clip holds 16-bit samples. The streaming tests move
 * the limit to send the same file down either path and compare the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/audio/AudioClip.h"

using namespace engine;

namespace {

std::vector<std::byte> Bytes(std::string_view text) {
    std::vector<std::byte> out;
    for (char c : text) {
        out.push_back(static_cast<std::byte>(c));
    }
    return out;
}

// Reads through char because stream buffer iterators work on the stream's own character type, then
// copies into std::byte. A file that cannot be opened yields an empty vector rather than an error
// here.
std::vector<std::byte> AssetBytes(const std::string& address) {
    std::ifstream in(std::string(STOCKROOM_ASSETS_DIR) + "/" + address, std::ios::binary);
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> out(chars.size());
    std::memcpy(out.data(), chars.data(), chars.size());
    return out;
}

// As a limit, no decoded size can exceed this, so even the longest Ogg clip is turned into
// samples.
constexpr size_t kNeverStream = std::numeric_limits<size_t>::max();

// An 8-bit unsigned stereo WAV, so decoding has to convert.
std::vector<std::byte> EightBitStereoWav(int frames) {
    std::vector<std::byte> out;
    // Writes the low n bytes of v, lowest first, as WAV requires: put(11025, 4) gives 11 2b 00 00
    // in hex.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) {
            out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xff));
        }
    };
    auto tag = [&](const char* t) {
        // The first letter goes into the lowest byte, so put writes the four letters in reading
        // order.
        put(uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24, 4);
    };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte head: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data head make 36, plus 2 bytes a frame.
    put(36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(11025, 4);
    // Bytes per second: 11025 frames of two one-byte samples.
    put(11025 * 2, 4);
    put(2, 2);
    put(8, 2);
    tag("data");
    put(frames * 2, 4);
    for (int i = 0; i < frames; ++i) {
        put(255, 1);  // left: loudest
        put(128, 1);  // right: silence
    }
    return out;
}

TEST(AudioClip, DecodesWavOfAnyCommonEncodingToSixteenBit) {
    // As many frames as the sample rate, so the length is exactly one second.
    auto clip = AudioClip::Decode(EightBitStereoWav(11025), "sounds/test.wav");
    EXPECT_EQ(clip->sampleRate(), 11025);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frameCount(), 11025u);
    EXPECT_DOUBLE_EQ(clip->length(), 1.0);
    // 8-bit WAV is centred on 128, so 255 scales to about (255 - 128) * 256 = 32512, and 128
    // becomes 0.
    EXPECT_GT(clip->samples()[0], 32000);
    EXPECT_EQ(clip->samples()[1], 0);

    // Our own encoding reads back sample for sample.
    auto again = AudioClip::Decode(clip->EncodeWav(), "sounds/again.wav");
    EXPECT_EQ(again->samples(), clip->samples());
    EXPECT_EQ(again->address(), "sounds/again.wav");
}

TEST(AudioClip, DecodeFailuresNameTheAddress) {
    std::vector<std::byte> truncated = EightBitStereoWav(100);
    // Cuts inside the fmt chunk: 12 bytes of RIFF head, 8 of chunk head and only 10 of its 16
    // bytes remain.
    truncated.resize(30);
    std::vector<std::byte> oggHead = Bytes("OggS");
    // Starts with Ogg's page marker, but the filler after it forms no readable page.
    oggHead.resize(200, std::byte{7});
    const std::vector<std::pair<std::string, std::vector<std::byte>>> cases = {
        {"empty", {}},
        {"text", Bytes("<html>not a sound</html>")},
        {"truncated wav", truncated},
        {"riff that is not wave", Bytes("RIFF\x10\0\0\0AVI LIST")},
        {"damaged ogg", oggHead},
        {"wav without samples", EightBitStereoWav(0)},
    };
    for (const auto& [name, bytes] : cases) {
        try {
            AudioClip::Decode(bytes, "sounds/broken.wav");
            ADD_FAILURE() << name << ": decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("audio clip 'sounds/broken.wav'"), std::string::npos)
                << name << ": " << e.what();
        }
    }
    // Three samples do not divide into stereo frames. In the next case they do fit one channel, so
    // the zero rate alone is refused.
    EXPECT_THROW(AudioClip("x", 44100, 2, std::vector<int16_t>(3)), std::invalid_argument);
    EXPECT_THROW(AudioClip("x", 0, 1, std::vector<int16_t>(3)), std::invalid_argument);
}

// A long Ogg clip keeps its file instead of its samples, yet is decoded through at load: it knows
// its length, and damage anywhere in it fails the load as it would a decoded clip's.
TEST(AudioClip, LongOggClipsStreamFromTheirBytes) {
    const std::vector<std::byte> ogg = AssetBytes("sounds/click.ogg");
    auto decoded = AudioClip::Decode(ogg, "sounds/click.ogg");
    ASSERT_FALSE(decoded->streamed());
    const size_t sampleBytes = decoded->samples().size() * sizeof(int16_t);

    // The limit is compared with decoded bytes, not file size, and must be exceeded: 1000 samples
    // take 2000 bytes, so 1999 streams and 2000 does not.
    auto streamed = AudioClip::Decode(ogg, "sounds/click.ogg", sampleBytes - 1);
    EXPECT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples().empty());
    // With both end iterators given, std::equal also compares lengths, so a shortened copy would
    // fail.
    EXPECT_TRUE(std::equal(ogg.begin(), ogg.end(), streamed->encoded().begin(), streamed->encoded().end()));
    EXPECT_EQ(streamed->frameCount(), decoded->frameCount());
    EXPECT_EQ(streamed->sampleRate(), decoded->sampleRate());
    EXPECT_EQ(streamed->channels(), decoded->channels());
    EXPECT_THROW(streamed->EncodeWav(), std::logic_error);
    EXPECT_FALSE(AudioClip::Decode(ogg, "sounds/click.ogg", sampleBytes)->streamed()) << "at the limit";
    EXPECT_TRUE(decoded->encoded().empty());

    // A WAV is samples already: keeping its bytes would save nothing.
    EXPECT_FALSE(AudioClip::Decode(EightBitStereoWav(11025), "sounds/test.wav", 0)->streamed());

    std::vector<std::byte> damaged = AssetBytes("sounds/bgm.ogg");
    // Guarantees that the 4000 bytes overwritten below lie inside the file, well past its start.
    ASSERT_GT(damaged.size(), 100000u);
    for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 4000; ++i) {
        damaged[i] = std::byte{0x5a};
    }
    // Zero takes the streaming path and kNeverStream the decoded one; both must report the damage
    // at load.
    for (size_t limit : {size_t{0}, kNeverStream}) {
        SCOPED_TRACE(limit);
        try {
            AudioClip::Decode(damaged, "sounds/bgm.ogg", limit);
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("audio clip 'sounds/bgm.ogg'"), std::string::npos)
                << e.what();
        }
    }
    // A streamed clip needs a frame count above zero and some encoded bytes; each line here breaks
    // one of the two.
    EXPECT_THROW(AudioClip("x", 16000, 1, 0, ogg), std::invalid_argument);
    EXPECT_THROW(AudioClip("x", 16000, 1, 10, std::vector<std::byte>{}), std::invalid_argument);
}

TEST(AudioClip, AcceptsWavAndOggOnly) {
    EXPECT_TRUE(AudioClip::AcceptsExtension(".wav"));
    EXPECT_TRUE(AudioClip::AcceptsExtension(".ogg"));
    EXPECT_FALSE(AudioClip::AcceptsExtension(".mp3"));
    EXPECT_FALSE(AudioClip::AcceptsExtension(".png"));
}

// The game's seven clips are assets it cannot do without.
TEST(AudioClip, TheGamesClipsLoad) {
    AssetCatalogue catalogue(STOCKROOM_ASSETS_DIR);
    struct Expected {
        const char* address;
        double minSeconds;
        double maxSeconds;
    };
    for (const auto& e : {Expected{"sounds/bgm.ogg", 90, 120}, Expected{"sounds/click.ogg", 0.02, 0.3},
                          Expected{"sounds/window.ogg", 0.1, 0.8}, Expected{"sounds/eliminate.ogg", 0.1, 1.0},
                          Expected{"sounds/win.ogg", 0.5, 3.0}, Expected{"sounds/fail.ogg", 0.5, 3.0},
                          Expected{"sounds/cp.ogg", 0.2, 1.5}}) {
        SCOPED_TRACE(e.address);
        auto clip = catalogue.LoadNow<AudioClip>(e.address);
        EXPECT_GE(clip->length(), e.minSeconds);
        EXPECT_LE(clip->length(), e.maxSeconds);
        // Only the music is long enough to stream.
        EXPECT_EQ(clip->streamed(), std::string_view(e.address) == "sounds/bgm.ogg");
        // A streamed clip has no samples to measure, so its kept bytes are decoded in full, which
        // also checks the frame count found at load.
        auto decoded = clip->streamed() ? AudioClip::Decode(clip->encoded(), e.address, kNeverStream) : clip;
        EXPECT_EQ(decoded->frameCount(), clip->frameCount());
        int peak = 0;
        for (int16_t s : decoded->samples()) {
            // Widened to int so that -32768 gives 32768, which int16_t cannot hold; a full-scale
            // sample of either sign then fails the upper bound.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
    }
}

}  // namespace
