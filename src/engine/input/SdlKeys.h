#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "engine/input/Keyboard.h"

namespace engine {

// SDL's keys as the game's keyboard knows them. By scancode, the key's place on the keyboard, so
// the same key does the same on every layout and needs no video subsystem to name.
class SdlKeys {
public:
    // The editing key or Escape a scancode is (a phone's Back is Escape); none for any other.
    static std::optional<Keyboard::Key> KeyOf(SDL_Scancode scancode);
    // The scancode SDL names so ("Escape", "Return", "F11", "AC Back", "A"), case-insensitively;
    // none for a name SDL does not know.
    static std::optional<SDL_Scancode> Named(const std::string& name);
};

}  // namespace engine
