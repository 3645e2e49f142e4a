#pragma once

#include <SDL.h>

namespace engine {

// Whether the player can see and use the game window, from SDL's events: it is not when the
// window is hidden or minimised, when another window has the focus, or when the system has sent
// the app to the background (a phone's home button, an incoming call). Each cause is kept apart,
// so the window counts as seen again only once every one of them has gone.
class WindowVisibility {
public:
    // Takes one event; true when it changed whether the window can be seen.
    bool Handle(const SDL_Event& event);
    bool visible() const { return !hidden_ && !minimized_ && !unfocused_ && !background_; }

private:
    bool hidden_ = false;
    bool minimized_ = false;
    bool unfocused_ = false;
    bool background_ = false;
};

}  // namespace engine
