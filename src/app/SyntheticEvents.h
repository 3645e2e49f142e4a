#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/WindowVisibility.h"

namespace engine {
class WindowRenderBackend;
}

namespace app {

// Window-system events made up by automation, taken as the window takes real ones: with a window
// they join SDL's own queue and its pump handles them; headless they wait in a queue of this
// class, which the frame's input phase drains (Pump) through the same visibility and key handling.
class SyntheticEvents {
public:
    // `window` may be null (headless); `onVisibility` is what the window's handler is.
    SyntheticEvents(engine::WindowRenderBackend* window, std::function<void(bool)> onVisibility);

    // The window gains or loses the focus.
    void Focus(bool visible);
    // A key pressed and released, by SDL's name for it; throws std::runtime_error for a name SDL
    // does not know.
    void Key(const std::string& name);
    // Headless: handles what was queued since the last call.
    void Pump();

private:
    engine::WindowRenderBackend* window_;
    std::function<void(bool)> onVisibility_;
    engine::WindowVisibility visibility_;
    std::vector<SDL_Event> queue_;
};

}  // namespace app
