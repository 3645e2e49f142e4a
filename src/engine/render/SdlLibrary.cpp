/*
 * Starts SDL's video subsystem and the SDL_ttf font rasteriser when they are not running yet, and
 * passes subsystem starts and stops through one process-wide mutex.
 */
#include "engine/render/SdlLibrary.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <mutex>
#include <stdexcept>

namespace engine {
namespace {

// Built on the first call, so code that runs during static initialisation can take the lock too.
std::mutex& StartStopLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

int SdlLibrary::InitSubSystem(std::uint32_t flags) {
    std::lock_guard hold(StartStopLock());
    return SDL_InitSubSystem(flags);
}

void SdlLibrary::QuitSubSystem(std::uint32_t flags) {
    std::lock_guard hold(StartStopLock());
    SDL_QuitSubSystem(flags);
}

void SdlLibrary::EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return;
    }
    if (InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error("SDL video could not start: " + LastError());
    }
}

void SdlLibrary::EnsureFonts() {
    if (TTF_WasInit() > 0) {
        return;
    }
    if (TTF_Init() != 0) {
        throw std::runtime_error("the font rasteriser could not start: " + LastError());
    }
}

std::string SdlLibrary::LastError() {
    const char* e = SDL_GetError();
    // SDL_GetError gives an empty string when no error is set, which would leave a message ending
    // in nothing.
    return e != nullptr && *e != '\0' ? e : "unknown error";
}

}  // namespace engine
