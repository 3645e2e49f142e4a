/*
 * Feeds short sequences of SDL events to a WindowVisibility and checks two things after each:
 * whether the window counts as seen, and how many events changed that answer. The two helpers
 * build events with only the fields set that tell them apart. The cases are a table, and each
 * starts from a fresh object, because the causes of being unseen add up inside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/WindowVisibility.h"

using engine::WindowVisibility;

namespace {

// SDL puts all window events under one type and tells them apart by the id in the window member,
// so both must be set.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

SDL_Event AppEvent(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

}  // namespace

// Each cause of an unseen window is undone only by its own counterpart: a restored window that
// another window still has the focus from stays unseen.
TEST(WindowVisibility, TheWindowIsSeenAgainOnlyOnceEveryCauseHasGone) {
    struct Case {
        std::string name;
        std::vector<SDL_Event> events;
        bool visible;
        // How often Handle returned true. In the minimised case the lost focus counts 1;
        // minimising and restoring add nothing, since the window stays unseen throughout.
        int changes;
    };
    const std::vector<Case> cases = {
        {"nothing yet", {}, true, 0},
        {"focus lost", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, false, 1},
        {"focus back",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         true,
         2},
        {"minimised, then restored without the focus",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(SDL_WINDOWEVENT_RESTORED)},
         false,
         1},
        {"hidden, then shown",
         {WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)},
         true,
         2},
        {"the same cause twice",
         {WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_HIDDEN)},
         false,
         1},
        {"the phone's app in the background",
         {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERBACKGROUND)},
         false,
         1},
        {"and back", {AppEvent(SDL_APP_DIDENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)}, true, 2},
        {"events that say nothing of it",
         {WindowEvent(SDL_WINDOWEVENT_EXPOSED), WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED),
          AppEvent(SDL_KEYDOWN)},
         true,
         0},
    };
    for (const Case& c : cases) {
        WindowVisibility visibility;
        int changes = 0;
        for (const SDL_Event& e : c.events) {
            changes += visibility.Handle(e) ? 1 : 0;
        }
        EXPECT_EQ(visibility.visible(), c.visible) << c.name;
        EXPECT_EQ(changes, c.changes) << c.name;
    }
}
