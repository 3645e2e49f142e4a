#include "engine/render/ErrorBox.h"

#include <SDL.h>

namespace engine {

bool ErrorBox::Show(const std::string& title, const std::string& text) {
    // Needs no SDL subsystem started: SDL opens what the box needs and closes it again.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace engine
