#include "engine/render/WindowVisibility.h"

namespace engine {

bool WindowVisibility::Handle(const SDL_Event& event) {
    const bool before = visible();
    if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_HIDDEN:
                hidden_ = true;
                break;
            case SDL_WINDOWEVENT_SHOWN:
                hidden_ = false;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimized_ = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                minimized_ = false;
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
#ifndef __EMSCRIPTEN__
                // In a web page the focus leaves the game's window for the cash-out page's frame,
                // which is part of the game; only the page's visibility counts there.
                unfocused_ = true;
#endif
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                unfocused_ = false;
                break;
            default:
                break;
        }
    } else if (event.type == SDL_APP_WILLENTERBACKGROUND || event.type == SDL_APP_DIDENTERBACKGROUND) {
        background_ = true;
    } else if (event.type == SDL_APP_WILLENTERFOREGROUND || event.type == SDL_APP_DIDENTERFOREGROUND) {
        background_ = false;
    }
    return visible() != before;
}

}  // namespace engine
