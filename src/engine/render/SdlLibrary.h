#pragma once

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
    // SDL's description of the last failure.
    static std::string LastError();
};

}  // namespace engine
