#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioOutput.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/util/Log.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> Tone(const std::string& address, double seconds, int rate = 8000) {
    std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * rate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
    }
    return std::make_shared<AudioClip>(address, rate, 1, std::move(samples));
}

// Writes down what sources ask of the device.
class RecordingOutput final : public AudioOutput {
public:
    explicit RecordingOutput(std::vector<std::string>& log) : log_(log) {}
    std::string name() const override { return "recording"; }
    bool isSilent() const override { return true; }
    void Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip, bool loop,
              float volume) override {
        log_.push_back(Voice(voice) + " play " + clip->address() + (loop ? " loop" : "") + " " +
                       std::to_string(std::lround(volume * 100)));
    }
    void Stop(uint64_t voice) override { log_.push_back(Voice(voice) + " stop"); }
    void SetVolume(uint64_t voice, float volume) override {
        log_.push_back(Voice(voice) + " volume " + std::to_string(std::lround(volume * 100)));
    }
    void SetLoop(uint64_t voice, bool loop) override {
        log_.push_back(Voice(voice) + (loop ? " loop on" : " loop off"));
    }
    void Release(uint64_t voice) override { log_.push_back(Voice(voice) + " release"); }
    void SetPaused(bool paused) override { log_.push_back(paused ? "pause" : "resume"); }

    // Voices by order of first appearance, so the log does not depend on instance ids. Appended:
    // GCC 12 at -O3 takes `"v" + std::to_string(i)` for an overlapping copy (-Wrestrict).
    std::string Voice(uint64_t id) {
        for (size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] == id) {
                return std::string("v").append(std::to_string(i));
            }
        }
        ids_.push_back(id);
        return std::string("v").append(std::to_string(ids_.size() - 1));
    }

private:
    std::vector<std::string>& log_;
    std::vector<uint64_t> ids_;
};

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource* MakeSource(const std::string& name) {
        return GameObject::Create(name)->AddComponent<AudioSource>();
    }
    // Frames stepped until the source stops, up to `limit`.
    int FramesUntilSilent(AudioSource* s, float dt, int limit = 100) {
        for (int i = 1; i <= limit; ++i) {
            world.Step(dt);
            if (!s->isPlaying()) {
                return i;
            }
        }
        return -1;
    }

    std::vector<std::string> calls;
    World world;
    AudioSystem audio{std::make_unique<RecordingOutput>(calls)};
};

struct TimingCase {
    const char* name;
    double clipSeconds;
    float dt;
    float timeScale;
    int framesUntilSilent;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class AudioTimingTest : public AudioSourceTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(AudioTimingTest, OneShotPlaysForItsLengthOfUnscaledGameTime) {
    const TimingCase& c = GetParam();
    world.SetTimeScale(c.timeScale);
    auto* s = MakeSource("fx");
    s->SetClip(Tone("fx.wav", c.clipSeconds));
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(FramesUntilSilent(s, c.dt), c.framesUntilSilent);
    EXPECT_DOUBLE_EQ(s->time(), 0);
}

INSTANTIATE_TEST_SUITE_P(Steps, AudioTimingTest,
                         ::testing::Values(TimingCase{"half_second_at_tenths", 0.5, 0.1f, 1, 5},
                                           TimingCase{"sixtieths", 0.5, 1.0f / 60, 1, 30},
                                           TimingCase{"paused_game_still_sounds", 0.5, 0.1f, 0, 5},
                                           TimingCase{"slow_motion_does_not_stretch", 0.3, 0.1f, 0.25f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, PlayingAgainCutsOffAndStartsFromTheBeginning) {
    auto* fx = MakeSource("fx");
    auto click = Tone("click.wav", 0.5);
    auto window = Tone("window.wav", 0.5);
    fx->SetClip(click);
    fx->Play();
    world.Step(0.1f);
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_NEAR(fx->time(), 0.3, 1e-5);
    fx->SetClip(window);
    fx->Play();
    EXPECT_NEAR(fx->time(), 0, 1e-9);
    // The click would have ended two frames from now; the window sound plays its full length.
    EXPECT_EQ(FramesUntilSilent(fx, 0.1f), 5);

    fx->Play();
    world.Step(0.1f);
    fx->Play();  // same clip again: restarts
    EXPECT_EQ(FramesUntilSilent(fx, 0.1f), 5);

    EXPECT_EQ(calls, (std::vector<std::string>{"v0 play click.wav 100", "v0 stop", "v0 play window.wav 100",
                                               "v0 play window.wav 100", "v0 play window.wav 100"}));
}

TEST_F(AudioSourceTest, TwoSourcesPlayAtOnceAndStopApart) {
    auto* music = MakeSource("music");
    auto* fx = MakeSource("fx");
    music->SetClip(Tone("bgm.ogg", 2.0));
    music->SetVolume(0.6f);
    fx->SetClip(Tone("click.wav", 0.2));
    music->Play();
    music->SetLoop(true);
    fx->Play();
    world.Step(0.1f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(fx->isPlaying());
    world.Step(0.1f);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    fx->Play();
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(calls, (std::vector<std::string>{"v0 play bgm.ogg 60", "v0 loop on", "v1 play click.wav 100",
                                               "v1 play click.wav 100", "v0 stop"}));
}

TEST_F(AudioSourceTest, MusicLoopsUntilTheLoopIsTurnedOffThenEndsItsPass) {
    auto* music = MakeSource("music");
    music->SetClip(Tone("bgm.ogg", 0.5));
    music->Play();
    music->SetLoop(true);  // the order the music player uses: start, then loop
    for (int i = 0; i < 42; ++i) {
        world.Step(0.1f);
        ASSERT_TRUE(music->isPlaying()) << "frame " << i + 1;
    }
    EXPECT_NEAR(music->time(), 0.2, 1e-4);  // 4.2 s into a 0.5 s loop
    music->SetLoop(false);
    EXPECT_EQ(FramesUntilSilent(music, 0.1f), 3);
    // A finished one-shot does not come back when the loop is turned on again.
    music->SetLoop(true);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioSourceTest, SwitchedOffSourcesStopAndCannotPlay) {
    CapturingLogSink log;
    auto* fx = MakeSource("fx");
    fx->SetClip(Tone("click.wav", 1.0));
    fx->Play();
    fx->gameObject()->SetActive(false);
    EXPECT_FALSE(fx->isPlaying());
    fx->Play();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play while it is disabled"));

    fx->gameObject()->SetActive(true);
    fx->SetEnabled(false);
    fx->Play();
    EXPECT_FALSE(fx->isPlaying());

    auto* empty = MakeSource("empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(log.Contains("audio source on 'empty' has no clip"));

    fx->SetEnabled(true);
    fx->SetVolume(3.0f);
    EXPECT_FLOAT_EQ(fx->volume(), 1.0f);
    fx->SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(fx->volume(), 0.0f);
    Object::DestroyImmediate(fx->gameObject());
    EXPECT_EQ(calls.back(), "v0 release");
}

TEST(AudioSystem, SourcesKeepTimeWithoutAnySystemAndTheLatestSystemIsCurrent) {
    World world;
    EXPECT_EQ(AudioSystem::Current(), nullptr);
    auto* fx = GameObject::Create("fx")->AddComponent<AudioSource>();
    fx->SetClip(Tone("click.wav", 0.2));
    fx->Play();
    world.Step(0.1f);
    EXPECT_TRUE(fx->isPlaying());
    world.Step(0.1f);
    EXPECT_FALSE(fx->isPlaying());

    auto first = std::make_unique<AudioSystem>(AudioSystem::Mode::Silent);
    EXPECT_TRUE(first->isSilent());
    EXPECT_EQ(first->output().name(), "silent");
    {
        AudioSystem second(AudioSystem::Mode::Silent);
        EXPECT_EQ(AudioSystem::Current(), &second);
        first.reset();
        EXPECT_EQ(AudioSystem::Current(), &second);
    }
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

// SDL's dummy driver is a device as far as the mixer knows, so this runs the real mixer path
// without making a sound; only whether it sounds right now is checked, as the device runs in real
// time.
TEST(AudioDevice, TwoSourcesSoundOnTheirOwnChannels) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto mixer = MixerAudioOutput::Open(error);
    if (!mixer) {
        GTEST_SKIP() << "no audio device: " << error;
    }
    MixerAudioOutput* device = mixer.get();
    World world;
    AudioSystem audio(std::move(mixer));
    EXPECT_FALSE(audio.isSilent());
    std::string again;
    EXPECT_EQ(MixerAudioOutput::Open(again), nullptr);
    EXPECT_EQ(again, "the audio mixer is already open");

    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    auto* fx = GameObject::Create("fx")->AddComponent<AudioSource>();
    music->SetClip(Tone("bgm.ogg", 30.0, 22050));
    fx->SetClip(Tone("click.wav", 30.0));
    music->Play();
    music->SetLoop(true);
    fx->Play();
    EXPECT_TRUE(device->IsSounding(music->InstanceId()));
    EXPECT_TRUE(device->IsSounding(fx->InstanceId()));
    EXPECT_NE(device->ChannelOf(music->InstanceId()), device->ChannelOf(fx->InstanceId()));
    fx->Stop();
    EXPECT_FALSE(device->IsSounding(fx->InstanceId()));
    EXPECT_TRUE(device->IsSounding(music->InstanceId()));

    std::vector<AudioSource*> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back(
            GameObject::Create(std::string("s").append(std::to_string(i)))->AddComponent<AudioSource>());
        many.back()->SetClip(fx->clip());
        many.back()->Play();
    }
    for (auto* s : many) {
        EXPECT_TRUE(device->IsSounding(s->InstanceId()));
    }
    const uint64_t musicVoice = music->InstanceId();
    Object::DestroyImmediate(music->gameObject());
    EXPECT_EQ(device->ChannelOf(musicVoice), -1);
}

std::unique_ptr<MixerAudioOutput> OpenDummyDevice(std::string& error) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return MixerAudioOutput::Open(error);
}

// The dummy device plays in real time on SDL's audio thread: what it has done by now is seen by
// waiting for it, with a deadline far beyond what the clips take.
template <class Done>
bool AwaitDevice(Done done) {
    const uint64_t deadline = SDL_GetTicks64() + 10000;
    while (!done()) {
        if (SDL_GetTicks64() > deadline) {
            return false;
        }
        SDL_Delay(2);
    }
    return true;
}

// The game's music is long enough to stream: it plays on the mixer's music stream, and what a
// source asks of its voice (volume, pause, stop, play again, release) works there as it does on a
// channel. A second streamed voice takes the stream from the first, which stops.
TEST(AudioDevice, StreamedClipsPlayOnTheMusicStream) {
    std::string error;
    auto mixer = OpenDummyDevice(error);
    if (!mixer) {
        GTEST_SKIP() << "no audio device: " << error;
    }
    MixerAudioOutput* device = mixer.get();
    World world;
    AudioSystem audio(std::move(mixer));
    AssetCatalogue catalogue(STOCKROOM_ASSETS_DIR);
    auto bgm = catalogue.LoadNow<AudioClip>("sounds/bgm.ogg");
    ASSERT_TRUE(bgm->streamed());

    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    auto* fx = GameObject::Create("fx")->AddComponent<AudioSource>();
    const uint64_t musicVoice = music->InstanceId();
    const uint64_t fxVoice = fx->InstanceId();
    music->SetClip(bgm);
    music->SetVolume(0.5f);
    music->Play();
    music->SetLoop(true);
    fx->SetClip(Tone("click.wav", 30.0));
    fx->SetVolume(0.75f);
    fx->Play();
    EXPECT_TRUE(device->IsStreaming(musicVoice));
    EXPECT_TRUE(device->IsSounding(musicVoice));
    EXPECT_TRUE(device->IsSounding(fxVoice));
    EXPECT_FALSE(device->IsStreaming(fxVoice));
    EXPECT_NEAR(device->MixerVolumeOf(musicVoice), 0.5f, 0.01f);
    music->SetVolume(0.25f);
    EXPECT_NEAR(device->MixerVolumeOf(musicVoice), 0.25f, 0.01f);
    EXPECT_NEAR(device->MixerVolumeOf(fxVoice), 0.75f, 0.01f) << "channels keep their own volume";

    audio.SetPaused(true);
    EXPECT_TRUE(device->IsHeld(musicVoice));
    EXPECT_TRUE(device->IsHeld(fxVoice));
    audio.SetPaused(false);
    EXPECT_FALSE(device->IsHeld(musicVoice));
    EXPECT_TRUE(device->IsSounding(musicVoice));

    music->Stop();
    EXPECT_FALSE(device->IsSounding(musicVoice));
    EXPECT_FALSE(device->IsStreaming(musicVoice));
    EXPECT_TRUE(device->IsSounding(fxVoice));
    // Held while it starts: it waits with everything else.
    audio.SetPaused(true);
    music->Play();
    EXPECT_TRUE(device->IsHeld(musicVoice));
    audio.SetPaused(false);
    EXPECT_FALSE(device->IsHeld(musicVoice));

    CapturingLogSink log;
    auto* jingle = GameObject::Create("jingle")->AddComponent<AudioSource>();
    const uint64_t jingleVoice = jingle->InstanceId();
    jingle->SetClip(AudioClip::Decode(bgm->encoded(), "sounds/jingle.ogg"));
    jingle->SetVolume(0.9f);
    jingle->Play();
    EXPECT_TRUE(device->IsStreaming(jingleVoice));
    EXPECT_TRUE(device->IsSounding(jingleVoice));
    EXPECT_FALSE(device->IsStreaming(musicVoice));
    EXPECT_FALSE(device->IsSounding(musicVoice));
    EXPECT_TRUE(log.Contains("'sounds/jingle.ogg' takes the music stream from 'sounds/bgm.ogg'"));
    // The voice that lost the stream asks for nothing that reaches the one that has it.
    music->SetVolume(0.1f);
    music->SetLoop(false);
    music->Stop();
    EXPECT_TRUE(device->IsSounding(jingleVoice));
    EXPECT_NEAR(device->MixerVolumeOf(jingleVoice), 0.9f, 0.01f);

    // Playing again takes it back.
    music->Play();
    EXPECT_TRUE(device->IsStreaming(musicVoice));
    EXPECT_FALSE(device->IsSounding(jingleVoice));
    Object::DestroyImmediate(music->gameObject());
    EXPECT_FALSE(device->IsStreaming(musicVoice));
    EXPECT_EQ(device->ChannelOf(musicVoice), -1);
    jingle->Play();
    EXPECT_TRUE(device->IsSounding(jingleVoice));
    EXPECT_TRUE(device->IsSounding(fxVoice));
}

// The stream fixes its count of plays when it starts, as a channel does; turning the loop off
// still ends the pass under way, and turning it on keeps a one-shot going. A one-shot on a channel
// three times as long as the clip shows the stream has gone round meanwhile.
TEST(AudioDevice, AStreamedLoopTurnedOffEndsItsPass) {
    std::string error;
    auto mixer = OpenDummyDevice(error);
    if (!mixer) {
        GTEST_SKIP() << "no audio device: " << error;
    }
    MixerAudioOutput* device = mixer.get();
    World world;
    AudioSystem audio(std::move(mixer));
    // The click, streamed however short it is.
    std::ifstream in(std::string(STOCKROOM_ASSETS_DIR) + "/sounds/click.ogg", std::ios::binary);
    std::vector<char> chars{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto click = AudioClip::Decode(std::as_bytes(std::span<const char>(chars)), "sounds/click.ogg", 0);
    ASSERT_TRUE(click->streamed());
    auto longer = Tone("long.wav", click->length() * 3);

    auto* music = GameObject::Create("music")->AddComponent<AudioSource>();
    auto* fx = GameObject::Create("fx")->AddComponent<AudioSource>();
    const uint64_t musicVoice = music->InstanceId();
    const uint64_t fxVoice = fx->InstanceId();
    music->SetClip(click);
    fx->SetClip(longer);
    music->Play();
    music->SetLoop(true);
    fx->Play();
    ASSERT_TRUE(AwaitDevice([&] { return !device->IsSounding(fxVoice); }));
    EXPECT_TRUE(device->IsSounding(musicVoice)) << "went round";
    world.Step(0.016f);
    music->SetLoop(false);
    EXPECT_TRUE(AwaitDevice([&] { return !device->IsSounding(musicVoice); })) << "ended its pass";

    music->SetLoop(false);
    music->Play();
    world.Step(0.016f);
    music->SetLoop(true);
    fx->Play();
    ASSERT_TRUE(AwaitDevice([&] { return !device->IsSounding(fxVoice); }));
    EXPECT_TRUE(device->IsSounding(musicVoice)) << "a one-shot made to loop goes round";
}

// The device opens on the system's own thread: until it has, sources play into silence (and keep
// time), and once it has, what they play next sounds.
TEST(AudioDevice, OpensInTheBackgroundSilentUntilThen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    auto* fx = GameObject::Create("fx")->AddComponent<AudioSource>();
    fx->SetClip(Tone("click.wav", 30.0));
    {
        AudioSystem audio(AudioSystem::Mode::Auto);
        // Asked for at once, before the device can be open: dropped, never a crash.
        fx->Play();
        EXPECT_TRUE(fx->isPlaying());
        audio.WaitUntilOpened();
        auto* device = dynamic_cast<MixerAudioOutput*>(&audio.output());
        if (device == nullptr) {
            GTEST_SKIP() << "no audio device";
        }
        EXPECT_FALSE(audio.isSilent());
        fx->Play();
        EXPECT_TRUE(device->IsSounding(fx->InstanceId()));
    }
    // Closed with its system; a system made and dropped while still opening closes just as well.
    { AudioSystem quick(AudioSystem::Mode::Auto); }
    std::string error;
    EXPECT_NE(MixerAudioOutput::Open(error), nullptr) << error;
}

}  // namespace
