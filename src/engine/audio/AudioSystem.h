#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioOutput.h"

namespace engine {

// The app's audio: opens the device (or settles for silence) and is where audio sources send their
// sound. The app owns one for the whole run; sources reach it through Current() at each call and
// keep no pointer to it, so it may go before them. Without one, sources are silent but keep time.
// Main thread only.
class AudioSystem {
public:
    enum class Mode {
        // The default device through SDL2_mixer, opened on a thread of the system's own: probing
        // for a device can take a tenth of a second, more where there is none, and must not hold
        // up the first frame. Silent until the device is open (what is played before then is not
        // heard), and for good when none opens.
        Auto,
        Silent,  // never touch a device (headless runs and tests)
    };

    explicit AudioSystem(Mode mode = Mode::Auto);
    // An output of the caller's (tests record what sources send).
    explicit AudioSystem(std::unique_ptr<AudioOutput> output);
    // Waits for a device still opening, then closes it.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The most recently made system still alive, or null.
    static AudioSystem* Current();

    // Silence until the device is open; takes the device over from the opening thread once it is.
    AudioOutput& output();
    bool isSilent() { return output().isSilent(); }
    // Blocks until the device has opened or failed to (tools, tests); output() is the outcome.
    void WaitUntilOpened();
    // Holds all sound while the game cannot be seen; a device that opens meanwhile opens held.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }

private:
    // Whatever the opening thread leaves: the device, or why there is none.
    struct Opening {
        std::unique_ptr<AudioOutput> output;
        std::string error;
    };

    void TakeOpened();

    std::unique_ptr<AudioOutput> output_;
    // Written by the opening thread alone until `opened_` is set, then read by the main thread.
    Opening opening_;
    std::atomic<bool> opened_{false};
    bool paused_ = false;
    std::thread opener_;
};

}  // namespace engine
