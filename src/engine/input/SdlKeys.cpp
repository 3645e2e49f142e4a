/*
 * Translates SDL scancodes into the editing keys Keyboard knows, and finds scancodes by their SDL
 * names. Both lookups give an empty optional when nothing matches.
 */
#include "engine/input/SdlKeys.h"

namespace engine {

std::optional<Keyboard::Key> SdlKeys::KeyOf(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_BACKSPACE:
            return Keyboard::Key::Backspace;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Keyboard::Key::Enter;
        case SDL_SCANCODE_TAB:
            return Keyboard::Key::Tab;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:  // a phone's Back key
            return Keyboard::Key::Escape;
        case SDL_SCANCODE_DELETE:
            return Keyboard::Key::Delete;
        case SDL_SCANCODE_LEFT:
            return Keyboard::Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Keyboard::Key::Right;
        case SDL_SCANCODE_UP:
            return Keyboard::Key::Up;
        case SDL_SCANCODE_DOWN:
            return Keyboard::Key::Down;
        case SDL_SCANCODE_HOME:
            return Keyboard::Key::Home;
        case SDL_SCANCODE_END:
            return Keyboard::Key::End;
        // Keys outside this set, letters among them, have no editing meaning here.
        default:
            return std::nullopt;
    }
}

std::optional<SDL_Scancode> SdlKeys::Named(const std::string& name) {
    // A std::string may hold a null character, where SDL would stop reading: "A", a null and "B"
    // would be looked up as plain "A". Such names are refused instead of being cut short.
    if (name.empty() || name.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) {
        return std::nullopt;
    }
    return scancode;
}

}  // namespace engine
