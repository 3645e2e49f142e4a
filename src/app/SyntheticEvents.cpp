/*
 * Turns automation's focus and key requests into SDL events. With a window they are pushed to it
 * at once; headless they collect in queue_ until Pump passes them to the visibility handler and
 * the keyboard.
 */
#include "app/SyntheticEvents.h"

#include <stdexcept>

#include "engine/input/Keyboard.h"
#include "engine/input/SdlKeys.h"
#include "engine/render/WindowRenderBackend.h"

namespace app {

SyntheticEvents::SyntheticEvents(engine::WindowRenderBackend* window, std::function<void(bool)> onVisibility)
    : window_(window), onVisibility_(std::move(onVisibility)) {}

void SyntheticEvents::Focus(bool visible) {
    const auto event = visible ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    if (window_ != nullptr) {
        window_->PushWindowEvent(event);
        return;
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(event);
    queue_.push_back(e);
}

void SyntheticEvents::Key(const std::string& name) {
    // The name is resolved before the two paths part, so an unknown one throws in both and queues
    // nothing.
    auto scancode = engine::SdlKeys::Named(name);
    if (!scancode) {
        throw std::runtime_error("SDL knows no key named '" + name + "'");
    }
    if (window_ != nullptr) {
        window_->PushKey(*scancode);
        return;
    }
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = *scancode;
    queue_.push_back(e);
}

void SyntheticEvents::Pump() {
    std::vector<SDL_Event> events;
    // Swapping first leaves queue_ free for events that a callback adds during the loop; those
    // wait for the next Pump.
    events.swap(queue_);
    for (const SDL_Event& e : events) {
        if (visibility_.Handle(e) && onVisibility_) {
            onVisibility_(visibility_.visible());
        }
        if (e.type == SDL_KEYDOWN) {
            if (auto key = engine::SdlKeys::KeyOf(e.key.keysym.scancode)) {
                engine::Keyboard::SendKey(*key);
            }
        }
    }
}

}  // namespace app
