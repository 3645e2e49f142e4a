#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Starts the parts of SDL the engine uses, once per process, on first need. They stay up until the
// process ends: fonts and textures made from them may live in statics.
class SdlLibrary {
public:
    // The video subsystem (windows and their events); throws std::runtime_error when it cannot start.
    static void EnsureVideo();
    // The font rasteriser; throws std::runtime_error when it cannot start.
    static void EnsureFonts();
    // SDL_InitSubSystem and SDL_QuitSubSystem, one caller at a time: SDL's start and stop share
    // reference counts and queues without a lock of their own, and the audio device opens on a
    // thread of its own while the main thread starts video.
    static int InitSubSystem(std::uint32_t flags);
    static void QuitSubSystem(std::uint32_t flags);
    // SDL's description of the last failure.
    static std::string LastError();
};

}  // namespace engine
