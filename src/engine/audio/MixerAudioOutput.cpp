/*
 * Plays clips through SDL2_mixer: decoded clips as chunks, with a mixer channel for each voice,
 * and streamed clips through the mixer's single music stream. Open claims the mixer, loads the
 * library, starts SDL audio and opens the device; the destructor undoes this in reverse. Play
 * records in the voice what it started, and SetLoop, SetVolume and the queries work from that
 * record. `streamVoice_` names the voice that has the music stream, and `pausedAt_` is set while
 * the output is held, so that sounds started meanwhile are paused at once.
 */
#include "engine/audio/MixerAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <span>

#include "engine/core/World.h"
#include "engine/platform/SharedLibrary.h"
#include "engine/render/SdlLibrary.h"
#include "engine/util/Log.h"

namespace engine {
namespace {

// SDL2_mixer is opened with the device, on the audio system's own thread: it and the codecs it
// links are loaded only by a game that plays sound, and never hold up the first frame.
struct MixerApi {
    // Mixer() fills these by position, so both lists must keep the same order.
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_GetChunk) GetChunk;
    decltype(&Mix_ExpireChannel) ExpireChannel;
    decltype(&Mix_Pause) Pause;
    decltype(&Mix_Resume) Resume;
    decltype(&Mix_Paused) Paused;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_FadeInMusicPos) FadeInMusicPos;
    decltype(&Mix_GetMusicPosition) GetMusicPosition;
    decltype(&Mix_VolumeMusic) VolumeMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_PauseMusic) PauseMusic;
    decltype(&Mix_ResumeMusic) ResumeMusic;
    decltype(&Mix_PausedMusic) PausedMusic;
};

const MixerApi& Mixer() {
    // Loaded by the first call and kept for the rest of the run. An exception here leaves the
    // static unset, so a later call tries again; `library` comes first because the functions are
    // looked up in it.
    static const SharedLibrary library("libSDL2_mixer-2.0.so.0");
    static const MixerApi api{
        ENGINE_LIBRARY_FUNCTION(library, Mix_OpenAudio),
        ENGINE_LIBRARY_FUNCTION(library, Mix_AllocateChannels),
        ENGINE_LIBRARY_FUNCTION(library, Mix_HaltChannel),
        ENGINE_LIBRARY_FUNCTION(library, Mix_FreeChunk),
        ENGINE_LIBRARY_FUNCTION(library, Mix_CloseAudio),
        ENGINE_LIBRARY_FUNCTION(library, Mix_LoadWAV_RW),
        ENGINE_LIBRARY_FUNCTION(library, Mix_Volume),
        ENGINE_LIBRARY_FUNCTION(library, Mix_PlayChannel),
        ENGINE_LIBRARY_FUNCTION(library, Mix_Playing),
        ENGINE_LIBRARY_FUNCTION(library, Mix_GetChunk),
        ENGINE_LIBRARY_FUNCTION(library, Mix_ExpireChannel),
        ENGINE_LIBRARY_FUNCTION(library, Mix_Pause),
        ENGINE_LIBRARY_FUNCTION(library, Mix_Resume),
        ENGINE_LIBRARY_FUNCTION(library, Mix_Paused),
        ENGINE_LIBRARY_FUNCTION(library, Mix_LoadMUS_RW),
        ENGINE_LIBRARY_FUNCTION(library, Mix_FreeMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_PlayMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_FadeInMusicPos),
        ENGINE_LIBRARY_FUNCTION(library, Mix_GetMusicPosition),
        ENGINE_LIBRARY_FUNCTION(library, Mix_VolumeMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_HaltMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_PlayingMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_PauseMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_ResumeMusic),
        ENGINE_LIBRARY_FUNCTION(library, Mix_PausedMusic),
    };
    return api;
}

// Open may run on the audio system's thread while another system closes on the main one.
std::atomic<bool> mixerOpen{false};

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. The clamp also matters because the mixer takes
// a negative volume as a question and changes nothing.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The mixer counts plays, not repeats: -1 is for ever.
int MusicPlays(bool loop) {
    return loop ? -1 : 1;
}

// Without a world this is -1, and two such readings compare equal, which SetLoop takes as the same
// frame.
int64_t CurrentFrame() {
    return World::HasCurrent() ? World::Current().frameCount() : -1;
}

}  // namespace

std::unique_ptr<MixerAudioOutput> MixerAudioOutput::Open(std::string& error) {
    // Tests and claims in one step, so two threads cannot both get through. Each failure below
    // must give the claim back, or no later Open could succeed.
    if (mixerOpen.exchange(true)) {
        error = "the audio mixer is already open";
        return nullptr;
    }
    try {
        // Called just to load the library here, where a failure can become the error text. Open
        // may run as the body of a thread, and an exception leaving that would end the program.
        Mixer();
    } catch (const std::exception& e) {
        error = e.what();
        mixerOpen = false;
        return nullptr;
    }
    if (SdlLibrary::InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        mixerOpen = false;
        return nullptr;
    }
    // 44100 Hz, signed 16-bit stereo, with a buffer of 1024 frames, about 23 ms of sound.
    if (Mixer().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = SDL_GetError();
        SdlLibrary::QuitSubSystem(SDL_INIT_AUDIO);
        mixerOpen = false;
        return nullptr;
    }
    // SDL may return null here, which a std::string cannot be built from.
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::unique_ptr<MixerAudioOutput>(new MixerAudioOutput(driver != nullptr ? driver : "unknown"));
}

MixerAudioOutput::MixerAudioOutput(std::string driver) : driver_(std::move(driver)) {
    channelCount_ = Mixer().AllocateChannels(8);
    // Pushed from the highest down, so that taking from the back hands out channel 0 first.
    for (int c = channelCount_ - 1; c >= 0; --c) {
        freeChannels_.push_back(c);
    }
}

MixerAudioOutput::~MixerAudioOutput() {
    // Playback stops before anything is freed, as the mixer reads chunks and music while they
    // play. The claim on the mixer is dropped last, so another Open cannot start while this one is
    // still closing.
    Mixer().HaltChannel(-1);
    Mixer().HaltMusic();
    for (auto& [id, v] : voices_) {
        if (v.music != nullptr) {
            Mixer().FreeMusic(v.music);
        }
    }
    for (auto& [key, cached] : chunks_) {
        Mixer().FreeChunk(cached.chunk);
    }
    Mixer().CloseAudio();
    SdlLibrary::QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

std::string MixerAudioOutput::name() const {
    return "SDL_mixer (" + driver_ + ")";
}

// A voice keeps the channel it gets here until Release, through any number of plays and stops.
MixerAudioOutput::Voice& MixerAudioOutput::VoiceFor(uint64_t voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) {
        return it->second;
    }
    // Doubles the channels when all are taken: going from 8 to 16 adds 15 down to 8, so 8 is
    // handed out next.
    if (freeChannels_.empty()) {
        int grown = Mixer().AllocateChannels(channelCount_ * 2);
        for (int c = grown - 1; c >= channelCount_; --c) {
            freeChannels_.push_back(c);
        }
        channelCount_ = grown;
    }
    Voice v;
    v.channel = freeChannels_.back();
    freeChannels_.pop_back();
    return voices_.emplace(voice, std::move(v)).first->second;
}

// Converts a clip once and shares the chunk among the voices that play it. The cache holds the
// clip only weakly, so it does not keep clips alive. Null means the mixer refused the clip.
Mix_Chunk* MixerAudioOutput::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        if (!it->second.clip.expired()) {
            return it->second.chunk;
        }
        // A new clip at the address of one that is gone.
        Mixer().FreeChunk(it->second.chunk);
        chunks_.erase(it);
    }
    std::vector<std::byte> wav = clip->EncodeWav();
    // The mixer makes its own copy in the device's format, so `wav` may go when this returns. The
    // 1 has it close the SDL_RWops.
    Mix_Chunk* chunk = Mixer().LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (chunk == nullptr) {
        Log::Warning("audio clip '" + clip->address() + "' cannot be played: " + SDL_GetError());
        return nullptr;
    }
    chunks_.emplace(clip.get(), CachedChunk{clip, chunk});
    return chunk;
}

void MixerAudioOutput::Play(uint64_t voice, const std::shared_ptr<const AudioClip>& clip, bool loop,
                            float volume) {
    Voice& v = VoiceFor(voice);
    // A null clip goes to PlayChunk, which then only silences the voice.
    if (clip && clip->streamed()) {
        PlayStreamed(voice, v, clip, loop, volume);
    } else {
        PlayChunk(v, clip, loop, volume);
    }
}

void MixerAudioOutput::PlayChunk(Voice& v, const std::shared_ptr<const AudioClip>& clip, bool loop,
                                 float volume) {
    // Comes before the chunk is looked up, so a clip that cannot be played still cuts off the old
    // sound. It also gives up the music stream if this voice had it.
    Silence(v);
    Mix_Chunk* chunk = clip ? ChunkFor(clip) : nullptr;
    if (chunk == nullptr) {
        return;
    }
    // Holding the clip keeps its cache entry from expiring while the voice uses the chunk, and
    // gives SetLoop the length.
    v.clip = clip;
    v.chunk = chunk;
    v.loop = loop;
    v.startTicks = SDL_GetTicks64();
    v.startFrame = CurrentFrame();
    Mixer().Volume(v.channel, MixerVolume(volume));
    // Here the count is of repeats, unlike MusicPlays: 0 plays once and -1 goes on for ever.
    if (Mixer().PlayChannel(v.channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("audio clip '" + clip->address() + "' cannot be played: " + SDL_GetError());
        return;
    }
    // A voice started while the device is held waits with the others.
    if (pausedAt_) {
        Mixer().Pause(v.channel);
    }
}

void MixerAudioOutput::PlayStreamed(uint64_t voice, Voice& v, const std::shared_ptr<const AudioClip>& clip,
                                    bool loop, float volume) {
    // The voice may have been playing a decoded clip on its channel until now.
    Mixer().HaltChannel(v.channel);
    v.chunk = nullptr;
    // When the voice already has this clip's decoder it is used again, and PlayMusic below starts
    // it from the beginning. Otherwise the old one goes and a new one is loaded.
    if (v.music == nullptr || v.clip != clip) {
        Silence(v);
        std::span<const std::byte> bytes = clip->encoded();
        if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
            Log::Warning("audio clip '" + clip->address() + "' cannot be played: too large");
            return;
        }
        // The decoder reads the clip's own bytes; the voice keeps the clip until the decoder goes.
        Mix_Music* music =
            Mixer().LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (music == nullptr) {
            Log::Warning("audio clip '" + clip->address() + "' cannot be played: " + SDL_GetError());
            return;
        }
        // There is only one music stream, so its present holder must give it up. This waits until
        // the new clip has loaded, so one that cannot be loaded leaves the other voice playing.
        auto holder = streamVoice_ ? voices_.find(*streamVoice_) : voices_.end();
        if (holder != voices_.end() && holder->first != voice) {
            Log::Info("audio: '" + clip->address() + "' takes the music stream from '" +
                      holder->second.clip->address() + "', which stops");
            Silence(holder->second);
        }
        v.music = music;
        // Set after silencing the holder, since Silence clears it.
        streamVoice_ = voice;
    }
    v.clip = clip;
    v.loop = loop;
    v.startTicks = SDL_GetTicks64();
    v.startFrame = CurrentFrame();
    Mixer().VolumeMusic(MixerVolume(volume));
    if (Mixer().PlayMusic(v.music, MusicPlays(loop)) < 0) {
        Log::Warning("audio clip '" + clip->address() + "' cannot be played: " + SDL_GetError());
        return;
    }
    // Newly started music is not held by the earlier pause, so it has to be paused itself.
    if (pausedAt_) {
        Mixer().PauseMusic();
    }
}

// Stops whatever the voice plays but keeps the voice and its channel. With `chunk` and `music`
// null, SetLoop and the queries see nothing playing.
void MixerAudioOutput::Silence(Voice& v) {
    Mixer().HaltChannel(v.channel);
    v.chunk = nullptr;
    if (v.music == nullptr) {
        return;
    }
    // Only the voice with the stream has a decoder, so this is what the stream plays.
    Mixer().HaltMusic();
    // The decoder goes before the clip, because it reads the clip's bytes.
    Mixer().FreeMusic(v.music);
    v.music = nullptr;
    v.clip.reset();
    streamVoice_.reset();
}

void MixerAudioOutput::Stop(uint64_t voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) {
        Silence(it->second);
    }
}

// The level is handed to the mixer and not kept in the voice, and an unknown voice is ignored:
// Play brings its own volume.
void MixerAudioOutput::SetVolume(uint64_t voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    if (it->second.music != nullptr) {
        Mixer().VolumeMusic(MixerVolume(volume));
    } else {
        Mixer().Volume(it->second.channel, MixerVolume(volume));
    }
}

void MixerAudioOutput::SetLoop(uint64_t voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) {
        return;
    }
    Voice& v = it->second;
    v.loop = loop;
    if (v.music != nullptr) {
        SetStreamedLoop(v, loop);
        return;
    }
    // A one-shot may have ended by itself, which leaves `chunk` set, so the mixer is asked whether
    // this chunk is still on the channel.
    if (v.chunk == nullptr || Mixer().Playing(v.channel) == 0 || Mixer().GetChunk(v.channel) != v.chunk) {
        return;
    }
    // The mixer fixes a channel's loop count when it starts. Playing and then setting the loop in
    // the same frame is the usual order, and nothing has been heard yet: start again as asked.
    if (v.startFrame == CurrentFrame()) {
        Mixer().PlayChannel(v.channel, v.chunk, loop ? -1 : 0);
        if (pausedAt_) {
            Mixer().Pause(v.channel);
        }
        return;
    }
    // The channel was started to repeat for ever, so it is given a time to stop at the end of the
    // current pass. With a 2 s clip and 5 s elapsed, 1 s of the third pass is done and 1000 ms
    // remain. Rounding up avoids cutting the end short.
    if (!loop) {
        double length = v.clip->length();
        double elapsed = static_cast<double>(SDL_GetTicks64() - v.startTicks) / 1000.0;
        double remaining = length - std::fmod(elapsed, length);
        Mixer().ExpireChannel(v.channel, static_cast<int>(std::ceil(remaining * 1000.0)));
    }
    // Looping a one-shot that is already under way: the mixer cannot, so it ends after this pass.
}

void MixerAudioOutput::SetStreamedLoop(Voice& v, bool loop) {
    // Music that has already ended is not started again by a change of loop.
    if (Mixer().PlayingMusic() == 0) {
        return;
    }
    // The stream also fixes its count of plays when it starts, but it can start again where it is:
    // the decoder seeks to the frame it had reached, so the pass goes on with the new count.
    double at = v.startFrame == CurrentFrame() ? 0.0 : Mixer().GetMusicPosition(v.music);
    // Turning the loop off 30 s into a 90 s clip starts it again at 30 s with one play, so it ends
    // 60 s later. The 0 means no fade, and a negative position means the mixer cannot tell where
    // it is.
    if (at < 0.0 || Mixer().FadeInMusicPos(v.music, MusicPlays(loop), 0, at) < 0) {
        Log::Warning("audio clip '" + v.clip->address() +
                     "': its loop cannot change while it plays: " + SDL_GetError());
        return;
    }
    // Starting again undid the hold, so it is put back.
    if (pausedAt_) {
        Mixer().PauseMusic();
    }
}

void MixerAudioOutput::Release(uint64_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    Silence(it->second);
    // The voice is silent by now, so the next new voice can take its channel. The entry is erased
    // last because this still reads it.
    freeChannels_.push_back(it->second.channel);
    voices_.erase(it);
}

void MixerAudioOutput::SetPaused(bool paused) {
    // A repeated call changes nothing; a second pause would otherwise move `pausedAt_` and lose
    // part of the time held.
    if (paused == pausedAt_.has_value()) {
        return;
    }
    if (paused) {
        pausedAt_ = SDL_GetTicks64();
        // Channel -1 means all channels. Music is not among them and needs its own call.
        Mixer().Pause(-1);
        Mixer().PauseMusic();
        return;
    }
    // A pass ends as much later as the pause lasted: SetLoop's count of what is left reads these.
    const uint64_t held = SDL_GetTicks64() - *pausedAt_;
    for (auto& [id, v] : voices_) {
        // A voice started at tick 1000 and held from 5000 to 8000 moves to 4000; at tick 9000 it
        // then counts 5 s, 4 from before the pause and 1 after.
        v.startTicks += held;
    }
    pausedAt_.reset();
    Mixer().Resume(-1);
    Mixer().ResumeMusic();
}

// A held voice still counts as sounding, since the mixer reports paused sound as playing; IsHeld
// depends on this.
bool MixerAudioOutput::IsSounding(uint64_t voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return false;
    }
    const Voice& v = it->second;
    if (v.music != nullptr) {
        return Mixer().PlayingMusic() != 0;
    }
    return v.chunk != nullptr && Mixer().Playing(v.channel) != 0 && Mixer().GetChunk(v.channel) == v.chunk;
}

bool MixerAudioOutput::IsStreaming(uint64_t voice) const {
    // False for every voice while nobody has the stream, as an empty optional equals no value.
    return streamVoice_ == voice;
}

float MixerAudioOutput::MixerVolumeOf(uint64_t voice) const {
    if (!IsSounding(voice)) {
        return -1;
    }
    const Voice& v = voices_.at(voice);
    // Passing -1 only asks for the volume. A reading of 64 comes back as 0.5, while -1 from this
    // method means the voice is not sounding.
    int volume = v.music != nullptr ? Mixer().VolumeMusic(-1) : Mixer().Volume(v.channel, -1);
    return static_cast<float>(volume) / MIX_MAX_VOLUME;
}

bool MixerAudioOutput::IsHeld(uint64_t voice) const {
    if (!IsSounding(voice)) {
        return false;
    }
    const Voice& v = voices_.at(voice);
    return v.music != nullptr ? Mixer().PausedMusic() != 0 : Mixer().Paused(v.channel) != 0;
}

// A voice that has gone quiet still has its channel; -1 means the voice is unknown or released.
int MixerAudioOutput::ChannelOf(uint64_t voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1 : it->second.channel;
}

}  // namespace engine
